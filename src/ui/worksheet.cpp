#include "ui/worksheet.hpp"

#include "analysis/credible_limit.hpp"
#include "analysis/import_texts.hpp"
#include "analysis/imported_cell_text.hpp"
#include "analysis/paste_rules.hpp"
#include "analysis/prior.hpp"
#include "analysis/readers.hpp"
#include "analysis/saved_inputs.hpp"
#include "analysis/summary_worksheet.hpp"
#include "analysis/worksheet_captions.hpp"
#include "frontend/message_port.hpp"
#include "ui/Metrics_Papers.hpp"
#include "ui/TemplateResults.hpp"
#include "ui/fonts.hpp"
#include "ui/import_controls.hpp"
#include "ui/input_rules.hpp"
#include "ui/paste_events.hpp"
#include "ui/data_location.hpp"
#include "ui/task_choices.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QStyle>

#include <cmath>
#include <filesystem>
#include <span>

namespace tarnwick {

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 585;
constexpr int kGridTop = 200;
constexpr int kColumnWidth = 53; // the grid's default column width
constexpr int kRowHeight = 20;   // and row height
constexpr int kVisibleRows = 6;
constexpr int kNotesIdleHeight = 25;
constexpr int kNotesActiveHeight = 70;
constexpr int kScrolledDescriptionLength = 550;
constexpr int kStoredRows = MaxGridRows;
constexpr int kScoreColumn = kCaseScoreColumn;

std::string Std(const QString& s)
{
    return s.toStdString();
}

QString QStr(const std::string& s)
{
    return QString::fromStdString(s);
}

// Gives a new control the name the tests and the rules find it by.
template <class Widget>
Widget* Named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// A titled group of radio buttons, one under another 24 pixels apart, the
// first one chosen; items[i] receives button i, named "<name>_item<i>".
// A group of radio buttons, one for each row of `rules` by its caption, the
// first checked.
template <typename Rule>
QGroupBox* RadioGroup(QWidget* parent, const QString& title, const QString& name, const QRect& geometry,
                      std::span<const Rule> rules, std::vector<QRadioButton*>& items)
{
    auto* group = Named(new QGroupBox(title, parent), name);
    group->setGeometry(geometry);
    items.clear();
    for (const Rule& rule : rules) {
        const int i = static_cast<int>(items.size());
        items.push_back(Named(new QRadioButton(rule.choiceCaption, group), QString("%1_item%2").arg(name).arg(i)));
        items.back()->setGeometry(12, 22 + 24 * i, 300, 22);
    }
    items.front()->setChecked(true);
    return group;
}

// The row of `rules` whose button is checked.
template <typename Rule>
const Rule& CheckedRule(std::span<const Rule> rules, const std::vector<QRadioButton*>& items)
{
    for (size_t i = 0; i < items.size() && i < rules.size(); ++i)
        if (items[i]->isChecked()) return rules[i];
    return rules.front();
}

// One of the worksheet's commands: bold, at a fixed place.
QPushButton* CommandButton(QWidget* parent, const QString& text, const QString& name, const QRect& geometry)
{
    auto* button = Named(new QPushButton(text, parent), name);
    button->setGeometry(geometry);
    button->setFont(SystemBoldFont());
    return button;
}

} // namespace

// Editors of the grid's cells: plain line edits whose keys the worksheet
// filters as it does for its fields. Tab and Shift+Tab move through the cells
// in reading order and out of the grid at either end.
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(TfrmTemplate* worksheet) : QStyledItemDelegate(worksheet), worksheet_(worksheet) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setProperty("gridColumn", index.column());
        editor->setObjectName(QString("grdDataEditor"));
        editor->installEventFilter(worksheet_);
        editor->installEventFilter(worksheet_->pasteTaker_);
        const int column = index.column();
        TfrmTemplate* sheet = worksheet_;
        QObject::connect(editor, &QLineEdit::textEdited, sheet,
                         [sheet, editor, column] { sheet->GridCellEdited(editor, column); });
        return editor;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                auto* editor = static_cast<QWidget*>(object);
                emit commitData(editor);
                emit closeEditor(editor, NoHint);
                worksheet_->MoveFromCell(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TfrmTemplate* worksheet_;
};

