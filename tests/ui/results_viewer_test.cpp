// The results viewer: its controls, the report text as lines, Save Output,
// Clear Results, the printer menu, Exit, Return to Worksheet and the refused
// title-bar close.

#include "message_recorder.hpp"
#include "ui/TemplateResults.hpp"
#include "ui/fonts.hpp"
#include "ui_helpers.hpp"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace tarnwick;

namespace {

const ReportLines kFirstReport = {" THIS PROGRAM IMPLEMENTS STATISTICAL METHODS", "", " N = 20     Y1   100.000"};
// Picked for what a careless round trip would lose: a line of 102 characters that wrapping could
// split, blanks at both ends of a line, and an empty last line. With CR LF it takes 104 + 16 + 2 =
// 122 bytes.
const ReportLines kSecondReport = {std::string(102, '_'), "  p = 0.0132  ", ""};

// Opens without QIODevice::Text, so CR LF reaches the comparison unchanged. A file that can't be
// opened gives "<missing>", which keeps it distinct from an empty file. On a FIFO the open waits
// for a writer and readAll runs until the writer closes; the FIFO test uses this from a second
// thread.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll();
}

// WriteOnly truncates an existing file in place. The ASSERT macros return from this helper only: a
// failure is recorded, but the calling test goes on. The file is flushed and closed when `file`
// goes out of scope.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Looks the editor up by object name and gives nullptr if no such child exists. The first test
// asserts on that; the others use the result directly.
QPlainTextEdit* Memo(TfrmTemplateResults& viewer)
{
    return viewer.findChild<QPlainTextEdit*>("memoResults");
}

// What the print hook saw. `calls` counts over the whole test, while the other members describe
// the latest print alone.
struct CapturedPrint {
    int calls = 0;
    QString text; // the pieces' texts joined
    int figures = 0;
    QFont font;
};

// Puts a recorder in place of the viewer's printing, so tests can check what would be printed
// without a printer. The hook holds a reference to `captured`, which must therefore be alive
// whenever the viewer prints.
void CapturePrints(TfrmTemplateResults& viewer, CapturedPrint& captured)
{
    viewer.printReport = [&captured](const std::vector<ReportPiece>& pieces, const QFont& font) {
        ++captured.calls;
        // Start again for each print, so that a second print doesn't show the first one's text
        // joined to its own.
        captured.text.clear();
        captured.figures = 0;
        for (const ReportPiece& piece : pieces) {
            captured.text += piece.text;
            captured.figures += piece.figure.has_value();
        }
        captured.font = font;
    };
}

} // namespace

