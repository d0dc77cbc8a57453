// What leaves the results viewer with its figures: the figure window, Save as
// PDF, and printing through a real CUPS daemon (tools/print-server.sh, which
// CTest starts around these tests) to its default queue.

#include "analysis/report.hpp"
#include "figure_test_support.hpp"
#include "fixture_inputs.hpp"
#include "message_recorder.hpp"
#include "ui/TemplateResults.hpp"
#include "ui/figure_window.hpp"
#include "ui_helpers.hpp"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarnwick;

namespace {

// A real analysis's report and figure.
struct Analysis {
    // The report's text lines as WriteReport produced them. Their count is used later to find
    // where this report ends inside a viewer that holds two.
    ReportLines lines;
    CaseFigureData figure;
};

// Runs example1.txt through the engine with the given prior and limit, then builds the report and
// the figure from the same request and results, so the two agree on their numbers.
Analysis RunExample(PriorKind prior, LimitKind limit)
{
    MessageRecorder recorder;
    const AnalysisRequest request = ReadFixtureRequest(FixturePath("example1.txt"), prior, limit);
    EngineControl control;
    TrialHistogram histogram;
    // The bin count is set before the run, and control keeps only the address of this local, so
    // the histogram must stay in scope until RunAnalysis returns.
    histogram.bins = kTrialHistogramBins;
    control.histogram = &histogram;
    ReportLines memo;
    const auto results = RunAnalysis(request, memo, false, &control);
    EXPECT_TRUE(results);
    // Three rows: the two tasks and the example's one covariate. Only the names in column 1 are
    // filled, and they match the list given to MakeCaseFigureData, so that report and figure name
    // the tasks alike.
    WorksheetRecord record = WorksheetRecord::Empty(3);
    record.grid[0][1] = "Recall";
    record.grid[1][1] = "Naming";
    record.grid[2][1] = "Age";
    Analysis a;
    WriteReport(request, *results, record, a.lines);
    a.figure = MakeCaseFigureData(request, *results, {"Recall", "Naming", "Age"});
    return a;
}

// The function's static is computed on the first call and then shared by the tests in the process,
// so the analysis runs once. It is const because a change made by one test would reach the others.
const Analysis& Below()
{
    static const Analysis a = RunExample(PriorKind::Calibrated, LimitKind::TwoSided);
    return a;
}

// Differs from Below() in both prior and limit. The tests tell the two figures apart by the limit
// and by EffectSizeText, so the two analyses must not be made alike.
const Analysis& Lower()
{
    static const Analysis a = RunExample(PriorKind::StandardTheory, LimitKind::OneSidedLower);
    return a;
}

// Text first, then its figure: Pieces() hands a figure back with the text that was appended before
// it, and the PDF checks look for it after that text.
void AddAnalysis(TfrmTemplateResults& viewer, const Analysis& a)
{
    viewer.AppendLines(a.lines);
    viewer.AddFigure(a.figure);
}

// The lines as pdftotext can give them back: it rebuilds a line's blanks
// from the glyphs' places, so runs of blanks are compared as one.
QStringList Simplified(const ReportLines& lines)
{
    // simplified() trims the ends and folds inner runs, so "  Age   30 " becomes "Age 30". A blank
    // line becomes an empty string, which HoldsInOrder skips.
    QStringList out;
    for (const std::string& line : lines) out << QString::fromStdString(line).simplified();
    return out;
}

// Whether `wanted` (blank lines aside) appear in order in `lines`, each
// whole; `from` moves past them.
bool HoldsInOrder(const QStringList& lines, const QStringList& wanted, qsizetype& from)
{
    // A greedy forward scan that tolerates other lines in between. With lines A, X, B and wanted
    // A, B, it matches A at 0, passes X, matches B at 2 and leaves `from` at 3.
    for (const QString& w : wanted) {
        if (w.isEmpty()) continue;
        qsizetype i = from;
        while (i < lines.size() && lines[i].simplified() != w) ++i;
        if (i == lines.size()) {
            // The failure is added here because the caller sees only false, and the text of the
            // first line not found is what helps. `from` stays just after the last match.
            ADD_FAILURE() << "missing, in order: " << w.toStdString();
            return false;
        }
        // Stepping past the match means that a line wanted twice must also be there twice.
        from = i + 1;
    }
    return true;
}

// Like HoldsInOrder for a single text, but it accepts a line that merely contains it, since a
// figure's label can share its line with other text. The text is compared as it stands, without
// folding blanks.
bool HoldsAfter(const QStringList& lines, const QString& text, qsizetype& from)
{
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].contains(text)) {
            from = i + 1;
            return true;
        }
    ADD_FAILURE() << "missing, in order: " << text.toStdString();
    return false;
}

