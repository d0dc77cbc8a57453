#pragma once
// The results viewer: the reports, Save Output, Clear Results, Return to
// Worksheet, Exit and the printer menu.
//
// The window's client area below the menu bar is 792 x 554 pixels; the menu
// bar sits above it, so the window is that much taller.

#include "report_lines.hpp"

#include <QFont>
#include <QMainWindow>
#include <QString>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QAction;

class TfrmTemplateResults : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmTemplateResults(QWidget* parent = nullptr);

    // The report text (the lines of memoResults). Every line of the text ends
    // with a line end except perhaps the last one the user typed; an empty
    // viewer has no lines.
    ReportLines Lines() const;
    // Appends lines at the end of the text.
    void AppendLines(const ReportLines& lines);

    // Chooses the file for Save Output: returns an empty text when cancelled.
    // Tests replace it; by default a file-save dialog ("results.txt", "*.txt",
    // asking before overwriting), first in the user's documents folder.
    std::function<QString(QWidget* parent, const QString& initialName)> chooseSaveFile;
    // Called by Return to Worksheet after the viewer hides itself.
    std::function<void()> returnToWorksheet;
    // Called by Exit once the user has confirmed; by default ends the
    // application's event loop.
    std::function<void()> quitProgram;
    // Prints `text` (the whole text or the selection, lines separated by
    // '\n') in `font`, followed by one line end. By default it goes to the
    // default printer as plain text, line by line, a new page whenever one is
    // full, and reports an error when there is no default printer.
    std::function<void(const QString& text, const QFont& font)> printText;

public slots:
    void cmdSaveOutputClick();
    void cmdClearResultsClick();
    void cmdReturnClick();
    void cmdExitClick();
    void mnuPrintClick();
    void mnuPrintSelectionClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString Text() const;
    void PrintWithMemoFont(const QString& text);

    QPlainTextEdit* memoResults_;
    QPushButton* cmdSaveOutput_;
    QPushButton* cmdClearResults_;
    QPushButton* cmdReturn_;
    QPushButton* cmdExit_;
    QPushButton* cmdOpenPreviousFile_;
    QAction* mnuPrint_;
    QAction* mnuPrintSelection_;
    QString lastSaveName_;
};
