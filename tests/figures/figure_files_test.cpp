// The figure written as PNG, SVG and PDF, and the report as PDF pages: each
// file read back.

#include "figure_test_support.hpp"
#include "figures/figure_files.hpp"
#include "figures/report_document.hpp"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// Shared by most tests in this suite and const, so a test that needs other names copies it first.
// The effect size is negative and the interval two-sided, so the case lies below the centre and
// both limits are set.
const CaseFigureData kBelow = MadeUpFigure(-1.649, -2.281, -0.854, LimitKind::TwoSided);

TEST(FigureFiles, PngIsA300DpiGreyImageOfTheFigure)
{
    QTemporaryDir dir;
    // The upper-case ending checks that the format is chosen without regard to case.
    const QString path = dir.filePath(QStringLiteral("Figure.PNG"));
    QString error;
    ASSERT_TRUE(WriteFigureFile(kBelow, path, error)) << error.toStdString();
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    const QSizeF size = FigureSizeForWidth(kDefaultFigureWidthMm);
    // Units become points, then inches at 72 points each, then dots at 300 per inch. A part of a
    // dot still needs a whole pixel, hence the rounding up: a width of 160 mm would be 1889.8 dots
    // and so 1890 pixels.
    EXPECT_EQ(image.width(), static_cast<int>(std::ceil(size.width() / kUnitsPerPoint / 72 * 300)));
    EXPECT_EQ(image.height(), static_cast<int>(std::ceil(size.height() / kUnitsPerPoint / 72 * 300)));
    // PNG stores whole dots per metre, and 300 dpi is 11811.02 of them, so the value read back
    // cannot be exactly 300.
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300, 0.5);

    // Greys only, so it prints the same in black and white; white paper,
    // black lines and text, and the grey of the shaded tail and the bars.
    int black = 0, grey = 0;
    // Every third pixel of every third row is read, about a ninth of the image, so the thresholds
    // below count samples: 1,000 stands for about 9,000 pixels.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            const QRgb p = image.pixel(x, y);
            // An ASSERT ends the test at the first coloured pixel instead of reporting thousands.
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
            black += qRed(p) < 60;
            grey += qRed(p) > 150 && qRed(p) < 200;
        }
    EXPECT_GT(black, 1000);
    EXPECT_GT(grey, 10000);
}

TEST(FigureFiles, SvgHoldsTheTextsAndRendersAtTheFiguresSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("figure.svg"));
    QString error;
    ASSERT_TRUE(WriteFigureFile(kBelow, path, error)) << error.toStdString();
    QSvgRenderer renderer(path);
    ASSERT_TRUE(renderer.isValid());
    const QSizeF size = FigureSizeForWidth(kDefaultFigureWidthMm);
    // The tolerance of one unit leaves room for a view box rounded to whole units.
    EXPECT_NEAR(renderer.viewBoxF().width(), size.width(), 1);
    EXPECT_NEAR(renderer.viewBoxF().height(), size.height(), 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(file.readAll());
    // Each text must stand in the file as one unbroken string, so this fails if letters are drawn
    // as outlines or a title is split between elements. The file holds markup characters escaped,
    // so the wanted text is escaped too.
    for (const std::string& text : {LeftPanelTitle(), RightPanelTitle(), EffectSizeText(kBelow)})
        EXPECT_TRUE(svg.contains(QString::fromStdString(text).toHtmlEscaped())) << text;
}