// The viewer holds Below()'s report then Lower()'s, each with its figure:
// `lines` (read from a PDF) hold every line of each, in order, each report's
// figure after it.
void ExpectBothReportsWithTheirFigures(const QStringList& lines, const TfrmTemplateResults& viewer)
{
    const ReportLines all = viewer.Lines();
    // Splits the viewer's lines by Below()'s line count. This holds only while Below() was added
    // first and nothing was typed into the memo; whatever follows the cut is checked as the second
    // report.
    const auto cut = all.begin() + static_cast<long>(Below().lines.size());
    // One position runs through the four checks, which is what proves the order: the first figure
    // must come after the first report and before the second one.
    qsizetype at = 0;
    EXPECT_TRUE(HoldsInOrder(lines, Simplified(ReportLines(all.begin(), cut)), at));
    EXPECT_TRUE(HoldsAfter(lines, QString::fromStdString(EffectSizeText(Below().figure)), at));
    EXPECT_TRUE(HoldsInOrder(lines, Simplified(ReportLines(cut, all.end())), at));
    EXPECT_TRUE(HoldsAfter(lines, QString::fromStdString(EffectSizeText(Lower().figure)), at));
}

TEST(ViewerFigures, FollowTheirReportsThroughEditsAndAreClearedWithThem)
{
    TfrmTemplateResults viewer;
    auto* figure = viewer.findChild<QPushButton*>("cmdFigure");
    ASSERT_NE(figure, nullptr);
    EXPECT_FALSE(figure->isEnabled());
    AddAnalysis(viewer, Below());
    EXPECT_TRUE(figure->isEnabled());
    AddAnalysis(viewer, Lower());

    auto pieces = viewer.Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    // Each report line ends in a newline, so the number of newlines in a piece equals the number
    // of lines appended for it.
    EXPECT_EQ(pieces[0].text.count(QLatin1Char('\n')), static_cast<qsizetype>(Below().lines.size()));
    EXPECT_EQ(pieces[0].figure->limit, LimitKind::TwoSided);
    EXPECT_EQ(pieces[1].figure->limit, LimitKind::OneSidedLower);

    // The user types a line into the first report: the cut moves with it.
    auto* memo = viewer.findChild<QPlainTextEdit*>("memoResults");
    // A cursor built from a document stands at its start, so the insertion lands ahead of the
    // first report's first line.
    QTextCursor cursor(memo->document());
    cursor.insertText(QStringLiteral("Seen by Dr A.\n"));
    pieces = viewer.Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_TRUE(pieces[0].text.startsWith(QStringLiteral("Seen by Dr A.\n")));
    EXPECT_EQ(pieces[0].text.count(QLatin1Char('\n')), static_cast<qsizetype>(Below().lines.size()) + 1);
    QString joined;
    for (const ReportPiece& p : pieces) joined += p.text;
    // Joined again, the pieces must give the whole memo. Splitting yields one part more than there
    // are lines, because the text ends in a newline: "a\nb\n" gives "a", "b" and an empty part.
    EXPECT_EQ(joined.split(QLatin1Char('\n')).size(), static_cast<qsizetype>(viewer.Lines().size()) + 1);

    viewer.cmdClearResultsClick();
    EXPECT_FALSE(figure->isEnabled());
    EXPECT_TRUE(viewer.Figures().empty());
    // Even an empty viewer gives one piece, without a figure, so code that walks the pieces need
    // not expect an empty list.
    ASSERT_EQ(viewer.Pieces().size(), 1u);
    EXPECT_FALSE(viewer.Pieces()[0].figure);
}

