// The action list page driven as the pane and the user drive it: lists from the robot (also from
// a worker while the user clicks), double clicks that play, and the four buttons with their
// requests, the export question through the message-box double and the play pause on the
// steppable clock.
#include "app/actionlist/action_list_dialog.h"
#include "app/transferqueue/download_list_dlg.h"
#include "common/robot_records.h"
#include "common/testing/manual_clock.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/program_folder.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <thread>

namespace
{

using ::testing::_;
using ::testing::InSequence;
using ::testing::StrictMock;
using Page = CActionListDialog;

// Each test drives a real page inside a host widget, with the message boxes and helpers of UiTest.
// The events mock is strict, so any request a test did not expect fails it; tests that say
// "nothing is sent" rest on that alone.
class ActionListTest : public qor::testing::UiTest
{
protected:
    // The page is a child of the host, which deletes it. It stays hidden until show(), so a test
    // that only clicks buttons through click() or sets check states can leave the window out.
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(480, 320);
        page = new Page(host.get());
        ASSERT_TRUE(page->hasWindow());
        page->setGeometry(host->rect());
        page->SetEvents(&events);
        list = page->list();
    }

    void show()
    {
        // Tests that aim the mouse at rows call this first: the item rectangles they use come from
        // the view's layout, and waiting for the exposure lets that layout settle.
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    void showNames(const QStringList& names)
    {
        // The temporary list dies when this helper returns, which is enough because the page reads
        // it during the call.
        const std::list<QString> l(names.begin(), names.end());
        page->ShowActionList(&l);
    }

    QStringList rows() const
    {
        // Names are read from column 1; column 0 carries the check box and a text of its own.
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r)
            out << list->item(r, 1)->text();
        return out;
    }

    // Sets the state on the item itself, without a mouse event, so it also works while the page is
    // hidden.
    void check(int row) { list->item(row, 0)->setCheckState(Qt::Checked); }

    // A click on the row's check box, as the user makes it.
    void clickCheck(int row)
    {
        // visualItemRect is in viewport coordinates, which is why the click goes to the viewport
        // and not to the table. Ten pixels in is the middle of the 20-pixel check column.
        const QRect cell = list->visualItemRect(list->item(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    }

    // A double click as the window system delivers it: press, release, press, double click,
    // release, the second press soon after the first.
    void doubleClickAt(const QPoint& p)
    {
        QWidget* target = list->viewport();
        // Starting 1000 ms after the last simulated click keeps this first press from being paired
        // with an earlier one as a double click.
        const ulong t = ulong(QTest::lastMouseTimestamp) + 1000;
        auto send = [&](QEvent::Type type, Qt::MouseButtons buttons, ulong timestamp) {
            QMouseEvent e(type, p, target->mapToGlobal(p), Qt::LeftButton, buttons, {});
            e.setTimestamp(timestamp);
            // sendEvent delivers at once, so the page has reacted to the whole sequence when the
            // helper returns and the test can check it on the next line.
            QApplication::sendEvent(target, &e);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton, t);
        send(QEvent::MouseButtonRelease, Qt::NoButton, t + 5);
        send(QEvent::MouseButtonPress, Qt::LeftButton, t + 80);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton, t + 80);
        send(QEvent::MouseButtonRelease, Qt::NoButton, t + 85);
        // Moves QTest's own clock past these events, so that a later QTest click is not stamped
        // earlier than or close to them.
        QTest::lastMouseTimestamp = int(t + 1000);
    }
    QPoint rowPoint(int row) const { return list->visualItemRect(list->item(row, 1)).center(); }

    StrictMock<qor::testing::MockIShowOrvelInfoEvent> events;
    // Declared after events, so it is destroyed before it: the page, which holds a pointer to the
    // mock, is gone by the time the mock is.
    std::unique_ptr<QWidget> host;
    Page* page = nullptr;
    QTableWidget* list = nullptr;
};

TEST_F(ActionListTest, BuildsTheTableAndFourIconButtonsWithTooltips)
{
    show();
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(qor::GetDlgCtrlID(list), Page::IDC_LIST);
    EXPECT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->columnWidth(0), 20);
    // The name column fills the list.
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
    EXPECT_FALSE(list->horizontalHeader()->isVisible());
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);

    const std::tuple<int, const char*> buttons[] = {{Page::IDC_SHOW_TRANSFERS, "IDS_ACTIONLISTDLG_DOWNLOAD"},
                                                    {Page::IDC_DELETE, "IDS_ACTIONLISGDLG_DELETE"},
                                                    {Page::IDC_EXPORT, "IDS_ACTIONLISGDLG_EXPORT"},
                                                    {Page::IDC_REFRESH, "IDS_ACTIONLISTDLG_REFRESH"}};
    for (const auto& [id, tip] : buttons) {
        QToolButton* b = page->button(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_TRUE(b->autoRaise());
        EXPECT_FALSE(b->icon().isNull()) << id;
        EXPECT_EQ(b->iconSize(), QSize(24, 24));
        EXPECT_EQ(b->toolTip(), language_loadstringa(tip));
        // Without this check a key that is missing from the language table could pass the
        // comparison above with two empty texts.
        EXPECT_FALSE(b->toolTip().isEmpty());
        EXPECT_GE(b->height(), 24);
    }
    // The sources have exactly the size the buttons draw, 24 by 24, so no icon is scaled.
    for (UINT icon : {10032u, 10037u, 10034u, 10038u})
        EXPECT_EQ(QImage(qor::findResource("icon", icon)).size(), QSize(24, 24)) << icon;
}

