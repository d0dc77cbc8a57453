/*
 * Holds the program's text reports in an editable window and lets the user save, print, export or
 * clear them. AppendLines adds report text, and AddFigure then ties a figure to the text's end
 * with a document cursor that follows later edits. The document itself is the one store of text:
 * saving and printing read it back, so the user's edits are included. Pieces joins text and
 * figures for Print All and the PDF, whereas Save Output writes the text alone. Closing or
 * returning hides the window and keeps its contents.
 */
#include "ui/TemplateResults.hpp"

#include "analysis/atomic_file.hpp"
#include "analysis/worksheet_captions.hpp"
#include "frontend/message_port.hpp"
#include "ui/default_printer.hpp"
#include "ui/figure_window.hpp"
#include "ui/fonts.hpp"
#include "ui/save_file_dialog.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

// The client size leaves out the menu bar, whose height PlaceWindow adds. The memo is sized in
// pixels for the fixed window, the printed text in points.
constexpr int kClientWidth = 792;
constexpr int kClientHeight = 554;
constexpr int kMemoPixelHeight = 12;
constexpr int kPrintPointSize = 8;

// Save Output's dialog: the filter "*.txt".
QString ChooseSaveFileWithDialog(QWidget* parent, const QString& initialName)
{
    return ChooseFileToSave(parent, initialName, "SaveDialog1", {{QStringLiteral("*.txt"), QString()}});
}

QString ChoosePdfFileWithDialog(QWidget* parent, const QString& initialName)
{
    return ChooseFileToSave(parent, initialName, "PdfDialog",
                            {{QStringLiteral("PDF document (*.pdf)"), QStringLiteral("pdf")}});
}

} // namespace

TfrmTemplateResults::TfrmTemplateResults(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lastSaveName_(QString::fromUtf8(DefaultResultsFileName)), lastPdfName_(QStringLiteral("results.pdf"))
{
    setObjectName(QStringLiteral("frmTemplateResults"));
    setWindowTitle(QStringLiteral("Output"));

    // The order matters: PlaceWindow needs the filled menu bar for its height, and ConnectCommands
    // needs the buttons and actions that the Build methods create.
    BuildMenu();
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    QWidget* panel = BuildReportPanel(client);
    QLayout* buttons = BuildButtons(client);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 8);
    clientLayout->setSpacing(8);
    // The stretch of 1 gives the reports all the height that the button row and the 8-pixel gaps
    // leave.
    clientLayout->addWidget(panel, 1);
    clientLayout->addLayout(buttons);
    PlaceWindow();
    cmdReturn_->setFocus();

    // The handlers look these callables up at each click, so one assigned after construction
    // replaces the default, and an empty one turns its command into a no-op.
    chooseSaveFile = ChooseSaveFileWithDialog;
    choosePdfFile = ChoosePdfFileWithDialog;
    // Ends the event loop without asking the windows to close: this window
    // refuses to be closed, which would make a close-asking quit give up.
    quitProgram = [] { QCoreApplication::exit(0); };
    // The title is read when printing starts, so a later change of the window's title reaches the
    // printout.
    printReport = [this](const std::vector<ReportPiece>& pieces, const QFont& font) {
        PrintOnDefaultPrinter(pieces, font, windowTitle());
    };
    ConnectCommands();
}

void TfrmTemplateResults::BuildMenu()
{
    QMenuBar* menu = menuBar();
    menu->setObjectName(QStringLiteral("MainMenu1"));
    // The bar must stay inside the window, even on platforms with a global menu bar, because
    // PlaceWindow reserves height for it.
    menu->setNativeMenuBar(false);
    QMenu* printerMenu = menu->addMenu(QStringLiteral("Printer options..."));
    printerMenu->setObjectName(QStringLiteral("mnuPrinterOptions"));
    mnuPrint_ = printerMenu->addAction(QStringLiteral("Print All"));
    mnuPrint_->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrintSelection_ = printerMenu->addAction(QStringLiteral("Print Selection"));
    mnuPrintSelection_->setObjectName(QStringLiteral("mnuPrintSelection"));
    printerMenu->addSeparator();
    mnuSaveAsPdf_ = printerMenu->addAction(QStringLiteral("Save as PDF..."));
    mnuSaveAsPdf_->setObjectName(QStringLiteral("mnuSaveAsPdf"));
}