TEST(ViewerFigures, WindowShowsTheLastAnalysisAndSavesTheChosenOne)
{
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    AddAnalysis(viewer, Below());
    AddAnalysis(viewer, Lower());
    QTemporaryDir dir;
    // Set at the end of the callback, so that a callback that gave up early cannot let the test
    // pass without its checks.
    bool checked = false;
    // Queued before the click on cmdFigure, because that click runs the modal window's own event
    // loop and returns only when the window closes. The callback runs inside that loop.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<FigureWindow*>(QApplication::activeModalWidget());
        if (!window) {
            ADD_FAILURE() << "no figure window";
            return;
        }
        auto* chooser = window->findChild<QComboBox*>("cboAnalysis");
        EXPECT_EQ(chooser->count(), 2);
        // Current() counts from 0 while the chooser's titles count from 1, so the last of two
        // analyses is index 1 and is shown as "Analysis 2".
        EXPECT_EQ(window->Current(), 1);
        EXPECT_EQ(chooser->currentText(), "Analysis 2: Recall and Naming");
        chooser->setCurrentIndex(0);
        // Replacing the hook keeps a real file dialog from opening and blocking the callback. The
        // suffix of the returned name selects the format, here SVG.
        window->chooseFigureFile = [&](QWidget*, const QString& initial) {
            EXPECT_EQ(initial, "figure.png");
            return dir.filePath(QStringLiteral("first.svg"));
        };
        window->findChild<QPushButton*>("cmdSaveFigure")->click();
        // A journal column's width: laid out again, 8 cm at 300 dots an inch.
        window->findChild<QComboBox*>("cboWidth")->setCurrentIndex(1);
        window->chooseFigureFile = [&](QWidget*, const QString&) { return dir.filePath(QStringLiteral("first.png")); };
        window->findChild<QPushButton*>("cmdSaveFigure")->click();
        checked = true;
        // Closing the window ends its event loop and lets the click that opened it return.
        window->findChild<QPushButton*>("cmdCloseFigure")->click();
    });
    viewer.findChild<QPushButton*>("cmdFigure")->click();
    ASSERT_TRUE(checked);
    EXPECT_TRUE(recorder.messages.empty());
    QFile svg(dir.filePath(QStringLiteral("first.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    // The first analysis: two-sided, so the interval of both limits.
    EXPECT_TRUE(svg.readAll().contains(QString::fromStdString(EffectSizeText(Below().figure)).toUtf8()));
    // 8 cm is 8 / 2.54 = 3.1496 inches, and at 300 dots an inch that is 944.88, rounded to 945
    // pixels.
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("first.png"))).width(), 945);
}

