#include "ui/Metrics_Papers.hpp"

#include "analysis/correlation_cells.hpp"
#include "analysis/typing_rules.hpp"
#include "frontend/message_port.hpp"
#include "numlib/report_lines.hpp"
#include "ui/fonts.hpp"
#include "ui/matrix_cell_entry.hpp"
#include "ui/paste_events.hpp"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick {

namespace {

constexpr int kDialogWidth = 800;
constexpr int kDialogHeight = 600;
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 22;
constexpr int kScrollStep = 4;
constexpr int kEditTextMargin = 2; // a line edit's own space either side of its text
constexpr int kSmallestCellFont = 8;
constexpr const char* kMarkProperty = "tag";
constexpr const char* kSeededTextProperty = "seededText";

// The layout, in the coordinates of the scrolled surface. The matrix panel
// and the button row keep their places unless the matrix needs more room.
const QRect kMatrixPanel(7, 5, 780, 483);
const QRect kButtonPanel(7, 500, 780, 49);
constexpr int kButtonTop = 6; // within the button panel
constexpr int kButtonWidth = 161;
constexpr int kButtonHeight = 37;
constexpr int kPanelGap = 12;      // between the matrix panel and the button panel
constexpr int kPanelPadding = 20;  // inside the matrix panel, right of the cells and below the labels
constexpr int kCellsTop = 50;
constexpr int kRowNumberLeft = 14;
constexpr int kRowNumberWidth = 20;
constexpr int kLabelGap = 6;
constexpr int kNameGap = 10;       // between the row names and the first column
constexpr int kLongestRowName = 180;

// The matrix a dialog shows: its size, whether only the lower triangle
// takes input, and the caller's buffer it starts from and fills.
struct tMatrixShape {
    int columns = 0, rows = 0;
    bool lowerOnly = true;
};

bool OffDiagonal(int c, int r) { return c != r; }

// Escape, the close box and the window manager's close request leave the
// dialog as Return to Worksheet does, with nothing stored. Enter presses
// "Continue", the default button, except on another focused button, which it
// presses instead.
class tMatrixDialog final : public QDialog {
public:
    tMatrixDialog(QWidget* owner, tMatrixBuffer& buffer, const tMatrixShape& shape)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          buffer(buffer), shape(shape)
    {
    }

    // The cell of column c, row r (1-based), or null where the dialog has none.
    QLineEdit* Cell(int c, int r) const
    {
        if (c < 1 || c > kMatrixBufferSize || r < 1 || r > kMatrixBufferSize) return nullptr;
        return cells[c - 1][r - 1];
    }

    tMatrixBuffer& buffer;
    const tMatrixShape shape;
    QLineEdit* cells[kMatrixBufferSize][kMatrixBufferSize] = {}; // [column - 1][row - 1]
};

// The dialog a button stands in.
tMatrixDialog& DialogOf(QWidget* button)
{
    return *static_cast<tMatrixDialog*>(button->window());
}

QLabel* PanelLabel(QWidget* panel, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    return label;
}

// The width a label takes for its text (the labels size themselves to it).
int NaturalWidth(QLabel* label) { return label->sizeHint().width(); }

void CloseDialogOf(QWidget* button, int result)
{
    if (auto* dialog = qobject_cast<QDialog*>(button->window())) dialog->done(result);
}

// The width and height a cell has for its text: inside the frame, less the
// line edit's own margins and, across, the cursor.
QSize CellTextRoom(const QLineEdit* cell)
{
    QStyleOptionFrame option;
    option.initFrom(cell);
    option.rect = QRect(0, 0, kCellWidth, kCellHeight);
    option.lineWidth = cell->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, cell);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = cell->style()->subElementRect(QStyle::SE_LineEditContents, &option, cell);
    return {contents.width() - 2 * kEditTextMargin - 1, contents.height() - 2};
}

// The widest entry ("-0.000") shows whole with a digit's width to spare, so
// that a minus sign is never scrolled out of sight: in the system's font,
// or, where that is too large for the cells, the largest one that fits,
// condensed if need be.
QFont CellFont(const QLineEdit* cell)
{
    const QSize room = CellTextRoom(cell);
    QFont font = cell->font();
    const auto fits = [&room](const QFont& f) {
        const QFontMetrics metrics(f);
        return metrics.horizontalAdvance("-0.000") + metrics.horizontalAdvance('0') <= room.width() &&
               metrics.height() <= room.height();
    };
    if (fits(font)) return font;
    const int defaultSize = QFontInfo(font).pixelSize();
    for (int size = defaultSize; size >= kSmallestCellFont; --size) {
        for (int stretch : {QFont::Unstretched, QFont::SemiCondensed, QFont::Condensed}) {
            font.setPixelSize(size);
            font.setStretch(stretch);
            if (fits(font)) return font;
        }
    }
    return font;
}

