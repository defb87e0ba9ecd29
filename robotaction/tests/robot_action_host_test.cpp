// The action-editing component with fake editors: its tabs, the document bytes, what it refuses,
// modified and playing, and the host callbacks of both editors.
#include "robotaction/robot_action_host.h"

#include "common/testing/mock_main_program.h"
#include "common/testing/program_folder.h"
#include "robotaction/action_document.h"
#include "robotaction/testing/fake_editors.h"

#include <QTabWidget>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qor::testing;
using ::testing::_;
using ::testing::Return;

namespace
{

// Drives the component against fake editors and judges it by the bytes it hands out. A test plants
// a state by writing a fake's image or playing field, or by calling the host callback the fake was
// given, then reads back GetData, IsModified, IsPlaying or the log of editors made and released.
// Each test starts from a component freshly made and created in a plain parent widget. Reset and
// SetData may replace the editors, so the fakes are looked up through the host at each use.
class RobotActionHostTest : public UiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateRobotAction(&action));
        host = static_cast<qor::RobotActionHost*>(action);
        ASSERT_TRUE(action->Create(&parent));
    }
    void TearDown() override
    {
        // Null when a test has released the component itself or when SetUp failed before making
        // one; a second Release must not happen.
        if (action) action->Release();
    }

    // GetData hands over a new[] buffer that the caller owns. The bytes are copied into the
    // QByteArray before the buffer is freed, and a null buffer becomes an empty array.
    QByteArray data()
    {
        char* d = nullptr;
        int n = 0;
        action->GetData(&d, &n);
        QByteArray bytes = d ? QByteArray(d, n) : QByteArray();
        delete[] d;
        return bytes;
    }
    // The cast holds only while the fake editors are in force. Don't keep the result across a
    // Reset or a load, which may release the editor it points to.
    FakeFlowControl* chart() const { return static_cast<FakeFlowControl*>(host->chartEditor()); }
    FakeEventEditor* events() const { return static_cast<FakeEventEditor*>(host->eventEditor()); }

    // Declared first, so the fakes are in force before SetUp creates the component, and their log
    // outlives the parent widget.
    FakeEditorsInForce editors;
    QWidget parent;
    IRobotAction* action = nullptr;
    qor::RobotActionHost* host = nullptr;
};

TEST_F(RobotActionHostTest, TwoTabsInTheParentAndTheDropTargetFollowsTheShownTab)
{
    QTabWidget* tabs = host->tabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(action->GetWnd(), tabs);
    EXPECT_EQ(tabs->parentWidget(), &parent);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QString("Flow chart"));
    EXPECT_EQ(tabs->tabText(1), QString("Events"));
    EXPECT_TRUE(tabs->widget(0)->isAncestorOf(chart()->GetCWnd()));
    EXPECT_TRUE(tabs->widget(1)->isAncestorOf(events()->GetCWnd()));
    // A component that already has its window refuses to be created again.
    EXPECT_FALSE(action->Create(&parent));

    EXPECT_EQ(action->GetFlowControl(), chart());
    tabs->setCurrentIndex(1);
    EXPECT_EQ(action->GetFlowControl(), events()->chart());
    // Each editor has a callback of its own.
    EXPECT_EQ(chart()->host, &host->chartCallback());
    EXPECT_EQ(events()->host, &host->eventsCallback());
    EXPECT_NE(chart()->host, events()->host);
}

TEST_F(RobotActionHostTest, ANewComponentHoldsAnEmptyChartAndNoHandlersAndIsNotModified)
{
    EXPECT_EQ(data(),
              qor::actiondoc::write(qor::actiondoc::emptyChartImage(), qor::actiondoc::emptyEventsImage()));
    EXPECT_EQ(action->IsModified(), 0);
    // The image changes without any notice to the host, so IsModified has to compare what the
    // editors hold with the last loaded state. That is also why putting the empty image back below
    // gives 0 again, which a flag set on the first change would not do.
    chart()->image = chartWithBoxes(1);
    EXPECT_EQ(action->IsModified(), 1);
    chart()->image = qor::actiondoc::emptyChartImage();
    EXPECT_EQ(action->IsModified(), 0);
    events()->image = eventsWith({1}, chartWithBoxes(1));
    EXPECT_EQ(action->IsModified(), 1);
}