// The figure window's own file dialog: PNG, SVG and PDF offered, and the
// type chosen gives a name typed without an extension its suffix.
TEST(ViewerFigures, SaveDialogOffersTheThreeFormatsAndAddsTheChosenSuffix)
{
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    AddAnalysis(viewer, Below());
    QTemporaryDir dir;
    QStringList filters;
    QString objectName, offered;
    // Handlers are nested as the dialogs are: the inner one is registered before cmdSaveFigure is
    // clicked, because that click does not return until the file dialog is done.
    OnNextModal([&](QWidget* figureWindow) {
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            objectName = dialog->objectName();
            filters = dialog->nameFilters();
            // value(0) gives an empty string when nothing is selected, so a missing suggestion
            // shows up in the later comparison and not as an index out of range.
            offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->selectNameFilter(filters.value(1));
            // The signal is emitted by hand so that a slot connected to it runs as it would after
            // a user's choice; the suffix for the bare name "chosen" depends on the filter.
            emit dialog->filterSelected(filters.value(1));
            dialog->selectFile(dir.filePath(QStringLiteral("chosen")));
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        figureWindow->findChild<QPushButton*>("cmdSaveFigure")->click();
        figureWindow->findChild<QPushButton*>("cmdCloseFigure")->click();
    });
    viewer.findChild<QPushButton*>("cmdFigure")->click();
    EXPECT_EQ(objectName, "FigureSaveDialog");
    EXPECT_EQ(filters, (QStringList{"PNG image (*.png)", "SVG image (*.svg)", "PDF document (*.pdf)"}));
    EXPECT_EQ(offered, "figure.png");
    EXPECT_TRUE(recorder.messages.empty());
    QFile svg(dir.filePath(QStringLiteral("chosen.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << "no chosen.svg";
    EXPECT_TRUE(svg.readAll().contains("<svg"));
}

TEST(ViewerPdf, HoldsTheWholeTextWithEachFigureAfterItsReport)
{
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    AddAnalysis(viewer, Below());
    AddAnalysis(viewer, Lower());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.pdf"));
    QString offered;
    // Stands in for the file dialog: it notes the suggested name and returns the test's path.
    viewer.choosePdfFile = [&](QWidget*, const QString& initial) {
        offered = initial;
        return path;
    };
    viewer.mnuSaveAsPdfClick();
    EXPECT_EQ(offered, "results.pdf");
    EXPECT_TRUE(recorder.messages.empty());

    bool ok = false;
    const QStringList lines = PdfTextLines(path, &ok);
    ASSERT_TRUE(ok) << "pdftotext (poppler-utils) could not read the PDF";
    ExpectBothReportsWithTheirFigures(lines, viewer);
    EXPECT_GE(PdfPageCount(path), 3);
}

TEST(ViewerPdf, AFolderThatIsNotThereIsReported)
{
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    AddAnalysis(viewer, Below());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/results.pdf"));
    viewer.choosePdfFile = [&](QWidget*, const QString&) { return path; };
    viewer.mnuSaveAsPdfClick();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, MsgType::Error);
    // rfind with position 0 tests for a prefix. Only the fixed part of the message is compared, as
    // the reason after the colon is left open.
    EXPECT_EQ(recorder.messages[0].text.rfind("Could not save the results to \"" + path.toStdString() + "\": ", 0), 0u)
        << recorder.messages[0].text;
}

// ---- Printing through the private CUPS daemon -------------------------------

QString PrintDir()
{
    return QStringLiteral(TARNWICK_PRINT_DIR);
}

// Before anything asks the print system: the private daemon, and a home
// folder without the user's printer choices.
const bool kPrivatePrintSystem = [] {
    // This runs while the program's static objects are being set up, ahead of main and so ahead of
    // the tests. The last argument, 1, replaces a value the environment already has.
    setenv("CUPS_SERVER", TARNWICK_PRINT_DIR "/cups.sock", 1);
    setenv("HOME", TARNWICK_PRINT_DIR "/home", 1);
    // CUPS lets LPDEST and PRINTER name the default destination, which would override the default
    // queue of the private daemon.
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    return true;
}();

// The jobs the daemon's queue has written so far.
int JobsPrinted()
{
    // The tests take this count before printing and then wait for job count + 1. That works
    // because the daemon numbers its jobs from 1 and writes one file for each, and as long as
    // nothing else prints meanwhile.
    return static_cast<int>(QDir(PrintDir() + QStringLiteral("/printed")).entryList(QDir::Files).size());
}

// Waits a minute for the daemon's queue to write job `n` to its folder.
QString WaitForJob(int n)
{
    const QString path = PrintDir() + QStringLiteral("/printed/job-%1").arg(n);
    // An empty string means that the minute ran out; the callers check for it before they read the
    // file.
    return WaitUntil([&path] { return QFile::exists(path); }, 60000) ? path : QString();
}

// What the queue has written, for a failure's message.
std::string PrintedJobs()
{
    return QDir(PrintDir() + QStringLiteral("/printed")).entryList(QDir::Files).join(QStringLiteral(", ")).toStdString();
}

class RealPrinting : public testing::Test {
protected:
    void SetUp() override
    {
        // A file named "unavailable" holds the reason why no daemon could be had. It is looked for
        // first, so that the skip message gives that reason and not the advice about CTest.
        QFile why(PrintDir() + QStringLiteral("/unavailable"));
        if (why.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "no CUPS daemon for the printing tests: " << why.readAll().trimmed().toStdString();
        if (!QFile::exists(PrintDir() + QStringLiteral("/cups.sock")))
            GTEST_SKIP() << "the private CUPS daemon is not running: run these tests through CTest, whose "
                            "PrintServer.Start starts it";
    }
};

TEST_F(RealPrinting, PrintAllSendsTheTextAndFiguresToTheDefaultPrinter)
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    ASSERT_FALSE(printer.isNull());
    EXPECT_EQ(printer.printerName(), "tarnwick-test");

    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    AddAnalysis(viewer, Below());
    AddAnalysis(viewer, Lower());
    const int before = JobsPrinted();
    viewer.mnuPrintClick();
    // The message is read only when the check fails, and then the list has at least one entry, so
    // indexing it is sound.
    EXPECT_TRUE(recorder.messages.empty()) << recorder.messages[0].text;

    // Jobs are numbered by the daemon, which the other tests share.
    const QString job = WaitForJob(before + 1);
    ASSERT_FALSE(job.isEmpty()) << "the daemon wrote no job " << before + 1 << " in a minute: " << PrintedJobs();
    bool ok = false;
    const QStringList lines = PdfTextLines(job, &ok);
    ASSERT_TRUE(ok) << "the printed job is not a PDF that pdftotext reads";
    ExpectBothReportsWithTheirFigures(lines, viewer);
}

TEST_F(RealPrinting, PrintSelectionSendsOnlyTheSelectedLines)
{
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    AddAnalysis(viewer, Below());
    // The selection: the report's last three lines, without any figure.
    auto* memo = viewer.findChild<QPlainTextEdit*>("memoResults");
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::End);
    // The first two moves take the anchor along, to the start of a line four up from the end. Down
    // with KeepAnchor then stretches the selection over three lines, ending at the start of the
    // next.
    cursor.movePosition(QTextCursor::Up, QTextCursor::MoveAnchor, 4);
    cursor.movePosition(QTextCursor::StartOfLine);
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
    memo->setTextCursor(cursor);
    // selectedText() separates paragraphs with U+2029, so it is turned into a newline before the
    // text is split into lines.
    const QString selected = cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));

    const int before = JobsPrinted();
    viewer.mnuPrintSelectionClick();
    EXPECT_TRUE(recorder.messages.empty());
    const QString job = WaitForJob(before + 1);
    ASSERT_FALSE(job.isEmpty()) << "the daemon wrote no job " << before + 1 << " in a minute: " << PrintedJobs();
    bool ok = false;
    QStringList lines = PdfTextLines(job, &ok);
    ASSERT_TRUE(ok);
    QStringList wanted = selected.split(QLatin1Char('\n'));
    for (QString& w : wanted) w = w.simplified();
    for (QString& l : lines) l = l.simplified();
    wanted.removeAll(QString());
    lines.removeAll(QString());
    // Compares the whole page, unlike HoldsInOrder, which passes over extra lines: a figure or any
    // other line of the report in the job makes this fail. Blank lines were dropped on both sides
    // because the PDF does not keep them reliably.
    EXPECT_EQ(lines.join(QLatin1Char('|')).toStdString(), wanted.join(QLatin1Char('|')).toStdString());
}