TfrmTemplate::TfrmTemplate(const QString& savedInputsPath, TfrmTemplateResults* viewer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      savedInputsPath_(savedInputsPath), viewer_(viewer)
{
    ResetKeptRows();
    pasteTaker_ = new PasteTaker(this, [this](QLineEdit* edit, const QString& text) { PasteInto(edit, text); });
    setObjectName("frmTemplate");
    setFixedSize(kClientWidth, kClientHeight);
    // Ends the event loop without asking the windows to close (the viewer refuses).
    quitApplication = [] { QCoreApplication::exit(0); };

    // The controls are made in this order, which is also Tab's wherever
    // OrderTabStops does not say otherwise.
    BuildDescription();
    BuildFields();
    BuildGrid();
    BuildPriorAndLimitChoices();
    BuildTaskChoices();
    BuildNotes();
    BuildButtons();
    BuildHelpControls();
    OrderTabStops();

    FormCreate();
}

void TfrmTemplate::BuildDescription()
{
    DescripFld_ = Named(new QPlainTextEdit(this), "DescripFld");
    DescripFld_->setReadOnly(true);
    DescripFld_->setFocusPolicy(Qt::NoFocus);
    DescripFld_->setGeometry(16, 10, 760, 118);
    QPalette face = DescripFld_->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    DescripFld_->setPalette(face);
    connect(DescripFld_, &QPlainTextEdit::textChanged, this, &TfrmTemplate::DescripFldChange);
}

void TfrmTemplate::BuildFields()
{
    // Eight rows of a right-aligned label and its field, 30 pixels apart.
    const char* labelNames[8] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8"};
    const char* fieldNames[8] = {"txtInput1", "txtInput2", "txtInput3", "txtInput4",
                                 "txtInput5", "txtInput6", "txtInput7", "txtinput8"};
    for (int i = 0; i < 8; ++i) {
        labels_[i] = Named(new QLabel(this), labelNames[i]);
        labels_[i]->setGeometry(16, 142 + 30 * i, 232, 22);
        labels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fields_[i] = Named(new QLineEdit(this), fieldNames[i]);
        fields_[i]->setGeometry(254, 141 + 30 * i, 70, 24);
        fields_[i]->setFont(SystemBoldFont());
        fields_[i]->installEventFilter(this);
    }
    // Pastes into the sample size go in by the paste rule, before its keys' rules see them.
    fields_[1]->installEventFilter(pasteTaker_);
    connect(fields_[0], &QLineEdit::textChanged, this, [this] { txtInput1Change(); });
    for (int i = 1; i < 8; ++i) {
        QLineEdit* field = fields_[static_cast<size_t>(i)];
        connect(field, &QLineEdit::textEdited, this, [this, field] { NumericFieldEdited(field); });
    }
}

void TfrmTemplate::BuildGrid()
{
    grdData_ = Named(new QTableWidget(this), "grdData");
    grdData_->setColumnCount(GridColumnCount);
    grdData_->horizontalHeader()->hide();
    grdData_->verticalHeader()->hide();
    grdData_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    grdData_->horizontalHeader()->setMinimumSectionSize(kColumnWidth);
    grdData_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grdData_->verticalHeader()->setMinimumSectionSize(kRowHeight);
    grdData_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdData_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab is the cell editors' own (see GridCellDelegate).
    grdData_->setTabKeyNavigation(false);
    grdData_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grdData_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdData_->setItemDelegate(new GridCellDelegate(this));
    grdData_->installEventFilter(this);
    connect(grdData_, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row != nameWarnedRow_ || column != 1) nameWarnedRow_ = -1; // another cell: a new visit
        if (row >= 0 && column == 0) {
            // The row numbers are a fixed column: the cell beside them is current.
            QMetaObject::invokeMethod(grdData_, [this, row] { grdData_->setCurrentCell(row, 1); }, Qt::QueuedConnection);
            return;
        }
        // While the grid has the focus the cell editor is always shown,
        // except on the fixed column.
        EditCurrentCell();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inGrid = [this](QWidget* w) { return w && (w == grdData_ || grdData_->isAncestorOf(w)); };
        // Only a move to another control of the worksheet leaves the grid: a
        // message box or another program takes the focus for a while and
        // gives it back to the same cell.
        const bool inThisWindow = now && now->window() == this;
        if (inGrid(old) && !inGrid(now) && inThisWindow) grdDataExit();
        if (now == grdData_) EditCurrentCell();
        if (old == fields_[0] && now != fields_[0] && inThisWindow) txtInput1Exit();
        if (now == memoComments_ && old != memoComments_) memoCommentsEnter();
        if (old == memoComments_ && now != memoComments_) memoCommentsExit();
    });

    // The column headings; SizeGrid places them over the grid.
    const auto heading = [this](const QString& name) {
        QLabel* label = Named(new QLabel(this), name);
        label->setAlignment(Qt::AlignCenter);
        label->resize(kColumnWidth, 16);
        return label;
    };
    lblGridColumnsTitle_ = heading("lblGridColumnsTitle");
    lblItems_ = heading("lblItems");
    for (int k = 0; k < 6; ++k) lblCols_[k] = heading(QString("lblCol%1").arg(k + 1));
}

void TfrmTemplate::BuildPriorAndLimitChoices()
{
    Prior_radio_ = RadioGroup(this, PriorGroupCaption, "Prior_radio", QRect(16, 212, 330, 74), PriorRules(),
                              priorItems_);
    RadioGroup1_ = RadioGroup(this, LimitGroupCaption, "RadioGroup1", QRect(16, 296, 330, 98), LimitRules(),
                              limitItems_);
}

void TfrmTemplate::BuildTaskChoices()
{
    taskChoices_ = new TaskChoicesPanel(SettingsPathBeside(savedInputsPath_), this);
    taskChoices_->setGeometry(360, 326, 416, 70);
    // The tasks' boxes are named as the grid names Y1 and Y2.
    connect(grdData_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        const QTableWidgetItem* y1 = grdData_->item(0, 1);
        const QTableWidgetItem* y2 = grdData_->item(1, 1);
        if (item->column() == 1 && item->row() <= 1 && y1 && y2) taskChoices_->NameTasks({y1->text(), y2->text()});
    });
}

