#include "Metrics_Papers.hpp"

#include "fonts.hpp"
#include "messages.hpp"
#include "readers.hpp"
#include "report_lines.hpp"

#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

tMatrixBuffer* MatrixBuffer = nullptr;
int MatrixColumns = 0;
int MatrixRows = 0;
bool MatrixLowerOnly = true;
bool MatrixDialogCancelled = false;

namespace {

constexpr int kDialogWidth = 800;
constexpr int kDialogHeight = 600;
constexpr int kCellWidth = 37;
constexpr int kCellHeight = 16;
constexpr int kScrollStep = 4;
constexpr int kEditTextMargin = 2; // a line edit's own space either side of its text
constexpr int kSmallestCellFont = 8;
constexpr const char* kMarkProperty = "tag";

// The cells of the open dialog, [column - 1][row - 1]; null where none.
QLineEdit* MatrixCells[kMatrixBufferSize][kMatrixBufferSize] = {};

void ForgetCells()
{
    for (auto& column : MatrixCells) std::fill(std::begin(column), std::end(column), nullptr);
}

bool OffDiagonal(int c, int r) { return c != r; }

// Gives the cell the focus with its text selected, so the user sees which
// entry to correct.
void FocusCell(QLineEdit* cell)
{
    cell->setFocus(Qt::OtherFocusReason);
    cell->selectAll();
}

// The dialog can only be left with its buttons: no close box, and neither
// Escape nor the window manager's close request ends it. Enter in a cell does
// nothing (it does not press "Continue"); on a focused button it presses it.
class tMatrixDialog final : public QDialog {
public:
    explicit tMatrixDialog(QWidget* owner)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
    }

    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && qobject_cast<QLineEdit*>(focusWidget())) return;
        QDialog::keyPressEvent(event);
    }
};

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

// The cells are small: their font is the largest one, condensed if need be,
// in which the widest entry ("-0.000") shows whole, so that a minus sign is
// never scrolled out of sight.
QFont CellFont(const QLineEdit* cell)
{
    const int frame = cell->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, cell);
    const int room = kCellWidth - 2 * frame - 2 * kEditTextMargin - 1; // 1 for the cursor
    QFont font = cell->font();
    const int defaultSize = QFontInfo(font).pixelSize();
    for (int size = defaultSize; size >= kSmallestCellFont; --size) {
        for (int stretch : {QFont::Unstretched, QFont::SemiCondensed, QFont::Condensed}) {
            font.setPixelSize(size);
            font.setStretch(stretch);
            if (QFontMetrics(font).horizontalAdvance("-0.000") <= room) return font;
        }
    }
    return font;
}

QFont ButtonFont()
{
    QFont font = SystemBoldFont();
    font.setPointSize(10);
    return font;
}

} // namespace

QLineEdit* MatrixCell(int column, int row)
{
    if (column < 1 || column > kMatrixBufferSize || row < 1 || row > kMatrixBufferSize) return nullptr;
    return MatrixCells[column - 1][row - 1];
}

