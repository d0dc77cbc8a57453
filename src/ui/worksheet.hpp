#pragma once
// The worksheet: the main window where an analysis request is typed.

#include "analysis/imported_values.hpp"
#include "analysis/request.hpp"
#include "analysis/worksheet_record.hpp"

#include <optional>
#include <QWidget>

#include <array>
#include <chrono>
#include <map>
#include <vector>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QGroupBox;
class QKeyEvent;
class QRadioButton;
class QPushButton;
class QFrame;

namespace tarnwick {

class PasteTaker;
class TaskChoicesPanel;

class TfrmTemplateResults;

class TfrmTemplate : public QWidget {
    Q_OBJECT
public:
    // `savedInputsPath`: where the inputs are kept between runs.
    TfrmTemplate(const QString& savedInputsPath, TfrmTemplateResults* viewer, QWidget* parent = nullptr);
    ~TfrmTemplate() override;

    // The worksheet's contents as texts, with the correlations.
    WorksheetRecord ToRecord() const;
    // The correlation matrix of the current inputs, as the matrix dialog
    // accepted it, or as restored or imported.
    const tStoredMatrix& Correlations() const { return correlations_; }
    void SetCorrelations(const tStoredMatrix& correlations) { correlations_ = correlations; }
    // Whether the matrix dialog starts from those correlations: they were
    // restored at the start or imported, not only left at the identity.
    bool CorrelationsKnown() const { return correlationsKnown_; }
    const QString& SavedInputsPath() const { return savedInputsPath_; }

    void LoadPreviousData();
    std::string DamagedFileMessage(const std::string& error) const;
    bool SaveCurrentData(); // shows the error itself when the file cannot be written
    void SizeGrid();

    // Hooks for tests: what happens on Exit's Yes and when the title bar closes
    // the window (both end the program by default).
    std::function<void()> quitApplication;
    // The CSV file Import Controls reads (an open-file dialog by default);
    // empty when the user cancels.
    std::function<QString(QWidget* parent)> chooseControlsFile;
    // How long an analysis runs before its progress dialog appears.
    std::chrono::milliseconds progressDialogDelay{1000};

    // Fills N, the grid's names, means and SDs, and the correlations from the
    // controls' raw scores in a CSV file, after the column dialog. False, with
    // the message shown, when the file or the choice is refused or cancelled.
    bool ImportControlsFrom(const QString& path);

public slots:
    void cmdComputeClick();
    void btnclearDataClick();
    void ExitBtnClick();
    void cmdImportControlsClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class GridCellDelegate;
    // The constructor's parts: each makes, names and places one group of
    // controls and connects its signals.
    void BuildDescription();
    void BuildFields();
    void BuildGrid();
    void BuildPriorAndLimitChoices();
    void BuildTaskChoices();
    void BuildNotes();
    void BuildButtons();
    void BuildHelpControls();
    void OrderTabStops();
    // The notes' length limit and height, after each change.
    void NotesChanged();
    void FormCreate();
    void FormShow();
    void FormActivate();
    void txtInput1Change();
    void txtInput1KeyUp();
    void txtInput1Exit();
    void NumericFieldKeyUp(QLineEdit* field);
    void grdDataKeyUp(QLineEdit* editor, int column);
    // A key that adds to a name of six characters or more warns, once a
    // visit of its cell; the name is never cut.
    void NameKeyPressed(QLineEdit* editor, const QKeyEvent& key);
    void grdDataExit();
    // Pastes by key, menu, middle button or drop go in by the paste rule.
    void PasteInto(QLineEdit* edit, const QString& text);
    // An edit that no key filter saw, checked as typed text.
    void NumericFieldEdited(QLineEdit* field);
    void GridCellEdited(QLineEdit* editor, int column);
    // Tab and Shift+Tab from a cell: the next or previous cell, and out of
    // the grid after its last cell or before its first.
    void MoveFromCell(bool backwards);
    void FocusBesideGrid(bool backwards);
    void EditCurrentCell();
    // After a cell's warning: the same cell, edited again with the caret at
    // the end. The warning is shown from the event loop, after the key event
    // is done with the editor, which the message box's focus change closes.
    void WarnThenReturnToCell(void (*warn)(), int row, int column);
    void ReturnToCell(int row, int column);
    bool NotesNeedMoreThanOneLine() const;
    void memoCommentsEnter();
    void memoCommentsExit();
    void memoCommentsKeyUp(int key);
    void DescripFldChange();
    void SetGridRowCount(int rows);
    void ResetKeptRows(); // default names, no numbers, for every row the grid can have
    void SetCurrentCell(int column, int row);
    void ApplyRecord(const WorksheetRecord& record);
    void FocusFailedInput(FocusTarget focus, int column, int row);
    // Empties the Score column, in the rows shown and those kept beyond them.
    void ClearCaseScores();
    void ShowWorksheetAgain();