// The reports on Panel1: fixed-pitch black on white, the selection drawn
// alike with or without the focus.
QWidget* TfrmTemplateResults::BuildReportPanel(QWidget* client)
{
    auto* panel = new QFrame(client);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::NoFrame);
    memoResults_ = new QPlainTextEdit(panel);
    memoResults_->setObjectName(QStringLiteral("memoResults"));
    // The user may type into the reports, so nothing here may assume that the text still equals
    // what AppendLines wrote.
    memoResults_->setReadOnly(false);
    memoResults_->setFont(FixedPitchFont(kMemoPixelHeight));
    memoResults_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoResults_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoResults_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves on to the buttons instead of inserting a tab character into a report.
    memoResults_->setTabChangesFocus(true);
    QPalette palette = memoResults_->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    memoResults_->setPalette(palette);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(memoResults_);
    return panel;
}

// The row of buttons below the reports, in the bold "System" font in black.
QLayout* TfrmTemplateResults::BuildButtons(QWidget* client)
{
    auto makeButton = [client](const char* name, const char* caption) {
        auto* button = new QPushButton(QString::fromLatin1(caption), client);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(SystemBoldFont());
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Qt::black);
        button->setPalette(palette);
        button->setAutoDefault(false);
        return button;
    };
    cmdSaveOutput_ = makeButton("cmdSaveOutput", "&Save Output");
    cmdFigure_ = makeButton("cmdFigure", "&Figure...");
    // Disabled until there is a figure; from then on UpdateFigureButton sets the state.
    cmdFigure_->setEnabled(false);
    cmdClearResults_ = makeButton("cmdClearResults", "Clear Results");
    cmdReturn_ = makeButton("cmdReturn", "&Return to Worksheet");
    cmdExit_ = makeButton("cmdExit", "E&xit");
    cmdOpenPreviousFile_ = makeButton("cmdOpenPreviousFile", "Open Results File");
    cmdOpenPreviousFile_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->setSpacing(12);
    for (QPushButton* button : {cmdSaveOutput_, cmdOpenPreviousFile_, cmdFigure_, cmdClearResults_, cmdReturn_, cmdExit_})
        buttons->addWidget(button);
    return buttons;
}

// A fixed window: the client area below the menu bar, centred on the screen.
void TfrmTemplateResults::PlaceWindow()
{
    // With a menu bar hint of 22 pixels, for example, the window becomes 792 x 576 and the client
    // area keeps its full 554.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = this->screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
}

