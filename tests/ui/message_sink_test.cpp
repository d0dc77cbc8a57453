// The core's messages as Qt message boxes, from the GUI thread and from a
// background run's thread.

#include "ui/qt_message_sink.hpp"
#include "ui_helpers.hpp"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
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

// A question takes Enter only once the user has moved to a button with Tab:
// an Enter typed before the question was seen (the second of a double Enter)
// answers nothing. Enter or Space then press the button moved to; a button's
// letter and Escape answer at once.
TEST(QtMessageSink, EnterAnswersAQuestionOnlyAfterTab)
{
    QtMessageSink sink;
    using Key = std::pair<Qt::Key, Qt::KeyboardModifiers>;
    const Key enter{Qt::Key_Return, Qt::NoModifier}, tab{Qt::Key_Tab, Qt::NoModifier},
        space{Qt::Key_Space, Qt::NoModifier};
    const struct {
        const char* label;
        std::vector<Key> keys;
        MsgResult result;
    } cases[] = {
        {"Tab, Enter", {enter, enter, tab, enter}, MsgResult::No},
        {"Tab, Tab, Enter", {enter, tab, tab, enter}, MsgResult::Yes},
        {"Tab, Space", {enter, tab, space}, MsgResult::No},
        {"Alt+Y", {enter, {Qt::Key_Y, Qt::AltModifier}}, MsgResult::Yes},
        {"Escape", {enter, {Qt::Key_Escape, Qt::NoModifier}}, MsgResult::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        OnNextModal([&](QWidget* box) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            for (const auto& [key, modifiers] : c.keys) {
                ASSERT_TRUE(box->isVisible()) << "answered before the key " << key;
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key, modifiers);
            }
            if (!WaitUntil([box] { return !box->isVisible(); })) {
                ADD_FAILURE() << "the last key left the question open";
                static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
            }
        });
        EXPECT_EQ(ShowMessage(MsgType::Confirm, "Do you want continue?", MsgButtons::YesNo), c.result);
    }
}

} // namespace