    QString savedInputsPath_;
    // Takes the pastes into the sample size and the grid's number cells.
    PasteTaker* pasteTaker_ = nullptr;
    TfrmTemplateResults* viewer_;
    tStoredMatrix correlations_ = tStoredMatrix::Identity();
    bool correlationsKnown_ = false;
    // The report and the description cite the thesis instead of the paper.
    bool thesisCitation_ = false;

    QPlainTextEdit* DescripFld_ = nullptr;
    QFrame* Panel3_ = nullptr;
    QLabel* lblComments_ = nullptr;
    QPlainTextEdit* memoComments_ = nullptr;
    std::array<QLabel*, 8> labels_{};
    std::array<QLineEdit*, 8> fields_{};
    QTableWidget* grdData_ = nullptr;
    QLabel* lblGridColumnsTitle_ = nullptr;
    QLabel* lblItems_ = nullptr;
    std::array<QLabel*, 6> lblCols_{};
    QGroupBox* Prior_radio_ = nullptr;
    std::vector<QRadioButton*> priorItems_; // one for each prior, in the table's order
    QGroupBox* RadioGroup1_ = nullptr;
    std::vector<QRadioButton*> limitItems_; // one for each kind of limit
    TaskChoicesPanel* taskChoices_ = nullptr;
    QPushButton* cmdCompute_ = nullptr;
    QPushButton* btnclearData_ = nullptr;
    QPushButton* ExitBtn_ = nullptr;
    QPushButton* cmdImportControls_ = nullptr;
    // Imported cells (the text shown and the value behind it), the report's
    // raw-data line and the correlations it stands for.
    ImportedValues imported_;
    QFrame* pnlHelp_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;
    QPushButton* cmdReturn_ = nullptr;
    QLabel* Label_N_ = nullptr;
    QLabel* lbl_r_ = nullptr;

    std::vector<std::array<QString, GridColumnCount>> keptRows_;
    bool messageDuringChange_ = false;
    bool keyInProgress_ = false; // between a numeric field's key press and release
    bool shortcutInProgress_ = false; // that key is an editing shortcut (Ctrl+V, ...)
    QString textAtPress_; // the numeric field's or cell's text when that key went down
    // The control each held key was pressed in: a release whose press went
    // elsewhere (Enter on a message box) runs no release rule.
    std::map<int, QObject*> pressedIn_;
    // The activate rule runs on the activation that follows a show, not when
    // a message box gives the focus back.
    bool activateRulePending_ = false;
    // The field or cell a refused Compute points at: the worksheet's
    // re-activation after the message must not move the focus away from it.
    FocusTarget pendingFocus_ = FocusTarget::None;
    int pendingColumn_ = 0, pendingRow_ = 0;
    qint64 pendingFocusUntil_ = 0;
    // The row whose name cell warned of its length since the cell was
    // entered, or -1.
    int nameWarnedRow_ = -1;
    QString notesBefore_;
    bool computing_ = false;
};

} // namespace tarnwick