// Labels live on the matrix panel; the layout is worked out on the surface.
void PlaceOnPanel(QLabel* label, const QRect& onSurface)
{
    label->setGeometry(onSurface.translated(-kMatrixPanel.topLeft()));
}

// A name label: cut short with an ellipsis where it is wider than `width`,
// the whole name in its tooltip.
QLabel* NameLabel(QWidget* panel, const QString& objectName, const QString& name, int width)
{
    QLabel* label = PanelLabel(panel, objectName, name);
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, width));
    label->setToolTip(name);
    return label;
}

QFont ButtonFont()
{
    QFont font = SystemBoldFont();
    font.setPointSize(10);
    return font;
}

// The variables' names: variable i is row i and column i; a blank name
// leaves its number alone.
class tVariableNames {
public:
    tVariableNames(const QStringList& names, int count) : names_(names)
    {
        for (int i = 1; i <= count; ++i) any_ = any_ || !Of(i).isEmpty();
    }
    QString Of(int i) const { return names_.value(i - 1).trimmed(); }
    bool Any() const { return any_; }

private:
    const QStringList& names_;
    bool any_ = false;
};

// Where the cells lie on the surface: right of the row numbers and, when the
// variables are named, of the row names (as wide as the widest, within
// limits).
struct tCellLayout {
    int nameLeft = kRowNumberLeft + kRowNumberWidth + kLabelGap;
    int nameWidth = 0;
    int cellsLeft = nameLeft;

    QRect Cell(int c, int r) const
    {
        return QRect(cellsLeft + (c - 1) * kCellWidth, kCellsTop + (r - 1) * kCellHeight, kCellWidth, kCellHeight);
    }
};

tCellLayout LayOutCells(const QWidget* matrixPanel, const tMatrixShape& shape, const tVariableNames& names)
{
    tCellLayout layout;
    if (!names.Any()) return layout;
    // Rounded up and a pixel over, or the widest name would lose its last
    // letter to the ellipsis.
    const QFontMetricsF metrics(matrixPanel->font());
    for (int r = 1; r <= shape.rows; ++r)
        layout.nameWidth =
            std::max(layout.nameWidth, static_cast<int>(std::ceil(metrics.horizontalAdvance(names.Of(r)))) + 1);
    layout.nameWidth = std::min(layout.nameWidth, kLongestRowName);
    if (layout.nameWidth > 0) layout.cellsLeft = layout.nameLeft + layout.nameWidth + kNameGap;
    return layout;
}

// The edit boxes of the lower triangle (or the whole matrix), row by row,
// seeded from the buffer: blue and read-only on the diagonal.
struct tCellChain {
    QLineEdit* firstInput = nullptr; // the first that takes input
    QLineEdit* last = nullptr;
};

tCellChain BuildCells(tMatrixDialog& dialog, QWidget* form, const tCellLayout& layout, const tVariableNames& names)
{
    tCellChain chain;
    auto* pasteTaker = new PasteTaker(form, [](QLineEdit* cell, const QString& text) { PasteIntoCell(cell, text); });
    auto* entry = new tCellEntry(form);
    std::optional<QFont> cellFont;
    const tMatrixShape& shape = dialog.shape;
    for (int r = 1; r <= shape.rows; ++r) {
        for (int c = 1; c <= shape.columns; ++c) {
            if (shape.lowerOnly && c > r) continue;
            auto* cell = new QLineEdit(form);
            if (!cellFont) cellFont = CellFont(cell);
            cell->setFont(*cellFont);
            cell->setGeometry(layout.Cell(c, r));
            cell->setObjectName(QString("mat%1x%2").arg(c).arg(r));
            cell->setText(QString::fromStdString(CorrelationCellText(dialog.buffer.at(c, r))));
            cell->setProperty(kSeededTextProperty, cell->text());
            // The key and paste rules refuse what is longer; this length only
            // guards against an edit neither sees.
            cell->setMaxLength(kMaxEntryLength);
            cell->installEventFilter(pasteTaker);
            cell->installEventFilter(entry);
            cell->setProperty(kMarkProperty, 0);
            if (!OffDiagonal(c, r)) {
                QPalette palette = cell->palette();
                palette.setColor(QPalette::Text, Qt::blue);
                cell->setPalette(palette);
                cell->setReadOnly(true);
                cell->setFocusPolicy(Qt::NoFocus);
                cell->setToolTip(names.Of(r));
            } else if (!names.Of(r).isEmpty() && !names.Of(c).isEmpty()) {
                cell->setToolTip(names.Of(r) + " with " + names.Of(c));
            }
            if (OffDiagonal(c, r) && !chain.firstInput) chain.firstInput = cell;
            dialog.cells[c - 1][r - 1] = cell;
            chain.last = cell;
        }
    }
    return chain;
}