void TfrmTemplate::BuildNotes()
{
    Panel3_ = Named(new QFrame(this), "Panel3");
    Panel3_->setGeometry(16, 412, 110, 25);
    lblComments_ = Named(new QLabel(CommentsCaption, Panel3_), "lblComments");
    lblComments_->setFont(SystemBoldFont());
    lblComments_->setGeometry(0, 0, 110, 25);
    memoComments_ = Named(new QPlainTextEdit(this), "memoComments");
    memoComments_->setFont(FixedPitchFont(12));
    memoComments_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoComments_->setGeometry(130, 412, 646, kNotesIdleHeight);
    // Tab moves on: a tab character in the notes would reach the report.
    memoComments_->setTabChangesFocus(true);
    memoComments_->installEventFilter(this);
    connect(memoComments_, &QPlainTextEdit::textChanged, this, [this] { NotesChanged(); });
}

void TfrmTemplate::NotesChanged()
{
    QString text = memoComments_->toPlainText();
    const int excess = static_cast<int>(text.size()) - kMaxNotesLength;
    if (excess > 0) {
        // Only the end of what was just typed or pasted is dropped, as a
        // length limit would: the notes already there stay whole.
        const int cursor = memoComments_->textCursor().position();
        const int inserted = static_cast<int>(text.size() - notesBefore_.size());
        const int from = std::max(cursor - std::min(excess, inserted), 0);
        text.remove(from, excess);
        QSignalBlocker block(memoComments_);
        memoComments_->setPlainText(text);
        QTextCursor c = memoComments_->textCursor();
        c.setPosition(std::min(from, static_cast<int>(text.size())));
        memoComments_->setTextCursor(c);
    }
    notesBefore_ = memoComments_->toPlainText();
    // A line that wraps needs the taller box as much as a line break does.
    if (memoComments_->hasFocus() && NotesNeedMoreThanOneLine())
        memoComments_->resize(memoComments_->width(), kNotesActiveHeight);
}

void TfrmTemplate::BuildButtons()
{
    // The three commands along the bottom, 180 x 44 and 30 pixels apart.
    cmdCompute_ = CommandButton(this, "&Compute", "cmdCompute", QRect(96, 510, 180, 44));
    connect(cmdCompute_, &QPushButton::clicked, this, &TfrmTemplate::cmdComputeClick);
    btnclearData_ = CommandButton(this, "C&lear Data ", "btnclearData", QRect(306, 510, 180, 44));
    connect(btnclearData_, &QPushButton::clicked, this, &TfrmTemplate::btnclearDataClick);
    ExitBtn_ = CommandButton(this, "E&xit", "ExitBtn", QRect(516, 510, 180, 44));
    connect(ExitBtn_, &QPushButton::clicked, this, &TfrmTemplate::ExitBtnClick);

    cmdImportControls_ = Named(new QPushButton(QString::fromUtf8("&Import Controls\u2026"), this), "cmdImportControls");
    cmdImportControls_->setGeometry(536, 138, 150, 30);
    cmdImportControls_->setToolTip("Compute N, the means, SDs and correlations from the controls' raw scores in a CSV file");
    connect(cmdImportControls_, &QPushButton::clicked, this, &TfrmTemplate::cmdImportControlsClick);
    chooseControlsFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, "Import Controls", QString(),
                                            "CSV files (*.csv *.tsv *.txt);;All files (*)");
    };
}

void TfrmTemplate::BuildHelpControls()
{
    // The help panel and the matrix labels, which FormCreate hides.
    pnlHelp_ = Named(new QFrame(this), "pnlHelp");
    cmdHelp_ = Named(new QPushButton("Help with matrix...", this), "cmdHelp");
    cmdReturn_ = Named(new QPushButton("Close Help", pnlHelp_), "cmdReturn");
    Label_N_ = Named(new QLabel("N", this), "Label_N");
    lbl_r_ = Named(new QLabel("r", this), "lbl_r");
}

void TfrmTemplate::OrderTabStops()
{
    setTabOrder(fields_[0], fields_[1]);
    setTabOrder(fields_[1], grdData_);
    setTabOrder(grdData_, cmdImportControls_);
    setTabOrder(cmdImportControls_, priorItems_[0]);
    setTabOrder(limitItems_.back(), taskChoices_->FirstInTabOrder());
    setTabOrder(taskChoices_->LastInTabOrder(), memoComments_);
}

void TfrmTemplate::ResetKeptRows()
{
    keptRows_.assign(kStoredRows, {});
    for (int r = 0; r < kStoredRows; ++r) keptRows_[static_cast<size_t>(r)][1] = DefaultRowName(r);
}

TfrmTemplate::~TfrmTemplate()
{
    disconnect(qApp, nullptr, this, nullptr);
}

void TfrmTemplate::FormCreate()
{
    pnlHelp_->hide();
    cmdReturn_->hide();
    memoComments_->clear();
    correlations_ = tStoredMatrix::Identity();
    for (QLineEdit* f : fields_) f->clear();
    lblGridColumnsTitle_->hide();
    for (QLabel* l : lblCols_) l->hide();
    lblItems_->hide();
    setWindowTitle(ProgramTitle);
    DescripFld_->setPlainText(QStr(DescriptionText(thesisCitation_)));
    labels_[0]->setText(Label1Caption);
    labels_[1]->setText(Label2Caption);
    Label_N_->hide();
    lbl_r_->hide();
    cmdCompute_->setText("&Continue");
    SetGridRowCount(DefaultGridRowCount);
    lblGridColumnsTitle_->setText("Column names");
    cmdHelp_->hide();
    grdData_->show();
    grdData_->move(grdData_->x(), kGridTop);
    LoadPreviousData();
}

