#include "TemplateResults.hpp"

#include "atomic_file.hpp"
#include "fonts.hpp"
#include "messages.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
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
#include <QStandardPaths>
#include <QStringList>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 554;
constexpr int kMemoPixelHeight = 12;
constexpr int kPrintPointSize = 8;

// Where Save Output first offers to save: the user's documents folder, or
// the home folder when there is none.
QString DefaultSaveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

// The file-save dialog of Save Output: `initialName` (a bare name, offered in
// the default folder, or the full path chosen last time) preselected, the
// filter "*.txt", a question before an existing file is replaced.
QString ChooseSaveFileWithDialog(QWidget* parent, const QString& initialName)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.txt"));
    dialog.setSizeGripEnabled(true);
    const QFileInfo initial(initialName);
    dialog.setDirectory(initial.isAbsolute() ? initial.absolutePath() : DefaultSaveFolder());
    dialog.selectFile(initial.fileName());
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void PrintError(const QString& text)
{
    ShowMessage(MsgType::Error, text.toStdString(), MsgButtons::OK);
}

// Writes `text` and one line end to the default printer as plain text, line
// by line from the top of the printable area, starting a new page when the
// next line would not fit. Long lines are cut at the paper's edge.
void PrintOnDefaultPrinter(const QString& text, const QFont& font, const QString& documentName)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        PrintError(QStringLiteral("There is no default printer currently selected"));
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPainter painter;
    if (!painter.begin(&printer)) {
        PrintError(QStringLiteral("Could not start printing on \"%1\".").arg(info.printerName()));
        return;
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(painter.font(), &printer);
    const qreal lineHeight = metrics.lineSpacing();
    const qreal pageHeight = printer.height();
    const qreal pageWidth = printer.width();

    // The text followed by one line end: every '\n' ends a line.
    QStringList lines = (text + QChar('\n')).split(QChar('\n'));
    lines.removeLast();
    qreal y = 0;
    for (const QString& line : lines) {
        if (y > 0 && y + lineHeight > pageHeight) {
            if (!printer.newPage()) {
                painter.end();
                PrintError(QStringLiteral("Printing on \"%1\" failed.").arg(info.printerName()));
                return;
            }
            y = 0;
        }
        painter.drawText(QRectF(0, y, pageWidth, lineHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, line);
        y += lineHeight;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        PrintError(QStringLiteral("Printing on \"%1\" failed.").arg(info.printerName()));
}

} // namespace

TfrmTemplateResults::TfrmTemplateResults(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lastSaveName_(QStringLiteral("results.txt"))
{
    setObjectName(QStringLiteral("frmTemplateResults"));
    setWindowTitle(QStringLiteral("Output"));

    // The menu bar.
    QMenuBar* menu = menuBar();
    menu->setObjectName(QStringLiteral("MainMenu1"));
    menu->setNativeMenuBar(false);
    QMenu* printerMenu = menu->addMenu(QStringLiteral("Printer options..."));
    printerMenu->setObjectName(QStringLiteral("mnuPrinterOptions"));
    mnuPrint_ = printerMenu->addAction(QStringLiteral("Print All"));
    mnuPrint_->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrintSelection_ = printerMenu->addAction(QStringLiteral("Print Selection"));
    mnuPrintSelection_->setObjectName(QStringLiteral("mnuPrintSelection"));

    // The client area: the reports on Panel1, the buttons below.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    auto* panel = new QFrame(client);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::NoFrame);
    memoResults_ = new QPlainTextEdit(panel);
    memoResults_->setObjectName(QStringLiteral("memoResults"));
    memoResults_->setReadOnly(false);
    memoResults_->setFont(FixedPitchFont(kMemoPixelHeight));
    memoResults_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoResults_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoResults_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memoResults_->setTabChangesFocus(true);
    {
        // Black on white, and the selection drawn alike with or without the focus.
        QPalette palette = memoResults_->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Text, Qt::black);
            palette.setColor(group, QPalette::Base, Qt::white);
        }
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
        memoResults_->setPalette(palette);
    }
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(memoResults_);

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
    cmdClearResults_ = makeButton("cmdClearResults", "Clear Results");
    cmdReturn_ = makeButton("cmdReturn", "&Return to Worksheet");
    cmdExit_ = makeButton("cmdExit", "E&xit");
    cmdOpenPreviousFile_ = makeButton("cmdOpenPreviousFile", "Open Results File");
    cmdOpenPreviousFile_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->setSpacing(12);
    buttons->addWidget(cmdSaveOutput_);
    buttons->addWidget(cmdOpenPreviousFile_);
    buttons->addWidget(cmdClearResults_);
    buttons->addWidget(cmdReturn_);
    buttons->addWidget(cmdExit_);

    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 8);
    clientLayout->setSpacing(8);
    clientLayout->addWidget(panel, 1);
    clientLayout->addLayout(buttons);

    // A fixed window: the client area below the menu bar, centred on the screen.
    setFixedSize(kClientWidth, kClientHeight + menu->sizeHint().height());
    if (const QScreen* screen = this->screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());

    cmdReturn_->setFocus();

    chooseSaveFile = ChooseSaveFileWithDialog;
    // Ends the event loop without asking the windows to close: this window
    // refuses to be closed, which would make a close-asking quit give up.
    quitProgram = [] { QCoreApplication::exit(0); };
    printText = [this](const QString& text, const QFont& font) { PrintOnDefaultPrinter(text, font, windowTitle()); };

    connect(cmdSaveOutput_, &QPushButton::clicked, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(cmdClearResults_, &QPushButton::clicked, this, &TfrmTemplateResults::cmdClearResultsClick);
    connect(cmdReturn_, &QPushButton::clicked, this, &TfrmTemplateResults::cmdReturnClick);
    connect(cmdExit_, &QPushButton::clicked, this, &TfrmTemplateResults::cmdExitClick);
    connect(mnuPrint_, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintClick);
    connect(mnuPrintSelection_, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintSelectionClick);
}

