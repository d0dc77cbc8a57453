#pragma once
// The results viewer: the reports and each analysis's figure, Save Output,
// Clear Results, Return to Worksheet, Exit and the printer menu (with Save as
// PDF).
//
// The window's client area below the menu bar is 792 x 554 pixels; the menu
// bar sits above it, so the window is that much taller.

#include "figures/figure_data.hpp"
#include "figures/report_document.hpp"
#include "numlib/report_lines.hpp"

#include <QFont>
#include <QMainWindow>
#include <QString>
#include <QTextCursor>
#include <functional>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QAction;
class QLayout;

namespace tarnwick {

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
    // Adds the figure of the report just appended: it follows that report
    // when printed or saved as PDF, wherever later edits move it.
    void AddFigure(const CaseFigureData& figure);
    // The figures of the reports, oldest first.
    std::vector<CaseFigureData> Figures() const;
    // The text cut after each report that has a figure, with the figure.
    std::vector<ReportPiece> Pieces() const;

    // Chooses the file for Save Output: returns an empty text when cancelled.
    // Tests replace it; by default a file-save dialog ("results.txt", "*.txt",
    // asking before overwriting), first in the user's documents folder.
    std::function<QString(QWidget* parent, const QString& initialName)> chooseSaveFile;
    // Called by Return to Worksheet after the viewer hides itself.
    std::function<void()> returnToWorksheet;
    // Called by Exit once the user has confirmed; by default ends the
    // application's event loop.
    std::function<void()> quitProgram;
    // Chooses the file for Save as PDF, likewise ("results.pdf").
    std::function<QString(QWidget* parent, const QString& initialName)> choosePdfFile;
    // Prints the pieces (the whole text with the figures, or the selection
    // alone; lines separated by '\n') in `font`. By default it goes to the
    // default printer as plain text, line by line, each figure after its
    // report, a new page whenever one is full, and reports an error when
    // there is no default printer.
    std::function<void(const std::vector<ReportPiece>& pieces, const QFont& font)> printReport;

public slots:
    void cmdSaveOutputClick();
    void cmdClearResultsClick();
    void cmdReturnClick();
    void cmdExitClick();
    void mnuPrintClick();
    void mnuPrintSelectionClick();
    void mnuSaveAsPdfClick();
    void cmdFigureClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenu();
    QWidget* BuildReportPanel(QWidget* client);
    QLayout* BuildButtons(QWidget* client);
    void PlaceWindow();
    void ConnectCommands();
    QString Text() const;
    QFont PrintFont() const;
    void UpdateFigureButton();

    QPlainTextEdit* memoResults_;
    QPushButton* cmdSaveOutput_;
    QPushButton* cmdClearResults_;
    QPushButton* cmdReturn_;
    QPushButton* cmdExit_;
    QPushButton* cmdOpenPreviousFile_;
    QPushButton* cmdFigure_;
    QAction* mnuPrint_;
    QAction* mnuPrintSelection_;
    QAction* mnuSaveAsPdf_;
    QString lastSaveName_;
    QString lastPdfName_;
    struct AnchoredFigure {
        CaseFigureData figure;
        QTextCursor lastCharacter; // at its report's last character; moves with edits
    };
    std::vector<AnchoredFigure> figures_;
};

} // namespace tarnwick