// ---- Saved inputs -----------------------------------------------------------

void TfrmTemplate::ApplyRecord(const WorksheetRecord& record)
{
    for (int i = 0; i < SavedInputCount; ++i) fields_[i]->setText(QStr(record.fieldTexts[i]));
    SetGridRowCount(static_cast<int>(record.grid.size()));
    for (int r = 0; r < static_cast<int>(record.grid.size()); ++r)
        for (int c = 1; c < GridColumnCount; ++c)
            grdData_->item(r, c)->setText(QStr(record.grid[static_cast<size_t>(r)][static_cast<size_t>(c)]));
    correlations_ = record.correlations;
    // Values restored at full precision are shown as after an import, the
    // decimals that fit a cell, and stay exact while their cells are left as
    // shown.
    imported_ = {};
    for (const auto& [cell, value] : record.exactCells) {
        const std::string text = ExactValueCellText(value);
        grdData_->item(cell.first, cell.second)->setText(QStr(text));
        imported_.cells[cell] = {text, value};
    }
}

// A file that could be read but holds something else than the inputs is set
// aside, so that the next start does not stop at it again and nothing of it is
// lost; the message names both files.
std::string TfrmTemplate::DamagedFileMessage(const std::string& error) const
{
    const std::string path = Std(savedInputsPath_);
    if (error.rfind(InvalidNumericInputMessage, 0) != 0) return error;
    std::string message = error + " in the saved inputs file \"" + path + "\".";
    const std::string kept = path + ".damaged";
    std::error_code ec;
    std::filesystem::rename(path, kept, ec);
    if (!ec) message += " The file has been kept as \"" + kept + "\"; the worksheet shows what could be read from it.";
    return message;
}

void TfrmTemplate::LoadPreviousData()
{
    WorksheetRecord record;
    std::string error;
    const LoadOutcome outcome = tarnwick::LoadPreviousData(Std(savedInputsPath_), record, error);
    correlationsKnown_ = outcome == LoadOutcome::Loaded;
    ApplyRecord(record);
    SizeGrid();
    if (outcome == LoadOutcome::Damaged) ShowMessage(MsgType::Error, DamagedFileMessage(error));
    // The worksheet takes two of its eight fields: the number of covariates
    // and the sample size.
    for (int k = 0; k < 8; ++k) {
        fields_[k]->setVisible(k < SavedInputCount);
        labels_[k]->setVisible(k < SavedInputCount);
    }
}

bool TfrmTemplate::SaveCurrentData()
{
    std::string error;
    // The matrix has a row and a column for each of the grid's variables.
    if (tarnwick::SaveCurrentData(Std(savedInputsPath_), ToRecord(), grdData_->rowCount(), error)) return true;
    ShowMessage(MsgType::Error, error);
    return false;
}

WorksheetRecord TfrmTemplate::ToRecord() const
{
    WorksheetRecord r;
    r.thesisCitation = thesisCitation_;
    for (int i = 0; i < 8; ++i) {
        r.fieldTexts[i] = Std(fields_[i]->text());
        r.fieldVisible[i] = !fields_[i]->isHidden();
        r.labelCaptions[i] = Std(labels_[i]->text());
    }
    r.grid.resize(static_cast<size_t>(grdData_->rowCount()));
    for (int row = 0; row < grdData_->rowCount(); ++row)
        for (int c = 0; c < GridColumnCount; ++c) {
            const QTableWidgetItem* item = grdData_->item(row, c);
            r.grid[static_cast<size_t>(row)][static_cast<size_t>(c)] = item ? Std(item->text()) : std::string();
        }
    r.itemsCaption = Std(lblItems_->text().isEmpty() ? QString(ItemsCaption) : lblItems_->text());
    r.sdCaption = Std(lblCols_[2]->text().isEmpty() ? QString(SdColumnCaption) : lblCols_[2]->text());
    r.commentsCaption = Std(lblComments_->text());
    QStringList notes = memoComments_->toPlainText().split('\n');
    if (!notes.isEmpty() && notes.back().isEmpty()) notes.removeLast(); // a final line end opens no line
    for (const QString& line : notes) r.notes.push_back(Std(line));
    r.prior = CheckedRule(PriorRules(), priorItems_).kind;
    r.limit = CheckedRule(LimitRules(), limitItems_).kind;
    r.tasks = taskChoices_->Choices();
    r.correlations = correlations_;
    KeepImportedValues(r, imported_);
    return r;
}

// ---- The grid -----------------------------------------------------------------

void TfrmTemplate::SetGridRowCount(int rows)
{
    // The grid keeps the texts of rows beyond its current count, so that
    // they show again when it grows.
    auto& kept = keptRows_;
    rows = std::max(1, std::min(rows, kStoredRows));
    const int old = grdData_->rowCount();
    for (int r = rows; r < old; ++r)
        for (int c = 1; c < GridColumnCount; ++c) kept[static_cast<size_t>(r)][static_cast<size_t>(c)] = grdData_->item(r, c)->text();
    grdData_->setRowCount(rows);
    for (int r = old; r < rows; ++r)
        for (int c = 0; c < GridColumnCount; ++c) {
            auto* item = new QTableWidgetItem(c == 0 ? QString::number(r + 1) : kept[static_cast<size_t>(r)][static_cast<size_t>(c)]);
            if (c == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().color(QPalette::Button));
                item->setTextAlignment(Qt::AlignCenter);
            }
            grdData_->setItem(r, c, item);
        }
}