TEST_F(ActionListTest, LayoutFollowsTheSize)
{
    show();
    // The narrow size comes between two wide ones, so the buttons have to shrink and then grow
    // back to their full width.
    for (const QSize size : {QSize(480, 320), QSize(160, 300), QSize(300, 500)}) {
        page->resize(size);
        const QToolButton* del = page->button(Page::IDC_DELETE);
        const int w = del->width(), h = del->height(), cx = size.width(), cy = size.height();
        // The list ends 2 pixels above the button row, and the row ends 2 pixels above the page's
        // bottom edge: together the 4 that are taken off the height besides h.
        EXPECT_EQ(list->geometry(), QRect(0, 0, cx, cy - h - 4));
        EXPECT_EQ(page->checkAll()->geometry(), QRect(5, cy - h - 2, 20, h));
        EXPECT_EQ(page->button(Page::IDC_SHOW_TRANSFERS)->geometry(), QRect(30, cy - h - 2, w, h));
        EXPECT_EQ(del->geometry(), QRect(w + 32, cy - h - 2, w, h));
        EXPECT_EQ(page->button(Page::IDC_EXPORT)->geometry(), QRect(2 * w + 34, cy - h - 2, w, h));
        EXPECT_EQ(page->button(Page::IDC_REFRESH)->geometry(), QRect(3 * w + 36, cy - h - 2, w, h));
        // Every button stays in view, at its full width where there is room.
        EXPECT_LE(page->button(Page::IDC_REFRESH)->geometry().right(), cx);
        // At 160 pixels each button gets (160 - 30) / 4 - 2 = 30. They then start at 30, 62, 94
        // and 126, and the last one ends at pixel 155, inside the page.
        EXPECT_EQ(w, cx >= 300 ? del->maximumWidth() : (cx - 30) / 4 - 2);
    }
}

// Mended: the name column was 400 pixels wide whatever the pane's width, so a pane narrower than
// that always had a horizontal scroll bar, also when every name fitted.
TEST_F(ActionListTest, MendedTheListScrollsSidewaysOnlyForANameWiderThanItsRoom)
{
    show();
    QStringList few = {"wave", QString::fromUtf8("挥手问好"), "stand up slowly"};
    QStringList many;
    // Forty rows do not fit in 300 pixels of height, so the vertical scroll bar takes width from
    // the viewport and the name column has to give way to it.
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("dance %1").arg(i);
    const QString wide = QStringLiteral(
        "a very long action name that no narrow pane can show whole, nor a pane of 480 pixels");
    // The pairs cross narrow and wide pages with few and many rows; just the two cases holding the
    // wide name may scroll sideways.
    const struct {
        int width;
        QStringList names;
        bool scrolls;
    } cases[] = {
        {160, few, false},
        {360, few, false},
        {480, few, false},
        {160, many, false},
        {160, few + QStringList{wide}, true},
        {480, many + QStringList{wide}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " " << c.names.size() << " names");
        page->resize(c.width, 300);
        showNames(c.names);
        QCoreApplication::processEvents(); // the view lays its scroll bars out
        // A maximum of 0 means that the bar has no range, so there is nothing to scroll to.
        EXPECT_EQ(list->horizontalScrollBar()->maximum() > 0, c.scrolls);
        const int columns = list->columnWidth(0) + list->columnWidth(1);
        if (c.scrolls) {
            // The widest name can be scrolled into view whole.
            EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(wide));
        } else {
            EXPECT_EQ(columns, list->viewport()->width()) << "the names fill the list";
        }
    }
}