void TfrmTemplateResults::ConnectCommands()
{
    connect(cmdSaveOutput_, &QPushButton::clicked, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(cmdClearResults_, &QPushButton::clicked, this, &TfrmTemplateResults::cmdClearResultsClick);
    connect(cmdReturn_, &QPushButton::clicked, this, &TfrmTemplateResults::cmdReturnClick);
    connect(cmdExit_, &QPushButton::clicked, this, &TfrmTemplateResults::cmdExitClick);
    connect(mnuPrint_, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintClick);
    connect(mnuPrintSelection_, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintSelectionClick);
    connect(mnuSaveAsPdf_, &QAction::triggered, this, &TfrmTemplateResults::mnuSaveAsPdfClick);
    connect(cmdFigure_, &QPushButton::clicked, this, &TfrmTemplateResults::cmdFigureClick);
}

QString TfrmTemplateResults::Text() const
{
    // The raw text keeps every character as typed or appended (no-break
    // spaces included); only the paragraph ends become '\n'.
    QString text = memoResults_->document()->toRawText();
    // One character replaces one character, so the length stays the same and cursor positions
    // remain valid indexes into the result. Pieces relies on this.
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    return text;
}

ReportLines TfrmTemplateResults::Lines() const
{
    const QString text = Text();
    ReportLines lines;
    // Splitting an empty text would yield one empty line; an empty document has to give none.
    if (text.isEmpty()) return lines;
    // "a\nb\n" splits into "a", "b" and "", and the last is dropped, leaving two lines. "a\n\n"
    // keeps "a" and one empty line, so a blank line at the end of a report survives.
    QStringList parts = text.split(QChar('\n'));
    // A final line end closes the last line rather than opening a new one.
    if (text.endsWith(QChar('\n'))) parts.removeLast();
    lines.reserve(parts.size());
    for (const QString& part : parts) lines.push_back(part.toStdString());
    return lines;
}

void TfrmTemplateResults::AppendLines(const ReportLines& lines)
{
    if (lines.empty()) return;
    QString chunk;
    const QString text = Text();
    // A last line left open, for instance by typing, is closed first. With "ab" in the memo,
    // appending "x" and "y" inserts "\nx\ny\n", so the report starts on its own line.
    if (!text.isEmpty() && !text.endsWith(QChar('\n'))) chunk += QChar('\n');
    for (const std::string& line : lines) {
        chunk += QString::fromStdString(line);
        chunk += QChar('\n');
    }
    // What the program writes cannot be undone from the keyboard.
    QTextDocument* document = memoResults_->document();
    // Switching undo off also empties the undo history, so the user's own earlier edits can no
    // longer be undone after an append.
    document->setUndoRedoEnabled(false);
    // A separate cursor does the insertion, because inserting through the memo's own cursor would
    // overwrite text the user has selected.
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(chunk);
    document->setUndoRedoEnabled(true);
    memoResults_->moveCursor(QTextCursor::End);
}

// Call this after the figure's report has been appended, since the anchor is taken from the
// document's current end. If the text is "x\n", the end is position 2 and the cursor rests at 1,
// before the final line end.
void TfrmTemplateResults::AddFigure(const CaseFigureData& figure)
{
    // The cursor stands before the report's last character: text appended
    // after the report, where a cursor at the very end would be carried
    // along, leaves it in place.
    QTextCursor last(memoResults_->document());
    last.movePosition(QTextCursor::End);
    last.movePosition(QTextCursor::PreviousCharacter);
    figures_.push_back({figure, last});
    UpdateFigureButton();
}

// The figures come in the order they were added, which can differ from the document order that
// Pieces uses.
std::vector<CaseFigureData> TfrmTemplateResults::Figures() const
{
    std::vector<CaseFigureData> figures;
    for (const AnchoredFigure& f : figures_) figures.push_back(f.figure);
    return figures;
}

std::vector<ReportPiece> TfrmTemplateResults::Pieces() const
{
    // The raw text has one character for each position of the document, so
    // a cursor's position cuts it where the cursor stands.
    const QString text = Text();
    std::vector<const AnchoredFigure*> order;
    for (const AnchoredFigure& f : figures_) order.push_back(&f);
    // Edits can bring two anchors to the same position; the stable sort then keeps those figures
    // in the order they were added.
    std::stable_sort(order.begin(), order.end(), [](const AnchoredFigure* a, const AnchoredFigure* b) {
        return a->lastCharacter.position() < b->lastCharacter.position();
    });
    std::vector<ReportPiece> pieces;
    qsizetype from = 0;
    for (const AnchoredFigure* f : order) {
        // The +1 takes in the character after the anchor. With 10 characters and anchors at 3 and
        // 9, the pieces are 0 to 4 and 4 to 10. The clamp keeps the cut within the text and never
        // before the previous one, so a second figure at the same anchor gets an empty text.
        const qsizetype to = std::clamp<qsizetype>(f->lastCharacter.position() + 1, from, text.size());
        pieces.push_back({text.mid(from, to - from), f->figure});
        from = to;
    }
    // Text after the last figure forms a piece without one. An empty document with no figures
    // still gives one empty piece, so the result is never empty.
    if (from < text.size() || pieces.empty()) pieces.push_back({text.mid(from), std::nullopt});
    return pieces;
}

// Must follow every change to figures_, or the button's state no longer matches the list.
void TfrmTemplateResults::UpdateFigureButton()
{
    cmdFigure_->setEnabled(!figures_.empty());
}

void TfrmTemplateResults::cmdFigureClick()
{
    if (figures_.empty()) return;
    FigureWindow window(Figures(), this);
    window.exec();
}

void TfrmTemplateResults::mnuSaveAsPdfClick()
{
    if (!choosePdfFile) return;
    const QString fileName = choosePdfFile(this, lastPdfName_);
    if (fileName.isEmpty()) return;
    // The name is remembered before writing, so even after a failure the next dialog proposes it
    // again.
    lastPdfName_ = fileName;
    QString cause;
    if (!WriteReportPdf(fileName, Pieces(), PrintFont(), windowTitle(), cause))
        ReportSaveFailure(QStringLiteral("the results"), fileName, cause);
}

void TfrmTemplateResults::cmdSaveOutputClick()
{
    if (!chooseSaveFile) return;
    const QString fileName = chooseSaveFile(this, lastSaveName_);
    if (fileName.isEmpty()) return;
    lastSaveName_ = fileName;

    QString text = Text();
    // Text() ends its lines with a bare '\n', and the file gets CR LF: "a\nb" is written as
    // "a\r\nb".
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    // The view passed below points into these bytes, so they must stay alive until WriteWholeFile
    // returns.
    const QByteArray bytes = text.toUtf8();

    // A regular file is replaced whole or not at all; a device or FIFO is
    // written in place.
    std::string failure;
    if (WriteWholeFile(QFile::encodeName(fileName).toStdString(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                       failure))
        return;
    ReportSaveFailure(QStringLiteral("the results"), fileName, QString::fromLocal8Bit(failure.c_str()));
}

void TfrmTemplateResults::cmdClearResultsClick()
{
    QTextDocument* document = memoResults_->document();
    // With undo off while clearing, the user cannot bring back the text without its figures, which
    // are dropped below.
    document->setUndoRedoEnabled(false);
    memoResults_->clear();
    document->setUndoRedoEnabled(true);
    // Figures left behind would have their anchors collapsed to position 0, and Pieces would still
    // hand them to the printer with no report text.
    figures_.clear();
    UpdateFigureButton();
}

void TfrmTemplateResults::cmdReturnClick()
{
    hide();
    if (returnToWorksheet) returnToWorksheet();
}

void TfrmTemplateResults::cmdExitClick()
{
    if (ShowMessage(MsgType::Confirm, "Exit from program?", MsgButtons::YesNo) != MsgResult::Yes) return;
    if (quitProgram) quitProgram();
}

// Setting a point size replaces the screen font's pixel size, so the text scales with the output's
// resolution. Printing and the PDF share this font.
QFont TfrmTemplateResults::PrintFont() const
{
    QFont font = memoResults_->font();
    font.setPointSize(kPrintPointSize);
    return font;
}

void TfrmTemplateResults::mnuPrintClick()
{
    if (printReport) printReport(Pieces(), PrintFont());
}

void TfrmTemplateResults::mnuPrintSelectionClick()
{
    const QTextCursor cursor = memoResults_->textCursor();
    if (!cursor.hasSelection()) {
        ShowMessage(MsgType::Warning, "You have not selected any text.", MsgButtons::OK);
        return;
    }
    // selectedText marks line ends with paragraph separators, as the raw text does. The piece
    // carries no figure, even where the selection spans a report that has one.
    QString selected = cursor.selectedText();
    selected.replace(QChar::ParagraphSeparator, QChar('\n'));
    if (printReport) printReport({ReportPiece{selected, std::nullopt}}, PrintFont());
}

void TfrmTemplateResults::closeEvent(QCloseEvent* event)
{
    // The window manager's close does what Return to Worksheet does; the
    // viewer itself stays, hidden, with its reports.
    event->ignore();
    // While the Return button is disabled, a close request does nothing at all.
    if (cmdReturn_->isEnabled()) cmdReturnClick();
}

void TfrmTemplateResults::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Showing a window again does not by itself put it in front of the others, so it is raised and
    // asks for the focus each time.
    raise();
    activateWindow();
}

} // namespace tarnwick