void TfrmTemplate::SizeGrid()
{
    // A row's or column's size includes its grid line: the grid shows whole
    // rows and columns inside its frame, at most six rows at once.
    const int w = kColumnWidth, h = kRowHeight;
    const int frame = 2 * grdData_->frameWidth();
    int width = w * GridColumnCount + frame;
    const int rows = grdData_->rowCount();
    const int height = h * std::min(rows, kVisibleRows) + frame;
    if (rows > kVisibleRows) width += grdData_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdData_);
    const int left = static_cast<int>(std::nearbyint((this->width() - width) / 1.25));
    grdData_->setGeometry(left, grdData_->y(), width, height);
    grdData_->viewport()->update();

    lblGridColumnsTitle_->show();
    lblGridColumnsTitle_->setGeometry(left, lblGridColumnsTitle_->y(), width, lblGridColumnsTitle_->height());
    const int colTop = grdData_->y() - lblCols_[0]->height();
    lblCols_[0]->move(lblCols_[0]->x(), colTop);
    lblGridColumnsTitle_->move(lblGridColumnsTitle_->x(), colTop - lblGridColumnsTitle_->height());
    lblItems_->move(left, colTop);
    for (int k = 1; k <= 6; ++k) {
        QLabel* l = lblCols_[static_cast<size_t>(k - 1)];
        l->move(left + k * w + k + 2, colTop);
        l->setVisible(GridColumnCount >= k + 1);
    }
    lblItems_->show();
    for (int r = 0; r < rows; ++r) grdData_->item(r, 0)->setText(QString::number(r + 1));
    lblGridColumnsTitle_->setText("");
    lblItems_->setText(ItemsCaption);
    const char* captions[6] = {"Name", "Mean", SdColumnCaption, "Score", "", ""};
    for (int k = 0; k < 6; ++k) lblCols_[static_cast<size_t>(k)]->setText(captions[k]);
}

void TfrmTemplate::SetCurrentCell(int column, int row)
{
    if (row < grdData_->rowCount()) grdData_->setCurrentCell(row, column);
}

// ---- Field and grid rules -------------------------------------------------------

void TfrmTemplate::txtInput1Change()
{
    const std::string text = Std(fields_[0]->text());
    const NumberReading reading = ParseNumericText(text);
    if (reading.Refused()) ShowMessage(*reading.refusal);
    const CovariateCountVerdict verdict = JudgeCovariateCount(text, reading.value);
    if (verdict.message) ShowMessage(*verdict.message);
    if (verdict.gridRows) {
        SetGridRowCount(*verdict.gridRows);
        SizeGrid();
    }
    // A message box takes the key's release: the release rule does not run
    // for this keystroke.
    messageDuringChange_ = reading.Refused() || verdict.message.has_value();
}

void TfrmTemplate::txtInput1KeyUp()
{
    if (messageDuringChange_) {
        messageDuringChange_ = false;
        return;
    }
    const NumberReading reading = ParseNumericText(Std(fields_[0]->text()));
    if (reading.Refused()) ShowMessage(*reading.refusal);
    if (CovariateCountAboveLimit(reading.value)) {
        ShowMessage(GridLimitMessage());
        fields_[0]->setText(QString::fromStdString(GridLimitText()));
        fields_[0]->selectAll();
    }
}

void TfrmTemplate::txtInput1Exit()
{
    if (grdData_->isVisible()) SetCurrentCell(1, 0);
}

void TfrmTemplate::NumericFieldKeyUp(QLineEdit* field)
{
    if (field->text().size() > kMaxEntryLength) {
        field->setText(TruncateEntry(field->text()));
        field->selectAll();
    }
}

void TfrmTemplate::grdDataKeyUp(QLineEdit* editor, int column)
{
    const QString text = editor->text();
    const int row = grdData_->currentRow();
    if (column >= 2 && text.size() > kMaxEntryLength) {
        editor->setText(text.left(kMaxEntryLength));
        WarnThenReturnToCell(WarnOverLongEntry, row, column);
    }
}

void TfrmTemplate::NameKeyPressed(QLineEdit* editor, const QKeyEvent& key)
{
    const int before = static_cast<int>(editor->text().size());
    const int after = before - static_cast<int>(editor->selectedText().size()) + CharactersInserted(key);
    const int row = grdData_->currentRow();
    if (!NameKeyWarns(before, after, nameWarnedRow_ == row)) return;
    nameWarnedRow_ = row;
    WarnThenReturnToCell(WarnOverLongEntry, row, 1);
}

