// The worksheet's grid: its cells' editors, its rows (those beyond its count
// kept), its size and place, and the moves of the focus through its cells.

#include "ui/worksheet.hpp"

#include "ui/paste_events.hpp"
#include "ui/worksheet_internals.hpp"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <cmath>

namespace tarnwick {

using namespace worksheet_internals;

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

void TfrmTemplate::ResetKeptRows()
{
    keptRows_.assign(kStoredRows, {});
    for (int r = 0; r < kStoredRows; ++r) keptRows_[static_cast<size_t>(r)][1] = DefaultRowName(r);
}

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

void TfrmTemplate::grdDataExit()
{
    nameWarnedRow_ = -1;
    SetCurrentCell(1, 0);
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

} // namespace tarnwick