TEST_F(RobotActionHostTest, ADocumentLoadsAndComesBackTheSame)
{
    const QByteArray doc = qor::actiondoc::write(chartWithBoxes(3), eventsWith({0, 1}, chartWithBoxes(2)));
    // Loading from the second tab makes a jump back to the first one visible.
    host->tabs()->setCurrentIndex(1);
    ASSERT_TRUE(action->SetData(doc.constData(), int(doc.size())));
    EXPECT_EQ(data(), doc);
    EXPECT_EQ(action->IsModified(), 0);
    EXPECT_EQ(host->tabs()->currentIndex(), 1);
    EXPECT_EQ(chart()->host, &host->chartCallback());

    // Another document goes into editors made anew, on the same tab.
    const QByteArray other = qor::actiondoc::write(chartWithBoxes(1), eventsWith({1}, chartWithBoxes(1)));
    // The first load counts as something that reached the editors, so the second one must replace
    // them: exactly one more event editor.
    const int madeBefore = editors.log.eventEditorsMade;
    ASSERT_TRUE(action->SetData(other.constData(), int(other.size())));
    EXPECT_EQ(editors.log.eventEditorsMade, madeBefore + 1);
    EXPECT_EQ(data(), other);
    EXPECT_EQ(host->tabs()->currentIndex(), 1);
    EXPECT_EQ(chart()->host, &host->chartCallback());

    // Handing back what is shown (a save) loads nothing.
    const int made = editors.log.chartsMade;
    chart()->image = chartWithBoxes(4);
    ASSERT_EQ(action->IsModified(), 1);
    // These bytes equal what the editors hold now, so SetData only takes them as the new
    // unmodified state. No chart is made, and IsModified falls from 1 to 0.
    const QByteArray saved = data();
    ASSERT_TRUE(action->SetData(saved.constData(), int(saved.size())));
    EXPECT_EQ(editors.log.chartsMade, made);
    EXPECT_EQ(action->IsModified(), 0);
}