void ShowMatrixDialog(tMatrixBuffer*& buffer, int columns, int rows, const QString& caption,
                      const QString& columnTitle, const QString& rowTitle, QWidget* owner, bool lowerOnly)
{
    auto dialog = std::make_unique<tMatrixDialog>(owner);
    dialog->setMaximumSize(kDialogWidth, kDialogHeight);

    MatrixDialogCancelled = false;
    MatrixLowerOnly = lowerOnly;
    MatrixBuffer = buffer;
    MatrixColumns = std::clamp(columns, 0, kMatrixBufferSize);
    MatrixRows = std::clamp(rows, 0, kMatrixBufferSize);
    ForgetCells();

    // Everything lies on one surface inside a scroll area, which shows its
    // bars only when the matrix does not fit the dialog.
    auto* scroller = new QScrollArea(dialog.get());
    scroller->setObjectName("scrMatrix");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    auto* form = new QWidget;
    form->setObjectName("frmMatrixSurface");

    auto* matrixPanel = new QFrame(form);
    matrixPanel->setObjectName("pnlMatrix");
    matrixPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    matrixPanel->setGeometry(7, 5, 780, 483);
    auto* buttonPanel = new QFrame(form);
    buttonPanel->setObjectName("pnlButtons");
    buttonPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    buttonPanel->setGeometry(7, 500, 780, 49);

    auto* continueButton = new MatrixButton(form);
    auto* clearButton = new ClearMatrixButton(form);
    auto* returnButton = new ReturnMatrixButton(form);

    dialog->setWindowTitle(caption);

    // The size the matrix asks for; the dialog itself stays 800 x 600, and
    // the scroll bars appear only where the matrix exceeds it.
    const int wantedWidth = MatrixColumns * kCellWidth + 54;
    const bool horizontalBar = wantedWidth > kDialogWidth;
    const int wantedHeight = (MatrixRows + 3) * kCellHeight + 50 + continueButton->height();
    const bool verticalBar = wantedHeight > kDialogHeight;
    dialog->setFixedSize(kDialogWidth, kDialogHeight);
    scroller->setGeometry(0, 0, kDialogWidth, kDialogHeight);
    scroller->setHorizontalScrollBarPolicy(horizontalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroller->horizontalScrollBar()->setSingleStep(kScrollStep);
    scroller->verticalScrollBar()->setSingleStep(kScrollStep);

    dialog->setObjectName("SqMatFrm");

    std::optional<QFont> cellFont;
    QLineEdit* firstInput = nullptr;
    QLineEdit* lastCell = nullptr;
    for (int r = 1; r <= MatrixRows; ++r) {
        for (int c = 1; c <= MatrixColumns; ++c) {
            if (MatrixLowerOnly && c > r) continue;
            auto* cell = new QLineEdit(form);
            if (!cellFont) cellFont = CellFont(cell);
            cell->setFont(*cellFont);
            cell->setGeometry((c - 1) * kCellWidth + 33, (r - 1) * kCellHeight + 50, kCellWidth, kCellHeight);
            cell->setObjectName(QString("mat%1x%2").arg(c).arg(r));
            cell->setText(QString::fromStdString(Format("%5.3f", buffer->at(c, r))));
            cell->setMaxLength(6);
            cell->setProperty(kMarkProperty, 0);
            if (!OffDiagonal(c, r)) {
                QPalette palette = cell->palette();
                palette.setColor(QPalette::Text, Qt::blue);
                cell->setPalette(palette);
                cell->setReadOnly(true);
                cell->setFocusPolicy(Qt::NoFocus);
            } else if (!firstInput) {
                firstInput = cell;
            }
            MatrixCells[c - 1][r - 1] = cell;
            lastCell = cell;
        }
    }

    QPushButton* const buttons[] = {continueButton, clearButton, returnButton};
    const int lefts[] = {16, 216, 416};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setGeometry(lefts[i], 506, 161, 37);
        buttons[i]->setFont(ButtonFont());
    }
    // The buttons come after all cells in the tab order.
    if (lastCell) QWidget::setTabOrder(lastCell, continueButton);
    QWidget::setTabOrder(continueButton, clearButton);
    QWidget::setTabOrder(clearButton, returnButton);

    for (int c = 1; c <= MatrixColumns; ++c) {
        QLabel* label = PanelLabel(matrixPanel, QString("lblColumn%1").arg(c), QString::fromStdString(Format("%d", c)));
        label->setGeometry((c - 1) * kCellWidth + 44, MatrixRows * kCellHeight + 60, 15, kCellHeight);
    }
    for (int r = MatrixRows; r >= 1; --r) {
        QLabel* label = PanelLabel(matrixPanel, QString("lblRow%1").arg(r), QString::fromStdString(Format("%d", r)));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(7, (r - 1) * kCellHeight + 50, 15, kCellHeight);
    }

    QLabel* matrixTitle = PanelLabel(matrixPanel, "lblMatrixTitle", "Matrix title");
    const int matrixTitleWidth = NaturalWidth(matrixTitle);
    matrixTitle->setGeometry(matrixPanel->width() / 2 - matrixTitleWidth / 2, 10, matrixTitleWidth, kCellHeight);
    matrixTitle->hide();

    QLabel* columnLabel = PanelLabel(matrixPanel, "lblColumnTitle", columnTitle);
    const int columnLabelWidth = NaturalWidth(columnLabel);
    columnLabel->setGeometry((MatrixColumns * kCellWidth) / 2 + 44 - columnLabelWidth / 2,
                             (MatrixRows + 2) * kCellHeight + 30, columnLabelWidth, kCellHeight);
    columnLabel->hide();

    for (int k = 1; k <= rowTitle.size(); ++k) {
        QLabel* label = PanelLabel(matrixPanel, QString("lblRowTitle%1").arg(k), rowTitle.mid(k - 1, 1));
        label->setGeometry(10, (k - 1) * kCellHeight + 36, 9, kCellHeight);
    }

    // The surface covers the dialog and, where the matrix is larger, every
    // cell and the scrolling range the matrix asks for.
    QRect extent = form->childrenRect().united(QRect(0, 0, kDialogWidth, kDialogHeight));
    if (horizontalBar) extent.setWidth(std::max(extent.width(), MatrixColumns * kCellWidth + 24));
    else extent.setWidth(kDialogWidth);
    if (verticalBar) extent.setHeight(std::max(extent.height(), (MatrixRows + 2) * kCellHeight));
    else extent.setHeight(kDialogHeight);
    form->resize(extent.size());
    scroller->setWidget(form);
    scroller->horizontalScrollBar()->setValue(0);
    scroller->verticalScrollBar()->setValue(0);

    // The dialog opens on the first cell that takes input.
    if (firstInput) firstInput->setFocus(Qt::OtherFocusReason);

    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) dialog->move(screen->availableGeometry().center() - QPoint(kDialogWidth / 2, kDialogHeight / 2));

    dialog->exec();
    ForgetCells();
    MatrixBuffer = nullptr; // the caller releases its buffer after reading it
}