TEST_F(ActionListTest, ShowActionListReplacesAllRowsInOrderUnchecked)
{
    showNames({"wave", "walk"});
    // The checked row must not leave its mark on the row that takes its place.
    check(0);
    showNames({"走路", "dance", "挥手"});
    ASSERT_EQ(rows(), QStringList({"走路", "dance", "挥手"}));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(list->item(r, 0)->text(), "1");
        EXPECT_EQ(list->item(r, 0)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(list->item(r, 0)->flags() & Qt::ItemIsUserCheckable);
    }
    showNames({});
    EXPECT_EQ(list->rowCount(), 0);
    // A null list has to be accepted without a crash, and no row may appear.
    page->ShowActionList(nullptr);
    EXPECT_EQ(list->rowCount(), 0);
}

// The robot session's thread refills the list while the user clicks rows on the page.
TEST_F(ActionListTest, ListsFromAWorkerWhileTheUserClicksRows)
{
    show();
    showNames({"a", "b", "c"});
    std::atomic<bool> done{false};
    std::thread session([&] {
        // List i has i % 7 + 1 names, so the row count keeps growing and shrinking under the
        // clicks. The last one is i = 199 with 199 % 7 = 3, which gives the four names expected at
        // the end.
        for (int i = 0; i < 200; ++i) {
            std::list<QString> names;
            for (int n = 0; n <= i % 7; ++n)
                names.push_back(QString("action%1-%2").arg(i).arg(n));
            // The call returns after the user-interface thread has filled the rows, so names may
            // go out of scope right behind it.
            page->ShowActionList(&names);
        }
        done = true;
    });
    int clicks = 0;
    while (!done.load()) {
        // Rows change on this thread while it pumps, so the count stays true until the click; a
        // row index computed before the wait below would not.
        if (list->rowCount() > 0) {
            const int row = clicks % list->rowCount();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row, 1)).center());
            ++clicks;
        }
        // The pumping is what lets the worker go on: its send waits for this thread, and without
        // it done would never become true.
        qor::pumpingWait([] { return false; }, 1);
    }
    session.join();
    EXPECT_EQ(rows(), QStringList({"action199-0", "action199-1", "action199-2", "action199-3"}));
}

TEST_F(ActionListTest, FetchFilesAsksForEachFileInOrder)
{
    {
        // Expectations made while this object lives must be met in the order they are written.
        InSequence order;
        EXPECT_CALL(events, SendString(QString("a"), RMT_FETCH_FILE));
        EXPECT_CALL(events, SendString(QString("b"), RMT_FETCH_FILE));
    }
    const std::list<QString> files{"a", "b"};
    page->FetchFiles(&files);
    // Both expectations are used up by now, so a request made for the null list would fail the
    // test.
    page->FetchFiles(nullptr);
}

TEST_F(ActionListTest, DeletingAdjacentCheckedRowsDeletesBothInRowOrder)
{
    show();
    showNames({"one", "two", "three", "four", "five"});
    clickCheck(1);
    // Rows 1 and 2 are neighbours on purpose. Once "two" is removed, "three" moves from row 2 to
    // row 1, and a loop that simply went on to row 2 would skip it.
    clickCheck(2);
    clickCheck(4);
    ASSERT_EQ(page->checkedNames(), QStringList({"two", "three", "five"}));
    {
        InSequence order;
        EXPECT_CALL(events, DeleteAction(QString("two")));
        EXPECT_CALL(events, DeleteAction(QString("three")));
        EXPECT_CALL(events, DeleteAction(QString("five")));
    }
    QTest::mouseClick(page->button(Page::IDC_DELETE), Qt::LeftButton);
    EXPECT_EQ(rows(), QStringList({"one", "four"}));
}

TEST_F(ActionListTest, ExportAsksAboveTenCheckedActions)
{
    struct Case {
        int checked;
        int answer; // 0: no question
        bool sends;
    };
    // The limit lies between 10 and 11: ten actions go out unasked, eleven wait for a yes. With
    // nothing checked there is neither a question nor a request.
    const Case cases[] = {
        {0, 0, false}, {10, 0, true}, {11, IDNO, false}, {11, IDYES, true}, {12, IDYES, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked);
        QStringList names;
        for (int i = 0; i < 13; ++i)
            names << QString("act%1").arg(i);
        // Refilling the table also clears the checks left by the previous case.
        showNames(names);
        for (int i = 0; i < c.checked; ++i)
            check(i);
        // The answer has to be registered before the click, because the box opens and is answered
        // inside it.
        if (c.answer) boxes.expect(c.answer, language_loadstringa("ID_TEXT_EXPORT_FILE_TIP"));
        const size_t before = boxes.count();
        if (c.sends) {
            InSequence order;
            // The row shows the bare name, while the request carries it with ".qor" added.
            for (int i = 0; i < c.checked; ++i)
                EXPECT_CALL(events, SendString(QString("act%1.qor").arg(i), RMT_ACTION_FILE_LIST));
        }
        page->button(Page::IDC_EXPORT)->click();
        // Stops the test on a wrong count, so that back() below is not called on an empty record.
        ASSERT_EQ(boxes.count(), before + (c.answer ? 1 : 0));
        if (c.answer) {
            const qor::testing::RecordedBox box = boxes.boxes().back();
            EXPECT_EQ(box.buttons, MB_YESNO);
            EXPECT_EQ(box.icon, MB_ICONINFORMATION);
        }
        ::testing::Mock::VerifyAndClearExpectations(&events);
    }
}

