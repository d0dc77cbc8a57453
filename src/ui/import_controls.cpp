/*
 * Builds a modal form of combo boxes over a table's header, runs it and turns the selections into
 * column names. Entries carry their column's index in the header as item data, or -1 for no
 * column, and the boxes are compared by that number. Presets are selected first and the greying is
 * computed once; after that a change in one box recomputes it for all of them.
 */
#include "ui/import_controls.hpp"

#include "analysis/column_suggestion.hpp"
#include "analysis/import_texts.hpp"
#include "analysis/imported_cell_text.hpp"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <vector>

namespace tarnwick {

namespace {

const QString kNone = QString::fromUtf8(kNoColumnChoice);

// An optional box has the no-column entry at position 0, which shifts the columns by one: preset 2
// selects entry 3 there but entry 2 in a required box. A negative preset selects entry 0, which is
// no column in an optional box and the first column in a required one.
QComboBox* ColumnBox(QWidget* parent, const CsvTable& table, bool optional, int preset, const QString& name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    if (optional) box->addItem(kNone, -1);
    for (size_t i = 0; i < table.header.size(); ++i)
        box->addItem(QString::fromStdString(table.header[i]), static_cast<int>(i));
    const int offset = optional ? 1 : 0;
    box->setCurrentIndex(preset >= 0 ? preset + offset : 0);
    return box;
}

// A column chosen in one box is not offered in the others: its entry there
// is greyed out and passed over by the arrow keys.
void OfferEachColumnOnce(const std::vector<QComboBox*>& boxes)
{
    for (QComboBox* box : boxes) {
        auto* model = qobject_cast<QStandardItemModel*>(box->model());
        for (int item = 0; item < box->count(); ++item) {
            // The -1 of the no-column entry is never greyed, so several covariates can be left
            // unset; a box's own choice stays enabled because only the other boxes are compared
            // with it.
            const int column = box->itemData(item).toInt();
            bool elsewhere = false;
            for (QComboBox* other : boxes)
                if (other != box && column >= 0 && other->currentData().toInt() == column) elsewhere = true;
            model->item(item)->setEnabled(!elsewhere);
        }
    }
}

} // namespace

std::optional<ControlColumns> ChooseControlColumns(QWidget* parent, const CsvTable& table, const QString& fileName)
{
    QDialog dialog(parent);
    dialog.setObjectName("dlgImportControls");
    dialog.setWindowTitle(kImportTitle);
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(QString::fromStdString(ImportIntro(fileName.toStdString(), table.rows.size())), &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    // Must hold at least kMaxCovariates + 2 entries: Y1 at 0, Y2 at 1 and covariate i at i + 1.
    const std::vector<int> presets = ImportPresets(table);
    QComboBox* y1 = ColumnBox(&dialog, table, false, presets[0], "cboY1");
    QComboBox* y2 = ColumnBox(&dialog, table, false, presets[1], "cboY2");
    form->addRow(QString::fromStdString(ImportChoiceLabel(0)), y1);
    form->addRow(QString::fromStdString(ImportChoiceLabel(1)), y2);
    std::vector<QComboBox*> boxes = {y1, y2};
    for (int i = 1; i <= kMaxCovariates; ++i) {
        QComboBox* box = ColumnBox(&dialog, table, true, presets[static_cast<size_t>(i + 1)],
                                   QString("cboCovariate%1").arg(i));
        form->addRow(QString::fromStdString(ImportChoiceLabel(i + 1)), box);
        boxes.push_back(box);
    }
    OfferEachColumnOnce(boxes);
    for (QComboBox* box : boxes)
        QObject::connect(box, &QComboBox::currentIndexChanged, &dialog, [boxes] { OfferEachColumnOnce(boxes); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setObjectName("buttons");
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    ControlColumns columns;
    columns.y1 = y1->currentText().toStdString();
    columns.y2 = y2->currentText().toStdString();
    // Boxes 0 and 1 are Y1 and Y2. A covariate box left at entry 0 adds nothing, so choosing only
    // the second covariate gives a list of one name.
    for (size_t i = 2; i < boxes.size(); ++i)
        if (boxes[i]->currentIndex() > 0) columns.covariates.push_back(boxes[i]->currentText().toStdString());
    return columns;
}

} // namespace tarnwick
