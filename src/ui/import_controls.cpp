#include "import_controls.hpp"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

namespace {

const QString kNone = QStringLiteral("(none)");

QComboBox* ColumnBox(QWidget* parent, const CsvTable& table, bool optional, int preset, const QString& name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    if (optional) box->addItem(kNone);
    for (const std::string& header : table.header) box->addItem(QString::fromStdString(header));
    const int offset = optional ? 1 : 0;
    box->setCurrentIndex(preset >= 0 && preset < static_cast<int>(table.header.size()) ? preset + offset : 0);
    return box;
}

} // namespace

std::optional<ControlColumns> ChooseControlColumns(QWidget* parent, const CsvTable& table, const QString& fileName)
{
    QDialog dialog(parent);
    dialog.setObjectName("dlgImportControls");
    dialog.setWindowTitle("Import Controls");
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(QString("Columns of %1 for each variable (%2 rows):")
                                 .arg(fileName)
                                 .arg(table.rows.size()),
                             &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QComboBox* y1 = ColumnBox(&dialog, table, false, 0, "cboY1");
    QComboBox* y2 = ColumnBox(&dialog, table, false, 1, "cboY2");
    // Mnemonics of their own: the covariates take the digits.
    form->addRow("&First task (Y1):", y1);
    form->addRow("&Second task (Y2):", y2);
    std::vector<QComboBox*> covariates;
    for (int i = 1; i <= kMaxImportedCovariates; ++i) {
        QComboBox* box = ColumnBox(&dialog, table, true, 1 + i, QString("cboCovariate%1").arg(i));
        form->addRow(QString("Covariate &%1:").arg(i), box);
        covariates.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setObjectName("buttons");
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    ControlColumns columns;
    columns.y1 = y1->currentText().toStdString();
    columns.y2 = y2->currentText().toStdString();
    for (QComboBox* box : covariates)
        if (box->currentIndex() > 0) columns.covariates.push_back(box->currentText().toStdString());
    return columns;
}

QString ImportedCellText(double value)
{
    for (int decimals = 4; decimals >= 0; --decimals) {
        QString text = QString::number(value, 'f', decimals);
        if (text.size() > 6) continue;
        if (text.contains('.')) {
            while (text.endsWith('0')) text.chop(1);
            if (text.endsWith('.')) text.chop(1);
        }
        return text == "-0" ? QStringLiteral("0") : text;
    }
    return QString::number(value, 'f', 0);
}
