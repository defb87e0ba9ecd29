// Message boxes: raised on any thread, shown on the user-interface thread, in the Windows forms.
#include "common/testing/scripted_message_boxes.h"
#include "common/testing/when_modal.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using qor::testing::ScriptedMessageBoxes;

namespace
{

TEST(MessageBox, AWorkersBoxIsShownOnTheUserInterfaceThreadWhileItWaitsInPumpingWait)
{
    ScriptedMessageBoxes boxes;
    boxes.expect(IDYES, "Free the port?");
    std::thread::id worker;
    // launch::async forces a second thread. A deferred task would never become ready in the wait
    // below and would run on this thread.
    auto answer = std::async(std::launch::async, [&] {
        worker = std::this_thread::get_id();
        return qor::MessageBox(nullptr, "Free the port?", "Warning", MB_YESNO | MB_ICONEXCLAMATION);
    });
    // The worker is blocked until its box is answered, and the box needs this thread's events.
    // Calling answer.get() straight away would leave both threads waiting for each other, so the
    // wait polls the future with a zero timeout while events run.
    ASSERT_TRUE(qor::pumpingWait(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    EXPECT_EQ(answer.get(), IDYES);
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    // answer.get() above has synchronised with the worker, so its write to the plain variable
    // worker can be read here.
    EXPECT_EQ(shown[0].raisedOn, worker);
    EXPECT_EQ(shown[0].shownOn, std::this_thread::get_id());
    EXPECT_EQ(shown[0].caption, QString("Warning"));
    EXPECT_EQ(shown[0].buttons, MB_YESNO);
    EXPECT_EQ(shown[0].icon, MB_ICONEXCLAMATION);
}

TEST(MessageBox, ARealYesNoBoxAnswersNoWhenNoIsClicked)
{
    std::optional<int> answer;
    // The handler is set up before the box is raised because AfxMessageBox does not return until
    // the box is closed. The click on No is what ends that call.
    qor::testing::whenModalOpens<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->text(), QString("Export all the rows?"));
        EXPECT_EQ(box->windowTitle(), qor::programTitle());
        // No icon flag is passed below; the question mark follows from MB_YESNO.
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    EXPECT_EQ(qor::AfxMessageBox("Export all the rows?", MB_YESNO), IDNO);
}

TEST(MessageBox, ARealBoxOfAWorkerClosedWithEscapeAnswersCancel)
{
    // Starts false, so the final check also fails if the handler never ran.
    std::atomic<bool> shownOnThisThread{false};
    qor::testing::whenModalOpens<QMessageBox>([&](QMessageBox* box) {
        shownOnThisThread = box->thread() == QThread::currentThread();
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Unlike AfxMessageBox, MessageBox derives no icon from the buttons.
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        // Qt maps Escape to the Cancel button, which gives IDCANCEL.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    auto answer = std::async(
        std::launch::async, [] { return qor::MessageBox(nullptr, "Save the changes?", "", MB_YESNOCANCEL); });
    ASSERT_TRUE(qor::pumpingWait(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    EXPECT_EQ(answer.get(), IDCANCEL);
    EXPECT_TRUE(shownOnThisThread);
}

// type is the combined flag word passed in; buttons and icon are the two parts expected back. For
// example, MB_YESNO | MB_ICONEXCLAMATION splits into exactly those two values.
struct IconCase {
    UINT type;
    bool afx; // AfxMessageBox, else MessageBox
    UINT buttons;
    UINT icon;
};

TEST(MessageBox, ButtonsIconsAndCaptions)
{
    // MB_ICONERROR and MB_ICONHAND are two names for one value, which is why the last row asks for
    // one and expects the other.
    const IconCase cases[] = {
        // The application's box gives a box without an icon flag the icon of its buttons.
        {MB_OK, true, MB_OK, MB_ICONEXCLAMATION},
        {MB_OKCANCEL, true, MB_OKCANCEL, MB_ICONEXCLAMATION},
        {MB_YESNO, true, MB_YESNO, MB_ICONQUESTION},
        {MB_YESNOCANCEL, true, MB_YESNOCANCEL, MB_ICONQUESTION},
        {MB_OK | MB_ICONINFORMATION, true, MB_OK, MB_ICONINFORMATION},
        {MB_YESNO | MB_ICONEXCLAMATION, true, MB_YESNO, MB_ICONEXCLAMATION},
        // A window's box shows exactly the icon asked for.
        {MB_OK, false, MB_OK, 0},
        {MB_YESNO, false, MB_YESNO, 0},
        {MB_OKCANCEL | MB_ICONERROR, false, MB_OKCANCEL, MB_ICONHAND},
    };
    for (const IconCase& c : cases) {
        // A new recorder for each row keeps the list at one box, so shown[0] belongs to this row.
        ScriptedMessageBoxes boxes;
        // The reply only lets the call return; IDOK serves even for Yes/No boxes because the
        // answer is not checked.
        boxes.expect(IDOK);
        if (c.afx)
            qor::AfxMessageBox("text", c.type);
        else
            qor::MessageBox(nullptr, "text", "Caption", c.type);
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].buttons, c.buttons) << c.type << c.afx;
        EXPECT_EQ(shown[0].icon, c.icon) << c.type << c.afx;
        EXPECT_EQ(shown[0].caption, c.afx ? qor::programTitle() : QString("Caption"));
    }
    // An empty caption is the program's title: the language's when it has one.
    ScriptedMessageBoxes boxes;
    boxes.answerOthersWith(IDOK);
    qor::MessageBox(nullptr, "text");
    // With no text for AFX_IDS_APP_TITLE in the language manager, the title falls back to the
    // built-in one.
    EXPECT_EQ(boxes.boxes().at(0).caption, QString("ActionStudio"));
    CLanguageStringTable* table = new CLanguageStringTable(2, QString());
    ASSERT_TRUE(table->LoadFromBytes("<ROOT><STRINGLIST><STRING NAME=\"AFX_IDS_APP_TITLE\"><VALUES>"
                                     "<ENG>Studio</ENG></VALUES></STRING></STRINGLIST></ROOT>"));
    GetLanguageMangr()->m_pStringTable = table;
    qor::MessageBox(nullptr, "text");
    // Deletes the table too, so later tests see the built-in title again. The recorded caption is
    // a copy and can still be compared.
    ReleaseLanguageMangr();
    EXPECT_EQ(boxes.boxes().at(1).caption, QString("Studio"));
}

} // namespace