// Under each column its number and, below that, its name; left of each row
// its number and name. Returns the bottom of the labels on the surface.
int BuildNumbersAndNames(QWidget* matrixPanel, const tMatrixShape& shape, const tCellLayout& layout,
                         const tVariableNames& names)
{
    const int columnNumberTop = kCellsTop + shape.rows * kCellHeight + kLabelGap;
    const int columnNameTop = columnNumberTop + kCellHeight;
    for (int c = 1; c <= shape.columns; ++c) {
        const QRect column = layout.Cell(c, 1);
        QLabel* label = PanelLabel(matrixPanel, QString("lblColumn%1").arg(c), QString::fromStdString(Format("%d", c)));
        label->setAlignment(Qt::AlignCenter);
        label->setToolTip(names.Of(c));
        PlaceOnPanel(label, QRect(column.left(), columnNumberTop, kCellWidth, kCellHeight));
        if (names.Of(c).isEmpty()) continue;
        QLabel* name = NameLabel(matrixPanel, QString("lblColumnName%1").arg(c), names.Of(c), kCellWidth - 4);
        name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        PlaceOnPanel(name, QRect(column.left(), columnNameTop, kCellWidth, kCellHeight));
    }
    for (int r = shape.rows; r >= 1; --r) {
        const int top = layout.Cell(1, r).top();
        QLabel* label = PanelLabel(matrixPanel, QString("lblRow%1").arg(r), QString::fromStdString(Format("%d", r)));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setToolTip(names.Of(r));
        PlaceOnPanel(label, QRect(kRowNumberLeft, top, kRowNumberWidth, kCellHeight));
        if (names.Of(r).isEmpty()) continue;
        QLabel* name = NameLabel(matrixPanel, QString("lblRowName%1").arg(r), names.Of(r), layout.nameWidth);
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        PlaceOnPanel(name, QRect(layout.nameLeft, top, layout.nameWidth, kCellHeight));
    }
    return (names.Any() ? columnNameTop : columnNumberTop) + kCellHeight;
}

// The matrix title and the column title, kept hidden, and the row title one
// letter a line.
void BuildTitles(QWidget* matrixPanel, const tMatrixShape& shape, const tCellLayout& layout,
                 const QString& columnTitle, const QString& rowTitle, int labelsBottom)
{
    QLabel* matrixTitle = PanelLabel(matrixPanel, "lblMatrixTitle", "Matrix title");
    const int matrixTitleWidth = NaturalWidth(matrixTitle);
    matrixTitle->setGeometry(kMatrixPanel.width() / 2 - matrixTitleWidth / 2, 10, matrixTitleWidth, kCellHeight);
    matrixTitle->hide();

    QLabel* columnLabel = PanelLabel(matrixPanel, "lblColumnTitle", columnTitle);
    const int columnLabelWidth = NaturalWidth(columnLabel);
    PlaceOnPanel(columnLabel, QRect(layout.cellsLeft + (shape.columns * kCellWidth) / 2 - columnLabelWidth / 2,
                                    labelsBottom, columnLabelWidth, kCellHeight));
    columnLabel->hide();

    for (int k = 1; k <= rowTitle.size(); ++k) {
        QLabel* label = PanelLabel(matrixPanel, QString("lblRowTitle%1").arg(k), rowTitle.mid(k - 1, 1));
        label->setGeometry(10, (k - 1) * kCellHeight + 36, 9, kCellHeight);
    }
}