TEST_F(ActionListTest, DoubleClickPlaysOnceAndPausesThePageForOneSecond)
{
    // Stands before the play so that the pause timer runs on this clock and ends when the test
    // says so, not after a real second.
    qor::testing::ManualClock clock;
    show();
    showNames({"wave", "walk"});
    EXPECT_CALL(events, PlayAction(QString("walk"))).Times(1);
    doubleClickAt(rowPoint(1));
    EXPECT_FALSE(page->isEnabled());
    // A second double click before the pause ends sends nothing.
    doubleClickAt(rowPoint(0));
    // A disabled widget drops mouse events by itself; the direct call checks that OnPlay refuses
    // during the pause as well.
    page->OnPlay(0);
    // The pause is tested on both sides of its end: at 999 ms the page is still disabled, and one
    // more millisecond enables it.
    clock.advance(999);
    EXPECT_FALSE(page->isEnabled());
    doubleClickAt(rowPoint(0));
    ::testing::Mock::VerifyAndClearExpectations(&events);

    clock.advance(1);
    EXPECT_TRUE(page->isEnabled());
    EXPECT_CALL(events, PlayAction(QString("wave"))).Times(1);
    doubleClickAt(rowPoint(0));
    ::testing::Mock::VerifyAndClearExpectations(&events);
    clock.advance(1000);
    EXPECT_TRUE(page->isEnabled());

    // Below the last row: no row, nothing sent, the page stays enabled.
    const QRect last = list->visualItemRect(list->item(1, 1));
    doubleClickAt(QPoint(last.center().x(), last.bottom() + 20));
    EXPECT_TRUE(page->isEnabled());
}

TEST_F(ActionListTest, RefreshCheckAllAndShowTransfers)
{
    show();
    showNames({"a", "b", "c"});
    EXPECT_CALL(events, RequestActionList()).Times(1);
    page->button(Page::IDC_REFRESH)->click();

    QCheckBox* all = page->checkAll();
    // A real click in the middle of the box, so that the toggle and the page's reaction to it are
    // both exercised.
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(all->width() / 2, all->height() / 2));
    ASSERT_TRUE(all->isChecked());
    EXPECT_EQ(page->checkedNames(), QStringList({"a", "b", "c"}));
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(all->width() / 2, all->height() / 2));
    EXPECT_EQ(page->checkedNames(), QStringList());

    // Without a queue the button does nothing; with one it shows it.
    page->button(Page::IDC_SHOW_TRANSFERS)->click();
    CDownloadListDlg queue;
    page->SetTransferQueue(&queue);
    EXPECT_FALSE(queue.isVisible());
    page->button(Page::IDC_SHOW_TRANSFERS)->click();
    EXPECT_TRUE(queue.isVisible());
}

TEST_F(ActionListTest, EnterAndEscapeDoNothing)
{
    show();
    showNames({"a"});
    page->setFocus();
    // A plain QDialog would close on these keys, so the page staying visible shows that its
    // overrides are in effect.
    QTest::keyClick(page, Qt::Key_Escape);
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(rows(), QStringList({"a"}));
}

TEST_F(ActionListTest, WithoutEventsNothingIsSent)
{
    qor::testing::ManualClock clock;
    page->SetEvents(nullptr);
    show();
    QStringList names;
    // Twelve checked actions are above the export limit, so a page that asked before looking for
    // its events would raise a box here.
    for (int i = 0; i < 12; ++i)
        names << QString("act%1").arg(i);
    showNames(names);
    for (int i = 0; i < 12; ++i)
        check(i);
    // The StrictMock fails on any call; no box may ask either.
    page->button(Page::IDC_EXPORT)->click();
    page->button(Page::IDC_REFRESH)->click();
    page->button(Page::IDC_DELETE)->click();
    doubleClickAt(rowPoint(0));
    const std::list<QString> files{"a"};
    page->FetchFiles(&files);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(list->rowCount(), 12); // nothing was deleted on the robot, so the rows stay
    // A play that cannot be sent must not start the pause either.
    EXPECT_TRUE(page->isEnabled());
}

} // namespace