// Create, Reset and a load in one go (as an Open does) make the editors once; a Reset or a load
// makes them anew once anything reached them since they were made.
TEST_F(RobotActionHostTest, ResetAndLoadMakeTheEditorsAnewOnlyOnceSomethingReachedThem)
{
    const QByteArray doc = qor::actiondoc::write(chartWithBoxes(3), eventsWith({0, 1}, chartWithBoxes(2)));
    const QByteArray other = qor::actiondoc::write(chartWithBoxes(1), qor::actiondoc::emptyEventsImage());
    using Reach = std::function<void(qor::RobotActionHost*)>;
    // Each row is one way to reach freshly created editors, with the number of event editors that
    // the row and the following operation make together. Handing out the chart counts as a reach
    // in itself, since the caller can change the chart through the pointer.
    const struct {
        const char* what;
        Reach reach;
        int madeAnew;
    } reaches[] = {
        {"nothing", [](qor::RobotActionHost*) {}, 0},
        {"a key on the chart",
         [](qor::RobotActionHost* h) { QTest::keyClick(h->chartEditor()->GetCWnd(), Qt::Key_Delete); }, 1},
        {"a click in the events editor",
         [](qor::RobotActionHost* h) { QTest::mouseClick(h->eventEditor()->GetCWnd(), Qt::LeftButton); }, 1},
        {"the chart handed out", [](qor::RobotActionHost* h) { h->GetFlowControl(); }, 1},
        {"a changed document",
         [](qor::RobotActionHost* h) {
             // No input event and no host call goes with this change; it shows only in the bytes.
             static_cast<FakeFlowControl*>(h->chartEditor())->image = chartWithBoxes(1);
         },
         1},
        {"a load",
         [&other](qor::RobotActionHost* h) { ASSERT_TRUE(h->SetData(other.constData(), int(other.size()))); },
         1},
    };
    const std::pair<const char*, std::function<void(IRobotAction*)>> operations[] = {
        {"Reset", [](IRobotAction* a) { a->Reset(); }},
        {"a load", [&doc](IRobotAction* a) { EXPECT_TRUE(a->SetData(doc.constData(), int(doc.size()))); }},
    };
    // Six reaches times two operations, each pair on a component of its own, so nothing carries
    // over from one pair to the next.
    for (const auto& r : reaches) {
        for (const auto& [operation, run] : operations) {
            QWidget top;
            IRobotAction* made = nullptr;
            ASSERT_TRUE(CreateRobotAction(&made));
            ASSERT_TRUE(made->Create(&top));
            auto* h = static_cast<qor::RobotActionHost*>(made);
            // Counted after Create, so the first pair of editors is left out. For "a load"
            // followed by a load, the first finds untouched editors and makes none, the second
            // makes one: 1 in all.
            const int before = editors.log.eventEditorsMade;
            r.reach(h);
            run(made);
            EXPECT_EQ(editors.log.eventEditorsMade - before, r.madeAnew) << r.what << ", then " << operation;
            EXPECT_EQ(made->IsModified(), 0) << r.what << ", then " << operation;
            char* bytes = nullptr;
            int length = 0;
            made->GetData(&bytes, &length);
            // The operation is a plain char pointer; wrapping the literal in a string_view
            // compares the text and not the addresses.
            EXPECT_EQ(QByteArray(bytes, length),
                      operation == std::string_view("Reset")
                          ? qor::actiondoc::write(qor::actiondoc::emptyChartImage(),
                                                  qor::actiondoc::emptyEventsImage())
                          : doc)
                << r.what << ", then " << operation;
            delete[] bytes;
            made->Release();
        }
    }

    // Editors made anew are untouched again.
    QTest::keyClick(chart()->GetCWnd(), Qt::Key_Delete);
    // Counted after the key press. The first Reset replaces the touched editors, the second finds
    // fresh ones and keeps them, so two calls add one.
    const int before = editors.log.eventEditorsMade;
    action->Reset();
    action->Reset();
    EXPECT_EQ(editors.log.eventEditorsMade, before + 1);
}

TEST_F(RobotActionHostTest, RefusedDocumentsLeaveTheActionAsItWas)
{
    chart()->image = chartWithBoxes(2);
    const QByteArray before = data();
    // Kept to show that these refusals come before any editor is replaced: the same object must
    // still be there after each bad document.
    IQORFlowControl* editor = chart();
    QByteArray tagged = before;
    tagged[5] = 'x';
    const QByteArray noChart =
        qor::actiondoc::write(QByteArray(12, '\1'), qor::actiondoc::emptyEventsImage());
    // In turn: no bytes, a document cut after 30 bytes, one with a single byte changed, and one
    // that is well put together but whose chart part is no chart.
    for (const QByteArray& bad : {QByteArray(), before.left(30), tagged, noChart}) {
        EXPECT_FALSE(action->SetData(bad.constData(), int(bad.size())));
        EXPECT_EQ(chart(), editor);
        EXPECT_EQ(data(), before);
    }
    // The pointer is good here; the negative length alone is the reason to refuse.
    EXPECT_FALSE(action->SetData(before.constData(), -1));

    // The editor refuses what passed the check: the action is put back.
    editors.log.chartRefusals = 1;
    const QByteArray other = qor::actiondoc::write(chartWithBoxes(5), qor::actiondoc::emptyEventsImage());
    EXPECT_FALSE(action->SetData(other.constData(), int(other.size())));
    EXPECT_EQ(data(), before);
}