// A matrix larger than the panel widens or lengthens it, and the button row
// moves down with it. Returns the panel's place on the surface.
QRect FitMatrixPanel(QFrame* matrixPanel, const tMatrixShape& shape, const tCellLayout& layout, int labelsBottom)
{
    QRect panel = kMatrixPanel;
    panel.setRight(std::max(panel.right(), layout.cellsLeft + shape.columns * kCellWidth + kPanelPadding - 1));
    panel.setBottom(std::max(panel.bottom(), labelsBottom + kPanelPadding - 1));
    matrixPanel->setGeometry(panel);
    return panel;
}

// The button panel under the matrix panel, and the three buttons on it,
// after all cells in the tab order. Returns the panel's place.
QRect PlaceButtons(QFrame* buttonPanel, const QRect& matrixPanel, QPushButton* const (&buttons)[3],
                   QLineEdit* lastCell)
{
    QRect buttonRow = kButtonPanel;
    buttonRow.moveTop(matrixPanel.bottom() + 1 + kPanelGap);
    buttonPanel->setGeometry(buttonRow);
    const int lefts[] = {16, 216, 416};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setGeometry(lefts[i], buttonRow.top() + kButtonTop, kButtonWidth, kButtonHeight);
        buttons[i]->setFont(ButtonFont());
    }
    if (lastCell) QWidget::setTabOrder(lastCell, buttons[0]);
    QWidget::setTabOrder(buttons[0], buttons[1]);
    QWidget::setTabOrder(buttons[1], buttons[2]);
    return buttonRow;
}

// Everything lies on one surface inside a scroll area, which shows its bars
// only when the matrix does not fit the dialog.
QScrollArea* NewScroller(QDialog* dialog)
{
    auto* scroller = new QScrollArea(dialog);
    scroller->setObjectName("scrMatrix");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    return scroller;
}

QFrame* NewPanel(QWidget* form, const QString& name, QFrame::Shadow shadow, const QRect& geometry)
{
    auto* panel = new QFrame(form);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setGeometry(geometry);
    return panel;
}

// The surface keeps the margins right of the panel and below the buttons
// that the dialog has for them; the dialog stays 800 x 600 and scrolls when
// the surface exceeds it.
void FitSurface(QDialog* dialog, QScrollArea* scroller, QWidget* form, const QRect& panel, const QRect& buttonRow)
{
    const QSize extent(std::max(kDialogWidth, panel.right() + 1 + (kDialogWidth - kMatrixPanel.right() - 1)),
                       std::max(kDialogHeight, buttonRow.bottom() + 1 + (kDialogHeight - kButtonPanel.bottom() - 1)));
    const bool horizontalBar = extent.width() > kDialogWidth;
    const bool verticalBar = extent.height() > kDialogHeight;
    dialog->setFixedSize(kDialogWidth, kDialogHeight);
    scroller->setGeometry(0, 0, kDialogWidth, kDialogHeight);
    scroller->setHorizontalScrollBarPolicy(horizontalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroller->horizontalScrollBar()->setSingleStep(kScrollStep);
    scroller->verticalScrollBar()->setSingleStep(kScrollStep);
    form->resize(extent);
    scroller->setWidget(form);
    scroller->horizontalScrollBar()->setValue(0);
    scroller->verticalScrollBar()->setValue(0);
}

void CentreOnScreen(QDialog* dialog, QWidget* owner)
{
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) dialog->move(screen->availableGeometry().center() - QPoint(kDialogWidth / 2, kDialogHeight / 2));
}

} // namespace

QLineEdit* MatrixCell(int column, int row)
{
    // The open dialog is the visible one: a closed dialog is released.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<tMatrixDialog*>(w); dialog && dialog->isVisible()) return dialog->Cell(column, row);
    return nullptr;
}