TEST(ResultsViewer, ControlsCarryTheirNamesAndCaptions)
{
    TfrmTemplateResults viewer;
    EXPECT_EQ(viewer.objectName(), "frmTemplateResults");
    EXPECT_EQ(viewer.windowTitle(), "Output");
    const Qt::WindowFlags flags = viewer.windowFlags();
    // Qt adds its default title-bar buttons unless this hint is set; with it, only the hints asked
    // for apply. The window thus has a title but no system menu or buttons.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    QPlainTextEdit* memo = Memo(viewer);
    ASSERT_NE(memo, nullptr);
    ASSERT_NE(memo->parentWidget(), nullptr);
    EXPECT_EQ(memo->parentWidget()->objectName(), "Panel1");
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_EQ(memo->font().pixelSize(), 12);
    // The report's columns align: every character advances equally.
    const QFontMetricsF metrics(memo->font());
    for (const QChar c : {'i', 'M', '0', ' ', '.', '-'})
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('M'))) << c.toLatin1();
    EXPECT_EQ(memo->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    // The selection must look the same when the window isn't active, so the user can still see
    // which text is marked.
    EXPECT_EQ(memo->palette().color(QPalette::Inactive, QPalette::Highlight),
              memo->palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // A new viewer has no lines at all, even though a Qt text document always contains at least
    // one, empty, block.
    EXPECT_TRUE(viewer.Lines().empty());

    // With their accelerators: Alt+S, Alt+R, Alt+X.
    const std::pair<const char*, const char*> buttons[] = {{"cmdSaveOutput", "&Save Output"},
                                                           {"cmdClearResults", "Clear Results"},
                                                           {"cmdReturn", "&Return to Worksheet"},
                                                           {"cmdExit", "E&xit"},
                                                           {"cmdOpenPreviousFile", "Open Results File"},
                                                           {"cmdFigure", "&Figure..."}};
    for (const auto& [name, caption] : buttons) {
        auto* button = viewer.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), caption) << name;
        EXPECT_TRUE(button->font().bold()) << name;
    }

    // Without a name findChild returns a QMenu found below the menu bar; the title check confirms
    // that it is the printer menu.
    QMenu* menu = viewer.menuBar()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "Printer options...");
    // The separator is an action too, hence four for three commands. The assertion also guards the
    // indexing 0 to 3 below.
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->objectName(), "mnuPrint");
    EXPECT_EQ(menu->actions()[0]->text(), "Print All");
    EXPECT_EQ(menu->actions()[1]->objectName(), "mnuPrintSelection");
    EXPECT_EQ(menu->actions()[1]->text(), "Print Selection");
    EXPECT_TRUE(menu->actions()[2]->isSeparator());
    EXPECT_EQ(menu->actions()[3]->objectName(), "mnuSaveAsPdf");
    EXPECT_EQ(menu->actions()[3]->text(), "Save as PDF...");

    // Shown: a fixed window whose client area below the menu bar is 792 x 554,
    // "Open Results File" hidden, "Return to Worksheet" active, and a report
    // line wider than the memo reachable by scrolling sideways.
    viewer.AppendLines({std::string(140, 'x')});
    viewer.show();
    // Lets the pending layout and show events run, so that the sizes, positions and scroll range
    // below are those of the window as shown.
    QApplication::processEvents();
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(viewer.minimumSize(), viewer.maximumSize());
    EXPECT_EQ(viewer.centralWidget()->size(), QSize(792, 554));
    EXPECT_EQ(viewer.centralWidget()->y(), viewer.menuBar()->height());
    EXPECT_EQ(viewer.height(), 554 + viewer.menuBar()->height());
    EXPECT_FALSE(viewer.findChild<QPushButton*>("cmdOpenPreviousFile")->isVisible());
    // Asked of the window itself, focusWidget names the child that has or would get the focus on
    // activation, so the check doesn't depend on the test window being the active one.
    EXPECT_EQ(viewer.focusWidget(), viewer.findChild<QPushButton*>("cmdReturn"));
    EXPECT_GT(memo->horizontalScrollBar()->maximum(), 0);
}

// A proportional font asked for as the fixed font gives way to a monospace
// family that is one.
TEST(ReportFont, ProportionalPreferenceFallsBackToEqualAdvances)
{
    const QFont proportional(QStringLiteral("DejaVu Sans"));
    // A precondition: where the system substitutes another font for this family, it could be a
    // fixed-pitch one, and the fallback below would not be exercised. The message names the font
    // really used.
    ASSERT_FALSE(HasEqualAdvances(proportional)) << QFontInfo(proportional).family().toStdString();
    const QFont chosen = FixedPitchFontFrom(proportional, 12);
    EXPECT_TRUE(HasEqualAdvances(chosen)) << QFontInfo(chosen).family().toStdString();
    EXPECT_EQ(chosen.pixelSize(), 12);
    const QFontMetricsF metrics(chosen);
    // Whole strings are measured as well as single characters: four narrow letters must take the
    // room of four wide ones for report columns to line up.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("MMMM")));

    // A font that already is keeps its family.
    const QFont mono = FixedPitchFontFrom(chosen, 14);
    EXPECT_EQ(mono.family(), chosen.family());
    EXPECT_EQ(mono.pixelSize(), 14);
}

// Checks that Lines() gives back what AppendLines was given. In the memo each appended line ends
// with a newline, so three lines leave a fourth, empty block at the end, which Lines() must not
// count.
TEST(ResultsViewer, TextIsHeldAsLinesExactly)
{
    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    EXPECT_EQ(viewer.Lines(), kFirstReport);
    EXPECT_EQ(Memo(viewer)->toPlainText(),
              " THIS PROGRAM IMPLEMENTS STATISTICAL METHODS\n\n N = 20     Y1   100.000\n");

    viewer.AppendLines(kSecondReport);
    ReportLines both = kFirstReport;
    both.insert(both.end(), kSecondReport.begin(), kSecondReport.end());
    EXPECT_EQ(viewer.Lines(), both);

    // Text the user types counts as well.
    QPlainTextEdit* memo = Memo(viewer);
    // The end of the text is the empty block after the last newline, so the typed words form a
    // seventh line of their own, one with no newline after it.
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText("typed note");
    both.push_back("typed note");
    EXPECT_EQ(viewer.Lines(), both);
    // The text now ends in an unfinished line. The append has to begin on a new line, or the
    // result would be "typed notenext".
    viewer.AppendLines({"next"});
    both.push_back("next");
    EXPECT_EQ(viewer.Lines(), both);

    // A single empty line is a line.
    TfrmTemplateResults other;
    other.AppendLines({""});
    EXPECT_EQ(other.Lines(), ReportLines{""});
}