QString TfrmTemplateResults::Text() const
{
    // The raw text keeps every character as typed or appended (no-break
    // spaces included); only the paragraph ends become '\n'.
    QString text = memoResults_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    return text;
}

ReportLines TfrmTemplateResults::Lines() const
{
    const QString text = Text();
    ReportLines lines;
    if (text.isEmpty()) return lines;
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
    if (!text.isEmpty() && !text.endsWith(QChar('\n'))) chunk += QChar('\n');
    for (const std::string& line : lines) {
        chunk += QString::fromStdString(line);
        chunk += QChar('\n');
    }
    // What the program writes cannot be undone from the keyboard.
    QTextDocument* document = memoResults_->document();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(chunk);
    document->setUndoRedoEnabled(true);
    memoResults_->moveCursor(QTextCursor::End);
}

void TfrmTemplateResults::cmdSaveOutputClick()
{
    if (!chooseSaveFile) return;
    const QString fileName = chooseSaveFile(this, lastSaveName_);
    if (fileName.isEmpty()) return;
    lastSaveName_ = fileName;

    QString text = Text();
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = text.toUtf8();

    // A regular file is replaced whole or not at all; a device or FIFO is
    // written in place.
    std::string failure;
    if (WriteWholeFile(QFile::encodeName(fileName).toStdString(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                       failure))
        return;
    QString cause = QString::fromLocal8Bit(failure.c_str());
    if (cause.isEmpty()) cause = QStringLiteral("Unknown error");
    ShowMessage(MsgType::Error,
                QStringLiteral("Could not save the results to \"%1\": %2")
                    .arg(QDir::toNativeSeparators(fileName), cause)
                    .toStdString(),
                MsgButtons::OK);
}

void TfrmTemplateResults::cmdClearResultsClick()
{
    QTextDocument* document = memoResults_->document();
    document->setUndoRedoEnabled(false);
    memoResults_->clear();
    document->setUndoRedoEnabled(true);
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

void TfrmTemplateResults::PrintWithMemoFont(const QString& text)
{
    QFont font = memoResults_->font();
    font.setPointSize(kPrintPointSize);
    if (printText) printText(text, font);
}

void TfrmTemplateResults::mnuPrintClick()
{
    PrintWithMemoFont(Text());
}

void TfrmTemplateResults::mnuPrintSelectionClick()
{
    const QTextCursor cursor = memoResults_->textCursor();
    if (!cursor.hasSelection()) {
        ShowMessage(MsgType::Warning, "You have not selected any text.", MsgButtons::OK);
        return;
    }
    QString selected = cursor.selectedText();
    selected.replace(QChar::ParagraphSeparator, QChar('\n'));
    PrintWithMemoFont(selected);
}

void TfrmTemplateResults::closeEvent(QCloseEvent* event)
{
    // Left only through Return to Worksheet or Exit.
    event->ignore();
}

void TfrmTemplateResults::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    raise();
    activateWindow();
}
