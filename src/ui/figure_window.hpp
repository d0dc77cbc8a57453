#pragma once
// The figure of each analysis in the viewer: one shown at a time, chosen
// from a list, saved as PNG, SVG or PDF, or printed.

#include "figures/figure_data.hpp"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;

namespace tarnwick {

class FigureWindow : public QDialog {
    Q_OBJECT
public:
    // Shows the last of `figures` first.
    FigureWindow(std::vector<CaseFigureData> figures, QWidget* parent = nullptr);

    int Current() const;

    // Chooses the file for Save Figure: an empty text when cancelled. By
    // default a file-save dialog offering PNG, SVG and PDF.
    std::function<QString(QWidget* parent, const QString& initialName)> chooseFigureFile;

public slots:
    void cmdSaveFigureClick();
    void cmdPrintFigureClick();

private:
    std::vector<CaseFigureData> figures_;
    QComboBox* cboAnalysis_;
    QComboBox* cboWidth_;
    QWidget* view_;
    QString lastName_;
};

} // namespace tarnwick