TEST(ResultsViewer, SaveOutputWritesTheTextWithCrLfAndReplacesAnExistingFile)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("results.txt");
    // Longer than the 74 + 122 = 196 bytes the save writes, so old bytes left behind the new text
    // would show in the comparison.
    WriteBytes(path, QByteArray(400, 'o'));

    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    viewer.AppendLines(kSecondReport);
    QStringList offered;
    // Stands in for the file dialog: it notes the name the viewer proposes and answers with the
    // chosen path.
    viewer.chooseSaveFile = [&](QWidget*, const QString& initialName) {
        offered << initialName;
        return path;
    };
    viewer.cmdSaveOutputClick();

    // Each line, the last and empty one included, ends in CR LF. That is why the text closes with
    // two of them: one ends the "p =" line, the other the empty line.
    const QByteArray expected = " THIS PROGRAM IMPLEMENTS STATISTICAL METHODS\r\n\r\n N = 20     Y1   100.000\r\n" +
                                QByteArray(102, '_') + "\r\n  p = 0.0132  \r\n\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_TRUE(recorder.messages.empty());
    // Nothing else may remain in the folder, such as a temporary or backup file from replacing the
    // old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"results.txt"});

    // The dialog offers the chosen file the next time.
    viewer.cmdSaveOutputClick();
    EXPECT_EQ(offered, (QStringList{"results.txt", path}));
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(ResultsViewer, SaveDialogOffersResultsTxtAndTheTxtFilter)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    const QString path = dir.filePath("session.txt");
    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    QString offeredName;
    QStringList filters;
    bool confirmsOverwrite = false;
    // Must be set up before the click: the dialog runs its own event loop inside
    // cmdSaveOutputClick, which doesn't return until this step has closed it.
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "SaveDialog1");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // value(0) yields an empty string for an empty list, so a dialog with nothing preselected
        // fails the name check below instead of stopping the program.
        offeredName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        filters = dialog->nameFilters();
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own handling still runs. The path doesn't exist yet, so
        // there is no overwriting to confirm.
        static_cast<QDialog*>(dialog)->accept();
    });
    viewer.cmdSaveOutputClick();

    EXPECT_EQ(offeredName, "results.txt");
    EXPECT_EQ(filters, QStringList{"*.txt"});
    EXPECT_TRUE(confirmsOverwrite);
    EXPECT_EQ(ReadBytes(path), " THIS PROGRAM IMPLEMENTS STATISTICAL METHODS\r\n\r\n N = 20     Y1   100.000\r\n");
    EXPECT_TRUE(recorder.messages.empty());
}

namespace {

// Sets environment variables for the lifetime of the object and restores them after.
class ScopedEnvironment {
public:
    // Whether the variable was set is stored apart from its value, since qgetenv gives an empty
    // array both for an unset variable and for an empty one. Only the pointer to the name is kept,
    // so the name must outlive the object; the test passes literals.
    void Set(const char* name, const QByteArray& value)
    {
        saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv(name, value);
    }
    // Goes backwards so that a name set twice ends at its first value: with A=1, then Set to 2 and
    // to 3, the saved values are 1 and 2; 2 is put back first and 1 last.
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet) qputenv(it->name, it->value);
            else qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

} // namespace

