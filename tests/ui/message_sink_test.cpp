// The core's messages as Qt message boxes, from the GUI thread and from a
// background run's thread.

#include "ui/qt_message_sink.hpp"
#include "ui_helpers.hpp"

#include <QAbstractButton>
#include <QMessageBox>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

using namespace tarnwick;

namespace {

struct SeenBox {
    QString title, text;
    QStringList buttons;
    bool onGuiThread = false;
};

// Records the next message box and presses the button with `press` as text.
void AnswerNextBox(SeenBox& seen, const QString& press)
{
    OnNextModal([&seen, press](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.onGuiThread = QThread::currentThread() == qApp->thread();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text().remove('&');
        for (QAbstractButton* b : box->buttons())
            if (b->text().remove('&') == press) b->click();
    });
}

TEST(QtMessageSink, TitleIsTheTypeWordAndButtonsAreOkOrYesNo)
{
    QtMessageSink sink;
    const struct {
        MsgType type;
        MsgButtons buttons;
        const char* press;
        const char* title;
        QStringList shown;
        MsgResult result;
    } cases[] = {
        {MsgType::Warning, MsgButtons::OK, "OK", "Warning", {"OK"}, MsgResult::OK},
        {MsgType::Error, MsgButtons::OK, "OK", "Error", {"OK"}, MsgResult::OK},
        {MsgType::Information, MsgButtons::OK, "OK", "Information", {"OK"}, MsgResult::OK},
        {MsgType::Confirm, MsgButtons::YesNo, "Yes", "Confirm", {"Yes", "No"}, MsgResult::Yes},
        {MsgType::Confirm, MsgButtons::YesNo, "No", "Confirm", {"Yes", "No"}, MsgResult::No},
    };
    for (const auto& c : cases) {
        SeenBox seen;
        AnswerNextBox(seen, c.press);
        EXPECT_EQ(ShowMessage(c.type, "first\rsecond", c.buttons), c.result);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.text, "first\nsecond"); // a carriage return is a line break
        QStringList sorted = seen.buttons;
        sorted.sort();
        QStringList wanted = c.shown;
        wanted.sort();
        EXPECT_EQ(sorted, wanted);
    }
}

TEST(QtMessageSink, MessageFromAnotherThreadIsShownOnTheGuiThread)
{
    QtMessageSink sink;
    SeenBox seen;
    AnswerNextBox(seen, "No");
    MsgResult answer = MsgResult::OK;
    bool done = false;
    std::thread worker([&] {
        answer = ShowMessage(MsgType::Confirm, "from the run", MsgButtons::YesNo);
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return done; }));
    worker.join();
    EXPECT_EQ(answer, MsgResult::No);
    EXPECT_TRUE(seen.onGuiThread);
    EXPECT_EQ(seen.text, "from the run");
}

} // namespace
