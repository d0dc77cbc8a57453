/*
 * Shows one figure of a list at a time and saves or prints the one shown. The analysis box and the
 * width box hold the whole state of the choice: the view reads them afresh at each paint, and the
 * save command reads them when clicked. A change in either box only schedules a repaint. The
 * window works on its own list of figures, handed over when it is built.
 */
#include "ui/figure_window.hpp"

#include "figures/figure_files.hpp"
#include "figures/figure_painter.hpp"
#include "ui/default_printer.hpp"
#include "ui/save_file_dialog.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int kViewWidth = 900;

// Indexed by the width box's row, so the order must match the items added to cboWidth_: row 0 is
// 160 mm, row 1 is 80 mm.
constexpr double kWidthsMm[] = {160, 80}; // a page, a journal column

// Draws the chosen figure, laid out for the chosen width, as large as the
// widget holds it.
class FigureView : public QWidget {
public:
    // Keeps references, not copies: the list and both boxes must exist before the view is built
    // and stay in place as long as it paints.
    FigureView(const std::vector<CaseFigureData>& figures, const QComboBox& chooser, const QComboBox& width,
               QWidget* parent)
        : QWidget(parent), figures_(figures), chooser_(chooser), width_(width)
    {
        const QSizeF size = FigureSizeForWidth(kDefaultFigureWidthMm);
        // The height follows the proportions of the default width's figure; paintEvent fits
        // figures of other proportions inside it.
        setFixedSize(kViewWidth, static_cast<int>(kViewWidth * size.height() / size.width()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const int i = chooser_.currentIndex();
        // A combo box without items has the index -1, so an empty list paints nothing.
        if (i < 0 || i >= static_cast<int>(figures_.size())) return;
        const double widthMm = kWidthsMm[std::clamp(width_.currentIndex(), 0, 1)];
        const QSizeF size = FigureSizeForWidth(widthMm);
        // The smaller ratio keeps the whole figure visible. A size of 160 by 100 in a view of 900
        // by 500 gives min(5.625, 5) = 5, so it is drawn 800 by 500 with 50 left free on each
        // side.
        const double scale = std::min(width() / size.width(), height() / size.height());
        const QRectF target((width() - size.width() * scale) / 2, 0, size.width() * scale, size.height() * scale);
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        DrawFigure(painter, figures_[static_cast<size_t>(i)], target, widthMm);
    }

private:
    const std::vector<CaseFigureData>& figures_;
    const QComboBox& chooser_;
    const QComboBox& width_;
};

QString AnalysisLabel(const CaseFigureData& f, size_t index)
{
    // Both names go in with a single arg call, so a percent marker inside the first name is not
    // replaced by the second. The number counts from 1: index 0 reads "Analysis 1".
    QString label = QStringLiteral("Analysis %1: %2 and %3").arg(index + 1).arg(
        QString::fromStdString(f.names[0]), QString::fromStdString(f.names[1]));
    if (!f.caseId.empty()) label += QStringLiteral(" (case %1)").arg(QString::fromStdString(f.caseId));
    return label;
}

QString ChooseFigureFileWithDialog(QWidget* parent, const QString& initialName)
{
    return ChooseFileToSave(parent, initialName, "FigureSaveDialog",
                            {{QStringLiteral("PNG image (*.png)"), QStringLiteral("png")},
                             {QStringLiteral("SVG image (*.svg)"), QStringLiteral("svg")},
                             {QStringLiteral("PDF document (*.pdf)"), QStringLiteral("pdf")}});
}

} // namespace

FigureWindow::FigureWindow(std::vector<CaseFigureData> figures, QWidget* parent)
    : QDialog(parent), figures_(std::move(figures)), lastName_(QStringLiteral("figure.png"))
{
    setObjectName(QStringLiteral("dlgFigure"));
    setWindowTitle(QStringLiteral("Figure"));

    auto* label = new QLabel(QStringLiteral("&Analysis:"), this);
    cboAnalysis_ = new QComboBox(this);
    cboAnalysis_->setObjectName(QStringLiteral("cboAnalysis"));
    label->setBuddy(cboAnalysis_);
    for (size_t i = 0; i < figures_.size(); ++i) cboAnalysis_->addItem(AnalysisLabel(figures_[i], i));
    // Opens on the last figure of the list. An empty list gives -1, which means no selection.
    cboAnalysis_->setCurrentIndex(static_cast<int>(figures_.size()) - 1);
    auto* widthLabel = new QLabel(QStringLiteral("&Width:"), this);
    cboWidth_ = new QComboBox(this);
    cboWidth_->setObjectName(QStringLiteral("cboWidth"));
    cboWidth_->addItems({QStringLiteral("Page (16 cm)"), QStringLiteral("Column (8 cm)")});
    widthLabel->setBuddy(cboWidth_);
    view_ = new FigureView(figures_, *cboAnalysis_, *cboWidth_, this);
    view_->setObjectName(QStringLiteral("figureView"));
    // update() is overloaded, so qOverload picks the version without arguments; the new index is
    // not needed, as the view asks the box itself.
    connect(cboAnalysis_, &QComboBox::currentIndexChanged, view_, qOverload<>(&QWidget::update));
    connect(cboWidth_, &QComboBox::currentIndexChanged, view_, qOverload<>(&QWidget::update));

    auto* save = new QPushButton(QStringLiteral("&Save Figure..."), this);
    save->setObjectName(QStringLiteral("cmdSaveFigure"));
    auto* print = new QPushButton(QStringLiteral("&Print Figure"), this);
    print->setObjectName(QStringLiteral("cmdPrintFigure"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdCloseFigure"));
    // With autoDefault on, a focused Save or Print button would take Enter; with it off, Enter on
    // them goes to the default button, Close.
    for (QPushButton* b : {save, print, close}) b->setAutoDefault(false);
    close->setDefault(true);
    connect(save, &QPushButton::clicked, this, &FigureWindow::cmdSaveFigureClick);
    connect(print, &QPushButton::clicked, this, &FigureWindow::cmdPrintFigureClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* chooser = new QHBoxLayout;
    chooser->addWidget(label);
    chooser->addWidget(cboAnalysis_, 1);
    chooser->addWidget(widthLabel);
    chooser->addWidget(cboWidth_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(chooser);
    layout->addWidget(view_);
    layout->addLayout(buttons);
    // The window keeps the size its contents ask for, and the user cannot resize it around the
    // fixed-size view.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    chooseFigureFile = ChooseFigureFileWithDialog;
}

// Also the index into figures_, because the constructor adds the box's items in the list's order.
int FigureWindow::Current() const
{
    return cboAnalysis_->currentIndex();
}

void FigureWindow::cmdSaveFigureClick()
{
    if (!chooseFigureFile) return;
    const QString fileName = chooseFigureFile(this, lastName_);
    if (fileName.isEmpty()) return;
    // Remembered before writing, so the next save proposes this name even if the write fails; a
    // cancelled choice has returned above and leaves the old name.
    lastName_ = fileName;
    QString cause;
    const double widthMm = kWidthsMm[std::clamp(cboWidth_->currentIndex(), 0, 1)];
    if (!WriteFigureFile(figures_[static_cast<size_t>(Current())], fileName, cause, widthMm))
        ReportSaveFailure(QStringLiteral("the figure"), fileName, cause);
}

void FigureWindow::cmdPrintFigureClick()
{
    // The piece's text is empty, so the job holds the figure alone, and it is named after the
    // window's title.
    PrintOnDefaultPrinter({ReportPiece{QString(), figures_[static_cast<size_t>(Current())]}}, font(),
                          windowTitle());
}

} // namespace tarnwick