TEST(ResultsViewer, SaveDialogStartsInTheDocumentsFolderOrElseTheHomeFolder)
{
    MessageRecorder recorder;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Declared after `home`, so it is destroyed first: the variables are back at their old values
    // before the temporary folder is removed.
    ScopedEnvironment environment;
    environment.Set("HOME", QFile::encodeName(home.path()));
    environment.Set("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config"))); // no user-dirs.dirs
    const QString documents = home.filePath("Documents");
    ASSERT_TRUE(QDir().mkpath(documents));

    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    // Opens the save dialog, notes its folder and file name and cancels it. Because nothing is
    // chosen, the viewer has no earlier file to propose, and each call shows the default starting
    // point.
    auto folderShown = [&viewer] {
        QString folder;
        QString name;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            folder = dialog->directory().absolutePath();
            name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            static_cast<QDialog*>(dialog)->reject();
        });
        viewer.cmdSaveOutputClick();
        EXPECT_EQ(name, "results.txt");
        return folder;
    };
    EXPECT_EQ(folderShown().toStdString(), documents.toStdString());

    // rmdir removes only an empty folder, so this also shows that the cancelled dialog left
    // nothing there. With the documents folder gone, the home folder is expected.
    ASSERT_TRUE(QDir(home.path()).rmdir("Documents"));
    EXPECT_EQ(folderShown().toStdString(), home.path().toStdString());

    EXPECT_TRUE(recorder.messages.empty());
}

TEST(ResultsViewer, CancelledSaveChangesNothing)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    const QString path = dir.filePath("results.txt");
    // The file has the very name the viewer proposes, so a save carried out despite the cancel
    // would overwrite it.
    WriteBytes(path, "earlier results\r\n");

    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    QStringList offered;
    viewer.chooseSaveFile = [&](QWidget*, const QString& initialName) {
        offered << initialName;
        // An empty name is how the hook reports that the user cancelled.
        return QString();
    };
    viewer.cmdSaveOutputClick();
    // The second click shows that a cancelled choice isn't remembered: the proposal is still the
    // bare default, not a path or an empty name.
    viewer.cmdSaveOutputClick();
    EXPECT_EQ(offered, (QStringList{"results.txt", "results.txt"}));
    EXPECT_EQ(ReadBytes(path), "earlier results\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"results.txt"});
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(viewer.Lines(), kFirstReport);
}

TEST(ResultsViewer, SaveIntoAMissingFolderReportsTheCause)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    const QString path = dir.filePath("no such folder/results.txt");
    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    viewer.chooseSaveFile = [&](QWidget*, const QString&) { return path; };
    viewer.cmdSaveOutputClick();

    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, MsgType::Error);
    EXPECT_EQ(recorder.messages[0].buttons, MsgButtons::OK);
    // The message quotes the full path and ends with the system's text for the error.
    EXPECT_EQ(recorder.messages[0].text,
              "Could not save the results to \"" + path.toStdString() + "\": No such file or directory");
    // The missing folder isn't created on the way, and no partial file appears beside it.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(viewer.Lines(), kFirstReport);
}