void TfrmTemplate::GridCellEdited(QLineEdit* editor, int column)
{
    if (column < 2) return;
    bool refused = false;
    QString text = KeepNumericCharacters(editor->text(), refused);
    // An edit no rule saw coming (an input method's, say) that brings a
    // refused character is undone whole: no number is made by dropping it.
    if (refused && editor->isUndoAvailable()) {
        editor->undo();
        WarnThenReturnToCell(WarnRefusedKey, grdData_->currentRow(), column);
        return;
    }
    // A key the filter passed has already been checked; a shortcut's or the
    // mouse's paste gets the length rule here, as its release may go elsewhere.
    const bool cut = (!keyInProgress_ || shortcutInProgress_) && text.size() > kMaxEntryLength;
    if (cut) text = text.left(kMaxEntryLength);
    if (text != editor->text()) editor->setText(text);
    const int row = grdData_->currentRow();
    if (refused) WarnThenReturnToCell(WarnRefusedKey, row, column);
    if (cut) WarnThenReturnToCell(WarnOverLongEntry, row, column);
}

void TfrmTemplate::WarnThenReturnToCell(void (*warn)(), int row, int column)
{
    QMetaObject::invokeMethod(
        this,
        [this, warn, row, column] {
            warn();
            ReturnToCell(row, column);
        },
        Qt::QueuedConnection);
}

void TfrmTemplate::ReturnToCell(int row, int column)
{
    if (!isVisible() || row < 0 || row >= grdData_->rowCount()) return;
    grdData_->setCurrentCell(row, column);
    grdData_->setFocus(Qt::OtherFocusReason);
    // The worksheet may not be active again yet: the editor is opened now
    // and takes the focus when the window does.
    if (!grdData_->indexWidget(grdData_->currentIndex())) grdData_->editItem(grdData_->item(row, column));
    if (auto* editor = qobject_cast<QLineEdit*>(grdData_->indexWidget(grdData_->currentIndex()))) {
        editor->deselect();
        editor->end(false);
    }
}

void TfrmTemplate::EditCurrentCell()
{
    QWidget* focus = QApplication::focusWidget();
    const bool gridFocused = focus && (focus == grdData_ || grdData_->isAncestorOf(focus));
    const QModelIndex current = grdData_->currentIndex();
    if (!gridFocused || !current.isValid() || current.column() < 1) return;
    if (grdData_->indexWidget(current)) return; // its editor is open
    grdData_->editItem(grdData_->item(current.row(), current.column()));
}

void TfrmTemplate::MoveFromCell(bool backwards)
{
    int row = grdData_->currentRow(), column = grdData_->currentColumn();
    if (!backwards) {
        if (++column >= GridColumnCount) {
            column = 1;
            ++row;
        }
    } else if (--column < 1) {
        column = GridColumnCount - 1;
        --row;
    }
    if (row < 0 || row >= grdData_->rowCount()) {
        FocusBesideGrid(backwards);
        return;
    }
    grdData_->setCurrentCell(row, column);
    EditCurrentCell();
}