TEST_F(RealPrinting, PrintFigurePrintsTheChosenFigureAlone)
{
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    AddAnalysis(viewer, Below());
    AddAnalysis(viewer, Lower());
    const int before = JobsPrinted();
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<FigureWindow*>(QApplication::activeModalWidget());
        if (!window) return;
        window->findChild<QComboBox*>("cboAnalysis")->setCurrentIndex(0);
        window->findChild<QPushButton*>("cmdPrintFigure")->click();
        window->findChild<QPushButton*>("cmdCloseFigure")->click();
    });
    viewer.findChild<QPushButton*>("cmdFigure")->click();
    EXPECT_TRUE(recorder.messages.empty());
    const QString job = WaitForJob(before + 1);
    ASSERT_FALSE(job.isEmpty()) << "the daemon wrote no job " << before + 1 << " in a minute: " << PrintedJobs();
    bool ok = false;
    // The page is made one string, so a label is found wherever pdftotext breaks the lines around
    // it.
    const QString text = PdfTextLines(job, &ok).join(QLatin1Char(' ')).simplified();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(text.contains(QString::fromStdString(EffectSizeText(Below().figure)))) << text.toStdString();
    // The two analyses have different limits and so different effect size texts; the absence of
    // this one shows that the figure not chosen stayed out of the job.
    EXPECT_FALSE(text.contains(QString::fromStdString(EffectSizeText(Lower().figure))));
    EXPECT_FALSE(text.contains(QStringLiteral("THIS PROGRAM IMPLEMENTS")));
}

} // namespace