TEST(ResultsViewer, SaveOutputKeepsAFilesModeFollowsALinkAndWritesAFifoInPlace)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    const QByteArray expected = " THIS PROGRAM IMPLEMENTS STATISTICAL METHODS\r\n\r\n N = 20     Y1   100.000\r\n";
    QString target;
    // Captures `target` by reference, so the test redirects each save by assigning to it before
    // the click.
    viewer.chooseSaveFile = [&](QWidget*, const QString&) { return target; };

    // An existing file keeps its mode; a new one gets 0666 less the umask.
    const QString kept = dir.filePath("kept.txt");
    WriteBytes(kept, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    // A umask of 077 tells the two cases apart. A new file gets 0666 without 077, that is 0600;
    // the existing one must still be 0640, whereas recreating it under this mask would drop the
    // group's read bit. The mask belongs to the whole process, so it is put back right after the
    // two saves.
    const mode_t previousMask = ::umask(077);
    target = kept;
    viewer.cmdSaveOutputClick();
    target = dir.filePath("new.txt");
    viewer.cmdSaveOutputClick();
    ::umask(previousMask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
    // 07777 keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(kept), expected);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("new.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A symbolic link stays a link; the file it names gets the text.
    ASSERT_TRUE(QFile::link("kept.txt", dir.filePath("link.txt")));
    // Puts the old content back; otherwise the text from the earlier save would satisfy the check
    // below even if nothing were written through the link.
    WriteBytes(kept, "old");
    target = dir.filePath("link.txt");
    viewer.cmdSaveOutputClick();
    EXPECT_TRUE(QFileInfo(dir.filePath("link.txt")).isSymLink());
    EXPECT_EQ(ReadBytes(kept), expected);

    // A FIFO is written, not replaced by a file.
    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QByteArray received;
    // Opening a FIFO normally waits until the other end is opened too, so reading and saving on
    // one thread would block for good. The reader gets the end of the data once the save closes
    // the pipe.
    std::thread reader([&] { received = ReadBytes(QFile::decodeName(fifo)); });
    target = QFile::decodeName(fifo);
    viewer.cmdSaveOutputClick();
    // `received` belongs to the reader thread until it has been joined.
    reader.join();
    EXPECT_EQ(received, expected);
    // lstat looks at the entry itself, so a regular file or a link put in the pipe's place would
    // be noticed.
    ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(recorder.messages.empty());
}

// The text to save is 196 bytes and the limit 64, so the write starts well and then fails. The
// earlier file must survive with its content, and the folder must hold no half-written leftover.
TEST(ResultsViewer, WriteFailingHalfwayLeavesTheEarlierFileUntouched)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    const QString path = dir.filePath("results.txt");
    WriteBytes(path, "earlier results\r\n");

    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    viewer.AppendLines(kSecondReport);
    viewer.chooseSaveFile = [&](QWidget*, const QString&) { return path; };
    {
        // Files this process writes may not grow past 64 bytes meanwhile.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again without special rights.
        small.rlim_cur = 64;
        // By default SIGXFSZ ends the process when a write passes the limit. While it is ignored,
        // the write fails with EFBIG, which is the error the viewer has to report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        viewer.cmdSaveOutputClick();
        // The limit goes back first and the signal handler second, so no write can meet the small
        // limit with the old handling in force. Both are restored before the assertions, which may
        // return early or write output.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, MsgType::Error);
    EXPECT_EQ(recorder.messages[0].text,
              "Could not save the results to \"" + path.toStdString() + "\": File too large");
    EXPECT_EQ(ReadBytes(path), "earlier results\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"results.txt"});
}

TEST(ResultsViewer, ClearResultsEmptiesAndTheNextReportStartsAfresh)
{
    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    viewer.cmdClearResultsClick();
    EXPECT_TRUE(viewer.Lines().empty());
    EXPECT_EQ(Memo(viewer)->toPlainText(), "");
    // Appending after a clear must give the second report alone, with no empty line in front left
    // over from the cleared text.
    viewer.AppendLines(kSecondReport);
    EXPECT_EQ(viewer.Lines(), kSecondReport);
}

TEST(ResultsViewer, PrintSelectionWithoutSelectionWarns)
{
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    CapturedPrint captured;
    CapturePrints(viewer, captured);
    viewer.AppendLines(kFirstReport);
    // Appending text selects nothing, so the command has to warn and leave the print hook
    // uncalled.
    viewer.mnuPrintSelectionClick();

    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, MsgType::Warning);
    EXPECT_EQ(recorder.messages[0].text, "You have not selected any text.");
    EXPECT_EQ(recorder.messages[0].buttons, MsgButtons::OK);
    EXPECT_EQ(captured.calls, 0);
}

TEST(ResultsViewer, PrintSelectionPrintsExactlyTheSelectedCharactersAtEightPoints)
{
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    CapturedPrint captured;
    CapturePrints(viewer, captured);
    viewer.AppendLines(kFirstReport);

    // From "METHODS" on the first line to "N = 2" on the third.
    QPlainTextEdit* memo = Memo(viewer);
    QTextCursor cursor(memo->document());
    cursor.setPosition(37);
    cursor.setPosition(52, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    viewer.mnuPrintSelectionClick();

    EXPECT_TRUE(recorder.messages.empty());
    ASSERT_EQ(captured.calls, 1);
    // QTextCursor::selectedText separates paragraphs with U+2029, while the printed text is
    // expected to have plain newlines.
    EXPECT_EQ(captured.text, "METHODS\n\n N = 2");
    // The memo's font is sized in pixels and the printed one in points: same family, but a size
    // that doesn't depend on the screen.
    EXPECT_EQ(captured.font.pointSize(), 8);
    EXPECT_EQ(captured.font.family(), memo->font().family());
}

TEST(ResultsViewer, PrintAllPrintsTheWholeText)
{
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    CapturedPrint captured;
    CapturePrints(viewer, captured);
    viewer.AppendLines(kFirstReport);
    viewer.mnuPrintClick();

    EXPECT_TRUE(recorder.messages.empty());
    ASSERT_EQ(captured.calls, 1);
    EXPECT_EQ(captured.text, " THIS PROGRAM IMPLEMENTS STATISTICAL METHODS\n\n N = 20     Y1   100.000\n");
    EXPECT_EQ(captured.font.pointSize(), 8);
    EXPECT_EQ(captured.font.family(), Memo(viewer)->font().family());
}

TEST(ResultsViewer, PrintAllWithoutDefaultPrinterReportsIt)
{
    // This test leaves the real print function in place, so on a machine with a default printer it
    // would print a page.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    viewer.mnuPrintClick();

    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, MsgType::Error);
    EXPECT_EQ(recorder.messages[0].text, "There is no default printer currently selected");
    EXPECT_EQ(recorder.messages[0].buttons, MsgButtons::OK);
    EXPECT_EQ(viewer.Lines(), kFirstReport);
}

// Save as PDF goes through no print system: with no printer defined it
// writes the file, and says nothing.
TEST(ResultsViewer, SaveAsPdfNeedsNoPrinter)
{
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    QTemporaryDir dir;
    const QString path = dir.filePath("results.pdf");
    viewer.choosePdfFile = [&](QWidget*, const QString&) { return path; };
    viewer.mnuSaveAsPdfClick();
    EXPECT_TRUE(recorder.messages.empty());
    const QByteArray pdf = ReadBytes(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-")) << pdf.left(20).toStdString();
    // "%%EOF" closes a PDF, so finding it shows that the file was written to its end. Trimming
    // allows for a line break after it.
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
}

TEST(ResultsViewer, ExitAsksAndQuitsOnlyOnYes)
{
    MessageRecorder recorder;
    TfrmTemplateResults viewer;
    int quits = 0;
    // Replaces the real quit, which would act on the test program, with a counter.
    viewer.quitProgram = [&quits] { ++quits; };
    viewer.AppendLines(kFirstReport);
    viewer.show();

    // The recorder answers the question during the click, so the reply has to be set beforehand.
    recorder.reply = MsgResult::No;
    viewer.cmdExitClick();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, MsgType::Confirm);
    EXPECT_EQ(recorder.messages[0].text, "Exit from program?");
    EXPECT_EQ(recorder.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.Lines(), kFirstReport);

    recorder.reply = MsgResult::Yes;
    viewer.cmdExitClick();
    EXPECT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(quits, 1);
}

// Here quitProgram is left as the viewer sets it, so the real way out of the event loop is tested.
TEST(ResultsViewer, ExitEndsTheEventLoopThoughTheViewerRefusesToClose)
{
    MessageRecorder recorder;
    recorder.reply = MsgResult::Yes;
    TfrmTemplateResults viewer;
    viewer.show();
    // Context object of the second timer. If Exit ends the loop first, that timer is still
    // pending; destroying this object at the end of the test cancels it, so it can't fire in a
    // later test's loop.
    QObject fallback;
    // Runs once exec() has started, because asking to quit before the loop runs has no effect on
    // it.
    QTimer::singleShot(0, &viewer, [&] {
        viewer.cmdExitClick();
        // Reached by the loop only if Exit did not end it.
        QTimer::singleShot(0, &fallback, [] { QCoreApplication::exit(7); });
    });
    // 0 is the exit code of a normal quit; 7 would mean that the loop was still running after
    // Exit.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST(ResultsViewer, TitleBarCloseReturnsToWorksheet)
{
    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    viewer.show();
    int calls = 0;
    viewer.returnToWorksheet = [&] { ++calls; };
    // close() returns false when the window's close event is ignored.
    EXPECT_FALSE(viewer.close()); // the window is hidden, not closed
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.Lines(), kFirstReport);
}

TEST(ResultsViewer, ReturnToWorksheetHidesTheViewerAndCallsBack)
{
    TfrmTemplateResults viewer;
    viewer.AppendLines(kFirstReport);
    viewer.show();
    int calls = 0;
    // Noted inside the callback because the order matters: the viewer must already be hidden when
    // the worksheet is called. A check after the click alone couldn't tell which came first.
    bool hiddenWhenCalled = false;
    viewer.returnToWorksheet = [&] {
        ++calls;
        hiddenWhenCalled = !viewer.isVisible();
    };
    viewer.cmdReturnClick();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(hiddenWhenCalled);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.Lines(), kFirstReport);
}