bool ShowMatrixDialog(tMatrixBuffer& buffer, int columns, int rows, const QString& caption, const QString& columnTitle,
                      const QString& rowTitle, QWidget* owner, bool lowerOnly, const QStringList& variableNames)
{
    const tMatrixShape shape{std::clamp(columns, 0, kMatrixBufferSize), std::clamp(rows, 0, kMatrixBufferSize),
                             lowerOnly};
    auto dialog = std::make_unique<tMatrixDialog>(owner, buffer, shape);
    dialog->setMaximumSize(kDialogWidth, kDialogHeight);
    const tVariableNames names(variableNames, std::max(shape.rows, shape.columns));

    QScrollArea* scroller = NewScroller(dialog.get());
    auto* form = new QWidget;
    form->setObjectName("frmMatrixSurface");
    QFrame* matrixPanel = NewPanel(form, "pnlMatrix", QFrame::Raised, kMatrixPanel);
    QFrame* buttonPanel = NewPanel(form, "pnlButtons", QFrame::Sunken, kButtonPanel);
    QPushButton* const buttons[3] = {new MatrixButton(form), new ClearMatrixButton(form),
                                     new ReturnMatrixButton(form)};
    dialog->setWindowTitle(caption);
    dialog->setObjectName("SqMatFrm");

    const tCellLayout layout = LayOutCells(matrixPanel, shape, names);
    const tCellChain cells = BuildCells(*dialog, form, layout, names);
    const int labelsBottom = BuildNumbersAndNames(matrixPanel, shape, layout, names);
    BuildTitles(matrixPanel, shape, layout, columnTitle, rowTitle, labelsBottom);
    const QRect panel = FitMatrixPanel(matrixPanel, shape, layout, labelsBottom);
    const QRect buttonRow = PlaceButtons(buttonPanel, panel, buttons, cells.last);
    FitSurface(dialog.get(), scroller, form, panel, buttonRow);

    // Only now that the buttons belong to the dialog can one be its default.
    buttons[0]->setDefault(true);
    // The dialog opens on the first cell that takes input, as if entered.
    if (cells.firstInput) FocusCell(cells.firstInput);
    CentreOnScreen(dialog.get(), owner);

    // Continue accepts; Return to Worksheet, Escape and the close box leave.
    return dialog->exec() == QDialog::Accepted;
}

MatrixButton::MatrixButton(QWidget* parent) : QPushButton(parent)
{
    setText("&Continue");
    setObjectName("CloseBtn");
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void MatrixButton::Click()
{
    tMatrixDialog& dialog = DialogOf(this);
    tMatrixBuffer& buffer = dialog.buffer;
    const tMatrixShape& shape = dialog.shape;
    for (int c = 1; c <= shape.columns; ++c) {
        for (int r = 1; r <= shape.rows; ++r) {
            if (shape.lowerOnly && r < c) continue;
            QLineEdit* cell = dialog.Cell(c, r);
            if (!cell) continue;
            CorrelationCell entered;
            entered.text = cell->text().toStdString();
            entered.seededText = cell->property(kSeededTextProperty).toString().toStdString();
            entered.seeded = buffer.at(c, r);
            entered.row = r;
            entered.column = c;
            entered.zeroKept = cell->property(kMarkProperty).toInt() != 0;
            const CellJudgement judgement = JudgeCorrelationCell(entered);
            if (judgement.verdict == CellVerdict::Refused) {
                ShowMessage(judgement.message);
                FocusCell(cell);
                return;
            }
            if (judgement.verdict == CellVerdict::AskAboutZero) {
                if (ShowMessage(judgement.message.type, judgement.message.text, MsgButtons::YesNo) == MsgResult::No) {
                    FocusCell(cell);
                    return;
                }
                cell->setProperty(kMarkProperty, 1);
            }
            const double value = judgement.value;
            buffer.at(c, r) = value;
            if (shape.lowerOnly) buffer.at(r, c) = value;
        }
    }
    CloseDialogOf(this, QDialog::Accepted);
}

ClearMatrixButton::ClearMatrixButton(QWidget* parent) : QPushButton(parent)
{
    setText("C&lear Data");
    setObjectName("ClearBtn");
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void ClearMatrixButton::Click()
{
    const Message question = ClearMatrixQuestion();
    if (ShowMessage(question.type, question.text, MsgButtons::YesNo) != MsgResult::Yes) return;
    tMatrixDialog& dialog = DialogOf(this);
    for (int c = 1; c <= dialog.shape.columns - 1; ++c) {
        for (int r = c + 1; r <= dialog.shape.columns; ++r) {
            if (QLineEdit* cell = dialog.Cell(c, r)) cell->setText(QString::fromStdString(CorrelationCellText(0.0)));
            dialog.buffer.at(c, r) = 0;
        }
    }
}

ReturnMatrixButton::ReturnMatrixButton(QWidget* parent) : QPushButton(parent)
{
    setText("&Return to Worksheet");
    setObjectName("ReturnBtn");
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void ReturnMatrixButton::Click()
{
    CloseDialogOf(this, QDialog::Rejected);
}

} // namespace tarnwick