// Out of the grid to the control before or after it in the focus chain, as
// Tab would go from a single control: hidden and disabled ones and the
// unchecked buttons of a radio group are passed over.
void TfrmTemplate::FocusBesideGrid(bool backwards)
{
    auto takesTab = [this](QWidget* w) {
        if (w == grdData_ || grdData_->isAncestorOf(w) || w->window() != this) return false;
        if (!w->isVisibleTo(this) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) return false;
        const auto* radio = qobject_cast<QRadioButton*>(w);
        return !radio || radio->isChecked() || !radio->autoExclusive();
    };
    QWidget* w = grdData_;
    do {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
    } while (w != grdData_ && !takesTab(w));
    if (w != grdData_) w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void TfrmTemplate::NumericFieldEdited(QLineEdit* field)
{
    bool refused = false;
    const QString kept = KeepNumericCharacters(field->text(), refused);
    if (refused) {
        if (field->isUndoAvailable()) field->undo();
        else field->setText(kept);
        WarnRefusedKey();
    }
    // A typed key meets the length rule at its release; a paste, by shortcut
    // or with the mouse, meets it now.
    if (!keyInProgress_ || shortcutInProgress_) NumericFieldKeyUp(field);
}

void TfrmTemplate::grdDataExit()
{
    nameWarnedRow_ = -1;
    SetCurrentCell(1, 0);
}

bool TfrmTemplate::NotesNeedMoreThanOneLine() const
{
    int lines = 0;
    for (QTextBlock block = memoComments_->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    return lines > 1;
}

void TfrmTemplate::memoCommentsEnter()
{
    if (NotesNeedMoreThanOneLine()) memoComments_->resize(memoComments_->width(), kNotesActiveHeight);
}

void TfrmTemplate::memoCommentsExit()
{
    memoComments_->resize(memoComments_->width(), kNotesIdleHeight);
}

void TfrmTemplate::memoCommentsKeyUp(int key)
{
    if (NotesNeedMoreThanOneLine() || key == Qt::Key_Return || key == Qt::Key_Enter)
        memoComments_->resize(memoComments_->width(), kNotesActiveHeight);
}

void TfrmTemplate::DescripFldChange()
{
    DescripFld_->setVerticalScrollBarPolicy(DescripFld_->toPlainText().size() > kScrolledDescriptionLength
                                                ? Qt::ScrollBarAlwaysOn
                                                : Qt::ScrollBarAlwaysOff);
}

bool TfrmTemplate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdData_ && event->type() == QEvent::FocusIn) {
        // Entered by Tab at the first cell, by Shift+Tab at the last.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason) grdData_->setCurrentCell(0, 1);
        if (reason == Qt::BacktabFocusReason) grdData_->setCurrentCell(grdData_->rowCount() - 1, GridColumnCount - 1);
        return QWidget::eventFilter(watched, event);
    }
    const bool press = event->type() == QEvent::KeyPress;
    const bool release = event->type() == QEvent::KeyRelease;
    if (!press && !release) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);

    auto* edit = qobject_cast<QLineEdit*>(watched);
    const QVariant gridColumn = watched->property("gridColumn");
    const bool numericField = edit && edit != fields_[0] && std::find(fields_.begin(), fields_.end(), edit) != fields_.end();
    const bool numericCell = edit && gridColumn.isValid() && gridColumn.toInt() >= 2;
    // Editing shortcuts (select all, copy, cut, paste, undo) and accelerators
    // are no typed characters: what they change is checked as an edit.
    const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);

    if (!key->isAutoRepeat()) {
        if (press) pressedIn_[key->key()] = watched;
        if (release) {
            const auto it = pressedIn_.find(key->key());
            const bool pressedHere = it != pressedIn_.end() && it->second == watched;
            if (it != pressedIn_.end()) pressedIn_.erase(it);
            if (!pressedHere) {
                if (numericField || numericCell) keyInProgress_ = shortcutInProgress_ = false;
                return QWidget::eventFilter(watched, event);
            }
        }
    }

    if (press && edit && gridColumn.isValid() && gridColumn.toInt() == 1) NameKeyPressed(edit, *key);
    // Whether a message came with this key's change is this key's own affair.
    if (press && watched == fields_[0]) messageDuringChange_ = false;
    if (numericField || numericCell) {
        keyInProgress_ = press;
        shortcutInProgress_ = press && shortcut;
    }
    if (press && (numericField || numericCell)) textAtPress_ = edit->text();
    if (press && (numericField || numericCell) && !shortcut && TypesCharacter(key->text())) {
        const QChar typed = key->text().at(0);
        const QChar accepted = NumericKeyToInsert(typed);
        if (accepted.isNull()) {
            if (numericCell) {
                WarnThenReturnToCell(WarnRefusedKey, grdData_->currentRow(), gridColumn.toInt());
            } else {
                WarnRefusedKey();
            }
            return true;
        }
        if (accepted != typed) {
            edit->insert(QString(accepted));
            return true;
        }
        return false;
    }
    if (release) {
        // The length rules judge what a key typed: a key that changed nothing
        // (an arrow, End, an accelerator) leaves an imported or restored
        // value that is longer than a typed one as it is.
        const bool changed = edit && edit->text() != textAtPress_;
        if (watched == fields_[0]) txtInput1KeyUp();
        else if (numericField) {
            if (changed) NumericFieldKeyUp(edit);
        } else if (edit && gridColumn.isValid()) {
            if (changed) grdDataKeyUp(edit, gridColumn.toInt());
        }
        else if (watched == memoComments_) memoCommentsKeyUp(key->key());
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Pastes ---------------------------------------------------------------------------

void TfrmTemplate::PasteInto(QLineEdit* edit, const QString& text)
{
    const QVariant gridColumn = edit->property("gridColumn");
    PastePlace place;
    place.inGrid = gridColumn.isValid();
    place.row = place.inGrid ? grdData_->currentRow() : 0;
    place.column = place.inGrid ? gridColumn.toInt() : 0;
    place.gridRows = grdData_->rowCount();
    PlaceSelection(edit, place);
    for (int r = 0; r < grdData_->rowCount(); ++r) {
        const bool editing = place.inGrid && r == place.row && place.column == 1;
        place.names.push_back(Std(editing ? edit->text() : grdData_->item(r, 1)->text()));
    }
    const PasteOutcome outcome = JudgePaste(Std(text), place);
    const int row = place.row, column = place.column;
    auto tell = [this, edit, row, column, inGrid = place.inGrid](const Message& message) {
        QPointer<QLineEdit> field(edit);
        QMetaObject::invokeMethod(
            this,
            [this, field, row, column, inGrid, message] {
                ShowMessage(message);
                if (inGrid) ReturnToCell(row, column);
                else if (field) field->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    };
    if (outcome.refusal) {
        QApplication::beep();
        tell(*outcome.refusal);
        return;
    }
    if (outcome.cells.size() == 1) {
        InsertPastedValue(edit, place, outcome);
    } else {
        for (const PastedCell& cell : outcome.cells) {
            const QString cellText = QString::fromStdString(cell.text);
            if (cell.row == row && cell.column == column) edit->setText(cellText);
            else grdData_->item(cell.row, cell.column)->setText(cellText);
        }
    }
    if (outcome.warning) tell(*outcome.warning);
}

// ---- Commands and window events ---------------------------------------------------

void TfrmTemplate::btnclearDataClick()
{
    for (QLineEdit* f : fields_) f->clear();
    memoComments_->clear();
    if (QFile::exists(savedInputsPath_)) QFile::remove(savedInputsPath_);
    correlations_ = tStoredMatrix::Identity();
    imported_ = {};
    // Rows beyond the grid's count are cleared too, for when it grows.
    ResetKeptRows();
    for (int r = 0; r < grdData_->rowCount(); ++r)
        for (int c = 1; c < GridColumnCount; ++c)
            grdData_->item(r, c)->setText(keptRows_[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    SizeGrid();
    fields_[0]->setFocus();
}

void TfrmTemplate::cmdImportControlsClick()
{
    const QString path = chooseControlsFile(this);
    if (!path.isEmpty()) ImportControlsFrom(path);
}

bool TfrmTemplate::ImportControlsFrom(const QString& path)
{
    const std::string shownPath = Std(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const Message unreadable = ScoresFileUnreadableMessage(shownPath, Std(file.errorString()));
        ShowMessage(unreadable);
        return false;
    }
    if (file.size() > kMaxScoresFileBytes) {
        const Message tooLarge = ScoresFileTooLargeMessage(shownPath);
        ShowMessage(tooLarge);
        return false;
    }
    const QByteArray bytes = file.readAll();
    CsvError error;
    const auto table = ParseCsv(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
    if (!table) {
        const Message notCsv = NotCsvMessage(shownPath, error);
        ShowMessage(notCsv);
        return false;
    }
    const QString fileName = QFileInfo(path).fileName();
    const auto columns = ChooseControlColumns(this, *table, fileName);
    if (!columns) return false;
    const PriorKind prior = CheckedRule(PriorRules(), priorItems_).kind;
    const SummaryOutcome outcome = SummarizeControls(*table, Std(fileName), *columns, prior);
    if (!outcome.summary) {
        ShowMessage(MsgType::Error, outcome.error);
        return false;
    }
    const ControlSummary& s = *outcome.summary;
    const int k = static_cast<int>(s.names.size());
    // The case's scores were typed for the variables the grid names: for
    // other variables they would be analysed against the wrong controls.
    // The Score column of rows beyond the grid's count is the worksheet's own.
    const bool scoresStand = GridNamesVariables(ToRecord(), s.names);
    if (!scoresStand) ClearCaseScores();
    WorksheetRecord placed;
    PlaceControlSummary(s, placed);
    fields_[0]->setText(QStr(placed.fieldTexts[0]));
    fields_[1]->setText(QStr(placed.fieldTexts[1]));
    SetGridRowCount(k);
    SizeGrid();
    for (int v = 0; v < k; ++v) grdData_->item(v, 1)->setText(QStr(placed.grid[static_cast<size_t>(v)][1]));
    // Scores that stand keep the exact values behind their shown texts.
    ImportedValues kept;
    if (scoresStand)
        for (const auto& [cell, value] : imported_.cells)
            if (cell.second == kScoreColumn) kept.cells[cell] = value;
    imported_ = std::move(kept);
    for (const auto& [cell, value] : placed.exactCells) {
        const std::string& text = placed.grid[static_cast<size_t>(cell.first)][static_cast<size_t>(cell.second)];
        grdData_->item(cell.first, cell.second)->setText(QStr(text));
        imported_.cells[cell] = {text, value};
    }
    correlations_ = placed.correlations;
    imported_.correlations = correlations_;
    imported_.source = placed.controlsSource;
    // The matrix dialog starts from these correlations.
    correlationsKnown_ = true;
    for (const std::string& warning : outcome.warnings) ShowMessage(MsgType::Information, warning);
    SetCurrentCell(4, 0);
    grdData_->setFocus();
    return true;
}

void TfrmTemplate::ClearCaseScores()
{
    for (int r = 0; r < grdData_->rowCount(); ++r) grdData_->item(r, kScoreColumn)->setText(QString());
    for (auto& row : keptRows_) row[kScoreColumn].clear();
}

void TfrmTemplate::ExitBtnClick()
{
    if (ShowMessage(MsgType::Confirm, "Exit from program?", MsgButtons::YesNo) == MsgResult::Yes) quitApplication();
}

void TfrmTemplate::FormShow()
{
    if (fields_[0]->text().isEmpty()) {
        fields_[0]->setFocus();
        return;
    }
    raise();
    activateWindow();
    const int k = SavedInputCount;
    if (k >= 1 && k <= 7) {
        QLineEdit* next = fields_[static_cast<size_t>(k)];
        (!next->isHidden() ? next : fields_[static_cast<size_t>(k - 1)])->setFocus();
    }
}

void TfrmTemplate::FormActivate()
{
    if (grdData_->isVisible()) SetCurrentCell(2, 0);
    if (pendingFocus_ != FocusTarget::None && QDateTime::currentMSecsSinceEpoch() <= pendingFocusUntil_)
        FocusFailedInput(pendingFocus_, pendingColumn_, pendingRow_);
    pendingFocus_ = FocusTarget::None;
}

void TfrmTemplate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        activateRulePending_ = true;
        FormShow();
    }
}

void TfrmTemplate::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // When a message box closes the worksheet is activated again; the focus
    // then stays where the box found it, in the field or cell the message is
    // about.
    if (activateRulePending_) {
        activateRulePending_ = false;
        FormActivate();
    }
}

void TfrmTemplate::closeEvent(QCloseEvent* event)
{
    if (computing_) {
        // The run's own Cancel ends it; closing now would leave it orphaned.
        event->ignore();
        return;
    }
    // The title bar's close asks as Exit does: a report not yet saved would
    // be lost.
    event->ignore();
    ExitBtnClick();
}

} // namespace tarnwick