// The document's checked parts: loaded as they are given, without a second check; an editor that
// refuses them leaves the action as it was.
TEST_F(RobotActionHostTest, CheckedPartsLoadAsGivenAndARefusalLeavesTheActionAsItWas)
{
    chart()->image = chartWithBoxes(2);
    events()->image = eventsWith({0}, chartWithBoxes(1));
    const QByteArray before = data();
    // The action is modified before the refused load and must still be so after it. Putting the
    // old bytes back must not make them the new unmodified state, or the user's changes would pass
    // as saved.
    ASSERT_EQ(action->IsModified(), 1);

    const QByteArray other = chartWithBoxes(5);
    const QByteArray otherEvents = eventsWith({1}, chartWithBoxes(1));
    editors.log.chartRefusals = 1;
    EXPECT_FALSE(action->SetDocumentParts(other.constData(), int(other.size()), otherEvents.constData(),
                                          int(otherEvents.size())));
    EXPECT_EQ(data(), before);
    EXPECT_EQ(action->IsModified(), 1);
    EXPECT_EQ(chart()->host, &host->chartCallback());

    // Handler images the document reader refuses (three handlers announced, none there) but the
    // event editor takes: the whole document is refused, the parts handed over are not checked.
    QByteArray unread(8, '\0');
    // Little-endian, as in the document: the eight bytes become 08 00 00 00 03 00 00 00.
    qToLittleEndian(uint32_t(8), unread.data());
    qToLittleEndian(uint32_t(3), unread.data() + 4);
    const QByteArray whole = qor::actiondoc::write(other, unread);
    // Makes sure the image really fails the check; otherwise the refusal and the acceptance below
    // would not show the difference between the two ways in.
    ASSERT_NE(qor::actiondoc::check(whole.constData(), whole.size()), qor::actiondoc::ReadError::None);
    EXPECT_FALSE(action->SetData(whole.constData(), int(whole.size())));
    EXPECT_EQ(data(), before);
    EXPECT_TRUE(action->SetDocumentParts(other.constData(), int(other.size()), unread.constData(),
                                         int(unread.size())));
    EXPECT_EQ(data(), whole);
    EXPECT_EQ(action->IsModified(), 0);
}

TEST_F(RobotActionHostTest, ResetStartsFreshEditorsThatKeepTheViewAndTheSession)
{
    // Made-up addresses with no object behind them. They may be passed on and compared, but never
    // called through.
    auto* view = reinterpret_cast<IQORRobot3dView*>(0x1000);
    auto* session = reinterpret_cast<CIQORSocketSession*>(0x2000);
    action->Set3dView(view);
    action->SetRobotSession(session);
    EXPECT_EQ(chart()->view3d, view);
    EXPECT_EQ(events()->chart()->session, session);
    chart()->image = chartWithBoxes(2);
    events()->image = eventsWith({0}, chartWithBoxes(1));
    const int released = editors.log.eventEditorsReleased;

    action->Reset();
    EXPECT_EQ(editors.log.eventEditorsReleased, released + 1);
    EXPECT_EQ(data(),
              qor::actiondoc::write(qor::actiondoc::emptyChartImage(), qor::actiondoc::emptyEventsImage()));
    EXPECT_EQ(action->IsModified(), 0);
    // The test sets neither pointer again, so the host must remember both and hand them to the new
    // editors.
    EXPECT_EQ(chart()->view3d, view);
    EXPECT_EQ(chart()->session, session);
    EXPECT_EQ(events()->view3d, view);
    EXPECT_EQ(events()->session, session);
}

TEST_F(RobotActionHostTest, PlayingIsAskedOfBothEditors)
{
    EXPECT_EQ(action->IsPlaying(), 0);
    chart()->playing = true;
    EXPECT_EQ(action->IsPlaying(), 1);
    chart()->playing = false;
    // Set on the handler's chart inside the event editor, so the question has to reach that chart
    // too.
    events()->chart()->playing = true;
    EXPECT_EQ(action->IsPlaying(), 1);
}

