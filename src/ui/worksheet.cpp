// The worksheet's window: its controls made, named and placed, their Tab
// order, and the window's own events (show, activation, close, Exit).

#include "ui/worksheet.hpp"

#include "analysis/prior.hpp"
#include "analysis/worksheet_captions.hpp"
#include "frontend/message_port.hpp"
#include "ui/data_location.hpp"
#include "ui/fonts.hpp"
#include "ui/paste_events.hpp"
#include "ui/task_choices.hpp"
#include "ui/worksheet_internals.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <span>

namespace tarnwick {

using namespace worksheet_internals;

namespace {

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

// One of the worksheet's commands: bold, at a fixed place.
QPushButton* CommandButton(QWidget* parent, const QString& text, const QString& name, const QRect& geometry)
{
    auto* button = Named(new QPushButton(text, parent), name);
    button->setGeometry(geometry);
    button->setFont(SystemBoldFont());
    return button;
}

} // namespace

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

void TfrmTemplate::DescripFldChange()
{
    DescripFld_->setVerticalScrollBarPolicy(DescripFld_->toPlainText().size() > kScrolledDescriptionLength
                                                ? Qt::ScrollBarAlwaysOn
                                                : Qt::ScrollBarAlwaysOff);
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