// Names are the user's (a CSV file's headers): whatever they hold, the SVG
// stays well-formed XML and shows them as written.
TEST(FigureFiles, SvgStaysWellFormedWhateverTheNames)
{
    CaseFigureData f = kBelow;
    // Written raw, this name would end the description early and open a stray element. Its "&amp;"
    // must itself be escaped again, or it would read back as a bare "&".
    f.names[0] = "recall </desc><b>&amp; \"x\" 'y'";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("figure.svg"));
    QString error;
    ASSERT_TRUE(WriteFigureFile(f, path, error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString desc;
    // The loop also ends at malformed XML, because atEnd() turns true on an error; hasError()
    // below tells the two endings apart.
    while (!xml.atEnd()) {
        xml.readNext();
        // readElementText() raises an error on a child element by default, so an unescaped <b> in
        // the name would be caught here too.
        if (xml.isStartElement() && xml.name() == QLatin1String("desc")) desc = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    EXPECT_TRUE(desc.startsWith(QStringLiteral("Y1: recall </desc><b>&amp; \"x\" 'y'; Y2: Naming"))) << desc.toStdString();
}

TEST(FigureFiles, PdfIsOnePageWithTheFiguresTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("figure.pdf"));
    QString error;
    ASSERT_TRUE(WriteFigureFile(kBelow, path, error)) << error.toStdString();
    bool ok = false;
    // With -layout, pdftotext pads columns with blanks and breaks lines; simplified() reduces each
    // such run to one blank, so the searches don't depend on spacing.
    const QString text = PdfTextLines(path, &ok).join(QLatin1Char(' ')).simplified();
    ASSERT_TRUE(ok) << "pdftotext (poppler-utils) could not read " << path.toStdString();
    EXPECT_EQ(PdfPageCount(path), 1);
    EXPECT_TRUE(text.contains(QString::fromStdString(LeftPanelTitle()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Z-DCCC -1.649 (solid)"))) << text.toStdString();
}

TEST(FigureFiles, RefusesAnUnknownExtensionAndAFolderThatIsNotThere)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(WriteFigureFile(kBelow, dir.filePath(QStringLiteral("figure.jpg")), error));
    EXPECT_EQ(error, QStringLiteral("the name must end in .png, .svg or .pdf"));
    // A refused name must not leave even an empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("figure.jpg"))));
    // Cleared so that the text checked below can only come from the second call.
    error.clear();
    EXPECT_FALSE(WriteFigureFile(kBelow, dir.filePath(QStringLiteral("missing/figure.png")), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(FigureFiles, AFailedWriteLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("figure.png"));
    QString error;
    ASSERT_TRUE(WriteFigureFile(kBelow, path, error));
    // Without write permission the folder takes no new or renamed entries; read and execute
    // permission still let the old file be opened.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool refused = !WriteFigureFile(MadeUpFigure(2.0, 1.0, 3.0, LimitKind::TwoSided), path, error);
    // Restored before any check or skip can leave the test, since the temporary folder must be
    // writable for its contents to be deleted.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!refused) GTEST_SKIP() << "this user can write in a read-only folder (root)";
    // Decoding the image shows that the file is neither gone nor cut short; its pixels are not
    // compared with the first figure.
    EXPECT_FALSE(QImage(path).isNull());
}

// The report's text as pages: every line as it stands, each figure after
// its report, and a new page where one is full.
TEST(ReportPdf, HoldsEveryLineAndEachFigureAfterItsReport)
{
    QStringList first, second;
    // The parentheses matter because they delimit strings inside a PDF, and the leading blank is
    // the margin that find() takes off again.
    for (int i = 0; i < 70; ++i) first << QStringLiteral(" Report one, line %1: Effect size (Z-DCCC) = -1.649").arg(i);
    for (int i = 0; i < 5; ++i) second << QStringLiteral(" Report two, line %1 = 100%").arg(i);
    std::vector<ReportPiece> pieces{{first.join(QLatin1Char('\n')) + QLatin1Char('\n'), kBelow},
                                    {second.join(QLatin1Char('\n')) + QLatin1Char('\n'),
                                     MadeUpFigure(2.412, 1.503, 3.377, LimitKind::TwoSided)}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.pdf"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The page count expected below depends on this size, which sets how many lines fill a page.
    font.setPointSize(8);
    QString error;
    ASSERT_TRUE(WriteReportPdf(path, pieces, font, QStringLiteral("Results"), error)) << error.toStdString();

    bool ok = false;
    const QStringList lines = PdfTextLines(path, &ok);
    ASSERT_TRUE(ok) << "pdftotext (poppler-utils) could not read the PDF";
    // 70 lines leave too little of the first page for the first figure.
    EXPECT_EQ(PdfPageCount(path), 2);
    // Every report line, whole, in order (pdftotext drops the margin that
    // all lines share: here the leading blank); the first figure between
    // the reports, the second after them.
    qsizetype at = 0;
    // The search starts at the line after the last match and never goes back, so a run of
    // successful calls also proves the order. A failed search leaves the position where it was.
    auto find = [&](const QString& wanted) {
        for (qsizetype i = at; i < lines.size(); ++i)
            if (lines[i] == wanted.mid(1)) {
                at = i + 1;
                return true;
            }
        return false;
    };
    // Matches part of a line, because -layout can put texts that stand side by side in the figure
    // on one line.
    auto findContaining = [&](const QString& wanted) {
        for (qsizetype i = at; i < lines.size(); ++i)
            if (lines[i].contains(wanted)) {
                at = i + 1;
                return true;
            }
        return false;
    };
    for (const QString& line : first) ASSERT_TRUE(find(line)) << line.toStdString();
    // The position is now past the first report's last line, so this match must follow it, and the
    // second report's lines must in turn follow this match.
    EXPECT_TRUE(findContaining(QStringLiteral("Z-DCCC -1.649 (solid)")));
    for (const QString& line : second) ASSERT_TRUE(find(line)) << line.toStdString();
    EXPECT_TRUE(findContaining(QStringLiteral("Z-DCCC 2.412 (solid)")));
}

} // namespace