TEST_F(RobotActionHostTest, SavedTemplatesReachTheTreeOnceWithTheSameBytes)
{
    MockITreeNavigation tree;
    // The tree is a local that is gone before TearDown releases the component, so it has to be
    // unset before the test ends.
    action->SetTreeNavigation(&tree);
    const QByteArray box = chartWithBoxes(1);
    EXPECT_CALL(tree, SaveCommandBoxFile(_, int32_t(box.size()), _))
        .WillOnce([&](char* data, int32_t length, const char16_t* name) {
            EXPECT_EQ(QByteArray(data, length), box);
            EXPECT_EQ(QString::fromUtf16(name), QString("wave"));
            delete[] data;
            return true;
        });
    EXPECT_CALL(tree, SaveActionFile(_, 3, _, 2)).WillOnce([](char* data, int32_t, const char16_t*, int32_t) {
        delete[] data;
        return true;
    });
    // The receiver frees the bytes with delete[], so they must be a new[] copy; the storage of the
    // QByteArray can't be given away.
    char* copy = new char[size_t(box.size())];
    std::memcpy(copy, box.constData(), size_t(box.size()));
    chart()->host->SaveCommandBox(copy, int(box.size()), u"wave");
    // Sent through the events callback, while the box above went through the chart's: both lead to
    // the same tree.
    events()->host->SaveAction(new char[3]{1, 2, 3}, 3, u"blink", 2);

    // Without a tree the component frees the bytes itself.
    action->SetTreeNavigation(nullptr);
    chart()->host->SaveCommandBox(new char[4]{}, 4, u"lost");
    chart()->host->SaveAction(new char[4]{}, 4, u"lost", 1);
}

TEST_F(RobotActionHostTest, ADropWhileAMotionBoxIsOpenGoesToTheMotionEditor)
{
    const QByteArray bytes("group");
    const QPoint at(10, 10);
    action->GetFlowControl()->Drop(bytes.constData(), int(bytes.size()), &at, "action/wave.bbc");
    // The fake has no motion view, so the test reports its opening and closing itself, as an
    // editor would.
    chart()->host->OnMotionViewOpened();
    action->GetFlowControl()->Drop(bytes.constData(), int(bytes.size()), &at, "action/wave.bbc");
    // The other tab's editor has its own state.
    EXPECT_FALSE(host->eventsCallback().IsMotionEditorActive());
    chart()->host->OnMotionViewClosed();
    action->GetFlowControl()->Drop(bytes.constData(), int(bytes.size()), &at, "motion/box.abc");
    // Three drops, before, during and after the open motion view, must be marked false, true,
    // false. The count is asserted first because the entries are then read by index.
    ASSERT_EQ(chart()->drops.size(), 3u);
    EXPECT_FALSE(chart()->drops[0].toMotionEditor);
    EXPECT_TRUE(chart()->drops[1].toMotionEditor);
    EXPECT_FALSE(chart()->drops[2].toMotionEditor);
}

TEST_F(RobotActionHostTest, ReleaseEndsBothEditorsAndTheWindow)
{
    // A QPointer turns null when its widget is destroyed, so it can be asked after the release.
    QPointer<QWidget> wnd = action->GetWnd();
    const int charts = editors.log.chartsReleased;
    action->Release();
    // Keeps TearDown from releasing the component a second time.
    action = nullptr;
    EXPECT_TRUE(wnd.isNull());
    EXPECT_EQ(editors.log.eventEditorsReleased, 1);
    // The chart editor and the handler's chart editor.
    EXPECT_EQ(editors.log.chartsReleased, charts + 2);
}

// Uses no fixture, because the fixture would put the fake editors in force.
TEST(RobotActionWithoutEditors, HandsOutNoBytesAndLoadsNothing)
{
    // This setting outlives the component, so the default editors are put back at the end for the
    // tests that follow.
    qor::setRobotActionEditorsForTesting({});
    IRobotAction* action = nullptr;
    ASSERT_TRUE(CreateRobotAction(&action));
    QWidget parent;
    ASSERT_TRUE(action->Create(&parent));
    // Starts with values that are neither null nor zero, so the checks below prove that GetData
    // writes both outputs even when it has nothing to give.
    char* d = reinterpret_cast<char*>(1);
    int n = 5;
    action->GetData(&d, &n);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(n, 0);
    const QByteArray doc =
        qor::actiondoc::write(qor::actiondoc::emptyChartImage(), qor::actiondoc::emptyEventsImage());
    // The document itself is well formed; it is refused because there are no editors to take it.
    EXPECT_FALSE(action->SetData(doc.constData(), int(doc.size())));
    EXPECT_EQ(action->GetFlowControl(), nullptr);
    action->Release();
    qor::setRobotActionEditorsForTesting(qor::defaultRobotActionEditors());
}

} // namespace