MatrixButton::MatrixButton(QWidget* parent) : QPushButton(parent)
{
    setText("Continue");
    setObjectName("CloseBtn");
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void MatrixButton::Click()
{
    tMatrixBuffer& buffer = *MatrixBuffer;
    for (int c = 1; c <= MatrixColumns; ++c) {
        for (int r = 1; r <= MatrixRows; ++r) {
            if (MatrixLowerOnly && r < c) continue;
            QLineEdit* cell = MatrixCell(c, r);
            if (!cell) continue;
            const std::string text = cell->text().toStdString();
            const long double value = ParseNumericText(text);
            if (InputError) {
                FocusCell(cell);
                return;
            }
            if ((OffDiagonal(c, r) && value >= 1) || value <= -1) {
                ShowMessage(MsgType::Information,
                            "Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values");
                FocusCell(cell);
                return;
            }
            // A cell shows its seeded zero with the locale's decimal separator.
            const bool defaultZero = text == "0.000" || text == Format("%5.3f", 0.0);
            if (OffDiagonal(c, r) && defaultZero && cell->property(kMarkProperty).toInt() == 0) {
                const std::string question = "Do you want continue with cell (" + std::to_string(r) + "," +
                                             std::to_string(c) + ") set to the default value of '0.000'?";
                if (ShowMessage(MsgType::Confirm, question, MsgButtons::YesNo) == MsgResult::No) {
                    FocusCell(cell);
                    return;
                }
                cell->setProperty(kMarkProperty, 1);
            }
            buffer.at(c, r) = static_cast<double>(value);
            if (MatrixLowerOnly) buffer.at(r, c) = static_cast<double>(value);
        }
    }
    CloseDialogOf(this, QDialog::Accepted);
}

ClearMatrixButton::ClearMatrixButton(QWidget* parent) : QPushButton(parent)
{
    setText("Clear Data");
    setObjectName("ClearBtn");
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void ClearMatrixButton::Click()
{
    if (ShowMessage(MsgType::Confirm, "Clear data from matrix ?", MsgButtons::YesNo) != MsgResult::Yes) return;
    for (int c = 1; c <= MatrixColumns - 1; ++c) {
        for (int r = c + 1; r <= MatrixColumns; ++r) {
            if (QLineEdit* cell = MatrixCell(c, r)) cell->setText("0.000");
            MatrixBuffer->at(c, r) = 0;
        }
    }
}

ReturnMatrixButton::ReturnMatrixButton(QWidget* parent) : QPushButton(parent)
{
    setText("Return to Worksheet");
    setObjectName("ReturnBtn");
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void ReturnMatrixButton::Click()
{
    MatrixDialogCancelled = true;
    CloseDialogOf(this, QDialog::Rejected);
}
