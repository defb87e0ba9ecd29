// The paged list and its two bars: the page bar driven as a user drives it (a table), and the list
// against the web double on 8080/8081 of the test's own loopback address: the queries it sends,
// the tiles of a reply, downloads of the checked tiles, select-all, replies that are not the
// list's, and a failed query.
#include "carousel_fixture.h"
#include "detail_fixture.h"

#include "actionlib/detail/dlg_act_more_list.h"
#include "actionlib/home/dlg_unit.h"
#include "actionlib/lib/act_list.h"
#include "actionlib/lib/act_tasks.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/gif_progress_ctrl.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/static_ex.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include <set>

namespace
{

using namespace detailtest;
using hometest::rightHand;
using hometest::shown;

// In these tests OpenFromLink(2) makes the list query the first path and OpenFromLink(3) the
// second. A canned reply or a fault must be set on the path that the chosen link uses, or it has
// no effect.
const std::string kActList = "/qor/action/getListByPage";
const std::string kActHot = "/qor/action/getListByPageHost";

void click(QWidget* w)
{
    // With no position given, QTest clicks the middle of the widget.
    QTest::mouseClick(w, Qt::LeftButton);
}

// Drives the page bar alone. A recording window takes the list's place as owner, so a test sees
// exactly which messages the bar posts and no query can answer them.
class PageBarTest : public DetailTest
{
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        bar = new CDlgActMoreListPageBar;
        bar->Create(QRect(0, 0, 900, 50), &host, 1);
        bar->SetOwner(&owner.window());
        host.show();
    }
    CDlgActMoreListPageBar* bar = nullptr;
    qor::testing::RecordingMessageTarget owner;
};

TEST_F(PageBarTest, PagesAndJumps)
{
    const QString tip = language_loadstringa("ID_TEXT_JUMP_PAGE_TIP");
    // The bar has three pages in each row. Previous on page 1 and Next on page 3 do nothing and
    // stay silent, while a jump outside 1 to 3, or one that is no number, also brings up the tip.
    const struct {
        int page;    // current page before
        char action; // '<' previous, '>' next, 'g' go with jump
        const char* jump;
        UINT posted; // 0: nothing
        int after;   // current page after
        bool tip;
    } rows[] = {
        {1, '<', "", 0, 1, false},
        {3, '>', "", 0, 3, false},
        {1, '>', "", WM_MSG_PAGERIGHT, 2, false},
        {3, '<', "", WM_MSG_PAGELEFT, 2, false},
        {1, 'g', "0", 0, 1, true},
        {1, 'g', "-3", 0, 1, true},
        {1, 'g', "", 0, 1, true},
        {1, 'g', "abc", 0, 1, true},
        {1, 'g', "4", 0, 1, true},
        {1, 'g', "2", WM_MSG_PAGING, 2, false},
        {2, 'g', "3", WM_MSG_PAGING, 3, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(1, r.action) + r.jump + " on page " + std::to_string(r.page));
        // Messages of earlier rows are dropped here, so the count of one below speaks for this row
        // alone.
        owner.clear();
        bar->SetPage(r.page, 3);
        // The answer has to be waiting before the click, because the click itself brings up the
        // box.
        if (r.tip) boxes.expect(IDOK, tip);
        // The box count runs on over the rows and reaches 5 by the end, so each row compares
        // against its own starting value.
        const size_t boxesBefore = boxes.count();
        if (r.action == 'g') {
            // Setting the text directly goes past the keyboard's filter. That is how "-3" and
            // "abc" reach the check behind the Go button.
            bar->GetJumpEdit()->setText(QString::fromUtf8(r.jump));
            click(static_cast<QWidget*>(bar->GetGoButton()));
        } else {
            click(static_cast<QWidget*>(r.action == '<' ? bar->GetPrevButton() : bar->GetNextButton()));
        }
        // The bar posts to its owner, so nothing has been recorded until the queue is emptied.
        hometest::deliverPosts();
        const auto all = owner.messages();
        if (r.posted) {
            ASSERT_EQ(all.size(), 1u);
            EXPECT_EQ(all[0].msg, r.posted);
            // The message carries the new page, not the old one: Next on page 1 sends 2.
            EXPECT_EQ(all[0].wParam, WPARAM(r.after));
        } else {
            EXPECT_TRUE(all.empty());
        }
        EXPECT_EQ(bar->GetCurrentPage(), r.after);
        EXPECT_EQ(boxes.count(), boxesBefore + (r.tip ? 1 : 0));
        // The current page moves at once but the label waits. After Next on page 1 of 3,
        // GetCurrentPage() is 2 while the label still reads "1/3".
        EXPECT_EQ(bar->GetLabelText(), QStringLiteral("%1/3").arg(r.page)) << "unchanged until the reply";
    }
    // The box takes digits only from the keyboard.
    bar->GetJumpEdit()->clear();
    // The keys arrive one by one, and the letters and the minus sign are dropped singly, so the
    // digits on both sides of them join to "12".
    QTest::keyClicks(bar->GetJumpEdit(), QStringLiteral("a-1b2"));
    EXPECT_EQ(bar->GetJumpEdit()->text(), QStringLiteral("12"));
}

TEST_F(PageBarTest, SelectAllAndDownload)
{
    click(static_cast<QWidget*>(bar->GetSelectAll()));
    ASSERT_TRUE(owner.waitFor(WM_MSG_ALLCHECK_CLICKED));
    // The new check state travels in lParam, 1 for checked.
    EXPECT_EQ(owner.messagesOf(WM_MSG_ALLCHECK_CLICKED)[0].lParam, 1);
    // The container's state sets the box without a post.
    qor::SendMessage(qor::windowHandle(bar), WM_MSG_ALLCHECK_CLICKED, 0, 0);
    EXPECT_FALSE(bar->GetSelectAll()->GetChecked());
    click(static_cast<QWidget*>(bar->GetDownloadButton()));
    ASSERT_TRUE(owner.waitFor(WM_MSG_ACTLIB_DOWNLOAD_CLICKED));
    // The download message was posted last, so by now an earlier post would have arrived too. A
    // count still at 1 shows that clearing the box by message told the owner nothing; an echo here
    // could send the state round in circles between bar and list.
    EXPECT_EQ(owner.messagesOf(WM_MSG_ALLCHECK_CLICKED).size(), 1u);
    const auto d = owner.messagesOf(WM_MSG_ACTLIB_DOWNLOAD_CLICKED)[0];
    EXPECT_EQ(d.wParam, 0u);
    EXPECT_EQ(d.lParam, 0);
}

// Runs the real list with both bars against the web double. The fixture plays the container's part
// itself, so its wiring has to match that of CActMoreListPanelContainer.
class MoreListTest : public DetailTest
{
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        startSim();
        // The container: places the three windows, makes the list the bars' owner, and passes
        // the list's select-all state on to the page bar.
        filter = new CDlgActMoreListOptionBar;
        filter->Create(QRect(0, 0, 900, 80), &host, 1);
        page = new CDlgActMoreListPageBar;
        page->Create(QRect(0, 630, 900, 50), &host, 2);
        // The list is given both bars in its constructor, so they must exist before it does.
        list = new CDlgActMoreListPanel(filter, page);
        list->Create(QRect(0, 80, 900, 550), &host, 3);
        filter->SetOwner(list);
        page->SetOwner(list);
        list->SetOwner(&container.window());
        // The list reports its select-all state to its owner and not to the page bar. Without this
        // relay the bar's box would never follow the tiles.
        container.onMessage(WM_MSG_ALLCHECK_CLICKED, [this](WPARAM w, LPARAM l) -> LRESULT {
            qor::PostMessage(qor::windowHandle(page), WM_MSG_ALLCHECK_CLICKED, w, l);
            return 0;
        });
        // The height is the sum of the three windows: 80 for the filter bar, 550 for the list and
        // 50 for the page bar.
        host.resize(900, 680);
        host.show();
    }
    // Control ids in tile order, which shows both how many tiles there are and how they are
    // numbered.
    std::vector<int> tileIds() const
    {
        std::vector<int> out;
        for (CDlgActUnit* t : list->GetTiles())
            out.push_back(qor::GetDlgCtrlID(t));
        return out;
    }
    // Toggles the tile with a real click, so a second call on the same tile unchecks it. The posts
    // are delivered before returning, so the list has already heard of the change.
    void checkTile(size_t i)
    {
        click(static_cast<QWidget*>(list->GetTiles()[i]->GetCheckbox()));
        hometest::deliverPosts();
    }

    CDlgActMoreListOptionBar* filter = nullptr;
    CDlgActMoreListPageBar* page = nullptr;
    CDlgActMoreListPanel* list = nullptr;
    qor::testing::RecordingMessageTarget container;
};

TEST_F(MoreListTest, OpenedFromTheHotBoxThenMusicThenPage2)
{
    list->OpenFromLink(3);
    EXPECT_TRUE(filter->GetFilterButton(1011)->GetChecked());
    EXPECT_TRUE(filter->GetFilterButton(1005)->GetChecked());
    EXPECT_FALSE(filter->GetFilterButton(1009)->GetChecked());
    ASSERT_TRUE(waitForRequests(kActHot, 1));
    const Json::Value first = requestsTo(kActHot)[0]["json"];
    // Without a type filter the field is left out altogether, not sent empty or as zero.
    EXPECT_FALSE(first.isMember("actionType"));
    EXPECT_EQ(first["page"].asString(), "1");
    EXPECT_EQ(first["pageSize"].asString(), "10");
    // Label and tiles are filled by different windows, so the wait has to cover both. Ten tiles
    // are one full page, and "1/2" says that a second page exists.
    ASSERT_TRUE(qor::pumpingWait(
        [&] { return page->GetLabelText() == QStringLiteral("1/2") && list->GetTiles().size() == 10; },
        20000));

    click(static_cast<QWidget*>(filter->GetFilterButton(1007))); // music
    ASSERT_TRUE(waitForRequests(kActHot, 2));
    // While a query is out, the ten filter buttons and the return button are locked, so no second
    // query can be started from the filter bar.
    for (UINT id = 1003; id <= 1012; ++id)
        EXPECT_FALSE(static_cast<QWidget*>(filter->GetFilterButton(id))->isEnabled()) << id;
    EXPECT_FALSE(static_cast<QWidget*>(filter->GetReturnButton())->isEnabled());
    EXPECT_EQ(requestsTo(kActHot)[1]["json"]["actionType"].asString(), "2");
    // Only four of the double's actions are music, so the ten tiles of the first reply must shrink
    // to four.
    ASSERT_TRUE(qor::pumpingWait([&] { return !filter->IsBusy() && list->GetTiles().size() == 4; }, 20000));
    // The three windows take the reply one after the other, in the manager's order: the page bar
    // may still be due to take its page count, which would undo the page set below.
    g_actUpdateMangr.WaitForQueries();
    clock.advance(100);
    EXPECT_TRUE(static_cast<QWidget*>(filter->GetReturnButton())->isEnabled());

    // Four music actions fit one page: ask the page bar for page 2 as if there were two.
    page->SetPage(1, 2);
    click(static_cast<QWidget*>(page->GetNextButton()));
    ASSERT_TRUE(waitForRequests(kActHot, 3));
    // Paging keeps the filter: the third query asks for page 2 and still carries the music type
    // chosen before.
    const Json::Value third = requestsTo(kActHot)[2]["json"];
    EXPECT_EQ(third["actionType"].asString(), "2");
    EXPECT_EQ(third["page"].asString(), "2");
    EXPECT_EQ(third["pageSize"].asString(), "10");
}

TEST_F(MoreListTest, AReplyOfThreeLeavesExactlyThreeTiles)
{
    list->OpenFromLink(2);
    // The list is filled with ten tiles first, so that the short reply has seven left-over tiles
    // to remove.
    ASSERT_TRUE(qor::pumpingWait([&] { return list->GetTiles().size() == 10; }, 20000));
    // The canned reply has to be in place before the filter click, which sends the query it
    // answers.
    replyWithActions(kActList.c_str(), {101, 102, 103}, 1);
    click(static_cast<QWidget*>(filter->GetFilterButton(1006)));
    ASSERT_TRUE(qor::pumpingWait([&] { return list->GetTiles().size() == 3; }, 20000));
    // Tile ids count up from 1000 by row and have nothing to do with the action ids 101 to 103.
    EXPECT_EQ(tileIds(), std::vector<int>({1000, 1001, 1002}));
    for (CDlgActUnit* t : list->GetTiles()) {
        EXPECT_TRUE(shown(t));
        EXPECT_NE(t->GetCheckbox(), nullptr);
    }
    // Rows are 52 apart, a 50 high tile and a gap of 2, after a margin of 2. The third tile
    // therefore starts at 2 + 2 * 52 = 106 and is 896 wide.
    EXPECT_EQ(list->GetTiles()[2]->geometry(), QRect(2, 2 + 2 * 52, 900 - 4, 50));
    ASSERT_TRUE(qor::pumpingWait([&] { return page->GetLabelText() == QStringLiteral("1/1"); }, 20000));
}

TEST_F(MoreListTest, DownloadOfTheCheckedTilesAndSelectAll)
{
    ActItemData done;
    done.nItemId = 103;
    // The item is recorded as downloaded before the list opens, so its tile, the third, shows
    // "open" from the start.
    ASSERT_TRUE(AddDownloadedItem(done));
    replyWithActions(kActList.c_str(), {101, 102, 103, 104}, 1);
    list->OpenFromLink(2);
    ASSERT_TRUE(qor::pumpingWait([&] { return list->GetTiles().size() == 4; }, 20000));
    // These tiles are used to the end of the test, which works because no further query is sent
    // that would replace them.
    const auto tiles = list->GetTiles();
    EXPECT_EQ(rightHand(tiles[2]), "open");

    // Checking every tile checks select-all; unchecking one clears it; select-all checks all.
    for (size_t i = 0; i < 4; ++i)
        checkTile(i);
    // The state goes from the tile to the list, on to the container and from there by post to the
    // page bar, so it has to be waited for.
    ASSERT_TRUE(qor::pumpingWait([&] { return page->GetSelectAll()->GetChecked() != 0; }, 5000));
    checkTile(3);
    ASSERT_TRUE(qor::pumpingWait([&] { return page->GetSelectAll()->GetChecked() == 0; }, 5000));
    // Tiles 0 to 2 are still checked at this point, so tile 3 is the one that shows select-all at
    // work.
    click(static_cast<QWidget*>(page->GetSelectAll()));
    ASSERT_TRUE(qor::pumpingWait([&] { return tiles[3]->GetCheck() != 0; }, 5000));
    for (CDlgActUnit* t : tiles)
        EXPECT_TRUE(t->GetCheck());

    // Three checked, one of them downloaded: two downloads.
    checkTile(1);
    // Tiles 0, 2 and 3 are checked now. Tile 2 is downloaded already, which leaves 0 and 3 to
    // fetch.
    click(static_cast<QWidget*>(page->GetDownloadButton()));
    hometest::deliverPosts();
    EXPECT_EQ(rightHand(tiles[0]), "progress");
    EXPECT_EQ(rightHand(tiles[1]), "download") << "not checked";
    EXPECT_EQ(rightHand(tiles[2]), "open") << "downloaded already";
    EXPECT_EQ(rightHand(tiles[3]), "progress");
    ASSERT_TRUE(qor::pumpingWait(
        [&] { return rightHand(tiles[0]) == "open" && rightHand(tiles[3]) == "open"; }, 20000));
    // A set tells which files were fetched but not how often, so a repeated request for one file
    // would not fail the test.
    std::set<std::string> fetched;
    for (const Json::Value& r : sim->requests())
        if (r["path"].asString().rfind("/download/", 0) == 0) fetched.insert(r["path"].asString());
    EXPECT_EQ(fetched, (std::set<std::string>{QUrl(tiles[0]->GetDownloadURL()).path().toStdString(),
                                              QUrl(tiles[3]->GetDownloadURL()).path().toStdString()}));
}

TEST_F(MoreListTest, AFailedDownloadReturnsItsTileToNotDownloaded)
{
    replyWithActions(kActList.c_str(), {101, 102}, 1);
    list->OpenFromLink(2);
    ASSERT_TRUE(qor::pumpingWait([&] { return list->GetTiles().size() == 2; }, 20000));
    CDlgActUnit* tile = list->GetTiles()[1];
    Json::Value notFound;
    notFound["status"] = 404;
    // The fault sits on the path of this tile's file only, so the list query is still answered
    // normally. It must be set before the click that starts the download.
    ASSERT_GE(sim->addFault(QUrl(tile->GetDownloadURL()).path(), QStringLiteral("status"), notFound), 0);
    click(static_cast<QWidget*>(tile->GetDownloadButton()));
    hometest::deliverPosts();
    EXPECT_EQ(rightHand(tile), "progress");
    ASSERT_TRUE(qor::pumpingWait([&] { return rightHand(tile) == "download"; }, 20000));
    // The failure shows only in the tile, which offers the download again; no message box appears.
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(MoreListTest, RepliesToOtherQueriesChangeNeitherTilesNorTotal)
{
    list->OpenFromLink(4);
    ASSERT_TRUE(qor::pumpingWait(
        [&] { return page->GetLabelText() == QStringLiteral("1/2") && list->GetTiles().size() == 10; },
        20000));
    // The tiles are compared as pointers further down, so a list rebuilt with the same content
    // would count as a change too.
    const auto before = list->GetTiles();
    // A home panel's reply (20 to a page, one page) on this thread: every observer handled it
    // when Run returns.
    CActQueryTask(&g_actUpdateMangr, 0, 0, 1, 20, NewRequesterToken()).Run();
    EXPECT_EQ(list->GetTiles(), before);
    EXPECT_EQ(page->GetLabelText(), QStringLiteral("1/2"));
}

TEST_F(MoreListTest, AFailedQueryEmptiesTheListAndRefusesPaging)
{
    list->OpenFromLink(2);
    ASSERT_TRUE(qor::pumpingWait(
        [&] { return page->GetLabelText() == QStringLiteral("1/2") && list->GetTiles().size() == 10; },
        20000));
    // The fault is added after page 1 has loaded, so it strikes the query for page 2.
    ASSERT_GE(sim->addFault(QString::fromStdString(kActList), QStringLiteral("status")), 0);
    click(static_cast<QWidget*>(page->GetNextButton()));
    // The bar keeps the page that was asked for, 2, but the failed query leaves it a total of 0
    // pages.
    ASSERT_TRUE(qor::pumpingWait([&] { return page->GetLabelText() == QStringLiteral("2/0"); }, 20000));
    EXPECT_TRUE(list->GetTiles().empty());

    // With a total of 0 no page is in range. Next stays silent, and jumps to 1 and to 2 are both
    // refused with the tip, which makes two boxes and no new request.
    const size_t sent = requestsTo(kActList).size();
    click(static_cast<QWidget*>(page->GetNextButton()));
    for (const char* jump : {"1", "2"}) {
        boxes.expect(IDOK, language_loadstringa("ID_TEXT_JUMP_PAGE_TIP"));
        page->GetJumpEdit()->setText(QLatin1String(jump));
        click(static_cast<QWidget*>(page->GetGoButton()));
    }
    // Messages the bar might have posted must reach the list first, or the request count would be
    // compared too early.
    hometest::deliverPosts();
    EXPECT_EQ(boxes.count(), 2u);
    EXPECT_EQ(requestsTo(kActList).size(), sent);
}

// Mended: a page whose query failed was just an empty list.
TEST_F(MoreListTest, MendedAFailedPageSaysSoInTheList)
{
    // The fault is set before the list opens, so its first query fails. The later query goes to
    // the same path and must succeed, so the test relies on the fault no longer acting by then.
    ASSERT_GE(sim->addFault(QString::fromStdString(kActHot), QStringLiteral("drop")), 0);
    list->OpenFromLink(3);
    // isHidden() tells whether the line itself was hidden, whatever the state of the windows
    // around it.
    ASSERT_TRUE(qor::pumpingWait([&] { return !list->GetFailureLine()->isHidden(); }, 30000));
    EXPECT_EQ(list->GetFailureLine()->GetText(), language_loadstringa("ID_TEXT_LIBRARY_LIST_FAILED"));
    EXPECT_TRUE(list->GetTiles().empty());
    // The line takes the place of the first row, which is free because a failed query leaves no
    // tiles.
    EXPECT_EQ(list->GetFailureLine()->geometry(), list->RowRect(0));
    // The next query takes the line away; its tiles stand where the line stood.
    click(static_cast<QWidget*>(filter->GetFilterButton(1007))); // music
    ASSERT_TRUE(qor::pumpingWait([&] { return list->GetTiles().size() == 4; }, 30000));
    EXPECT_TRUE(list->GetFailureLine()->isHidden());
}

TEST_F(MoreListTest, ADownloadsProgressReachesItsRowAfterScrollingAwayAndBack)
{
    // A reply longer than the view: tiles for the rows on screen and around it only.
    // The double's actions, then more under ids of their own.
    std::vector<Json::Value> models;
    for (int id = 101; id <= 112; ++id)
        models.push_back(actionModel(entry(id)));
    // Ids 101 to 112 give 12 models, and 201 to 218 add 18 copies of action 101 to make 30. Each
    // copy gets its own id because progress is reported by id. Row 1 is action 102, so it is not
    // among the copied ones.
    for (int id = 201; models.size() < 30; ++id) {
        Json::Value m = actionModel(entry(101));
        m["actionId"] = id;
        m["actionName"] = QStringLiteral("Copy %1").arg(id).toStdString();
        models.push_back(m);
    }
    replyWithModels(kActList.c_str(), models);
    list->OpenFromLink(2);
    ASSERT_TRUE(qor::pumpingWait([&] { return list->GetItemCount() == 30; }, 20000));
    // The list holds 30 items but makes fewer tiles, so a tile's index need not be its row. From
    // here on tiles are looked up by item.
    EXPECT_LT(list->GetTiles().size(), 30u);
    CDlgActUnit* tile = list->GetTileOfItem(1);
    ASSERT_NE(tile, nullptr);
    // The item is copied because the tile may show another row once the list has scrolled.
    const ActItemData item = list->GetItem(1);
    EXPECT_EQ(tile->GetItemID(), item.nItemId);

    // The user checks row 0 and downloads row 1, which the double holds.
    const int held = sim->addFault(QUrl(tile->GetDownloadURL()).path(), QStringLiteral("hold"));
    // The handle is kept so that the download can be let go at the end of the test.
    ASSERT_GE(held, 0);
    checkTile(0);
    click(static_cast<QWidget*>(tile->GetDownloadButton()));
    hometest::deliverPosts();
    ASSERT_EQ(rightHand(tile), "progress");

    // Scrolled down by the wheel until row 1 has no tile; its tile shows later rows.
    for (int i = 0; i < 50 && list->GetTileOfItem(1); ++i)
        carouseltest::turnWheel(list->GetTiles().back(), -3 * 120);
    // The loop gives up after 50 turns of three notches (120 units each), so this is what proves
    // that row 1 has lost its tile.
    ASSERT_EQ(list->GetTileOfItem(1), nullptr);
    // Tiles are reused for other rows. None of these rows was checked or downloaded, so a check or
    // a progress bar here would be left over from row 0 or 1.
    for (size_t row = 2; row < 30; ++row)
        if (CDlgActUnit* t = list->GetTileOfItem(row)) {
            EXPECT_EQ(t->GetItemID(), list->GetItem(row).nItemId) << row;
            EXPECT_EQ(rightHand(t), "download") << row;
            EXPECT_FALSE(t->GetCheck()) << row;
        }
    // The download goes on meanwhile.
    g_actUpdateMangr.NotifyObservers(int(NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS), 0, item.nItemId, 40);

    // Back at the top: row 1 shows the progress it reached, row 0 its check.
    carouseltest::dragThumb(list->GetVScrollBar(), -list->height());
    ASSERT_EQ(list->GetScrollPos().y(), 0);
    // The old pointer may belong to a different row by now, so the tile is fetched again.
    tile = list->GetTileOfItem(1);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetItemID(), item.nItemId);
    EXPECT_EQ(rightHand(tile), "progress");
    EXPECT_EQ(tile->GetProgress()->GetLabel()->GetText(), QStringLiteral("40%"));
    EXPECT_TRUE(list->GetTileOfItem(0)->GetCheck());
    // Checking a row only marks it; a download starts with a button.
    EXPECT_EQ(rightHand(list->GetTileOfItem(0)), "download");
    EXPECT_FALSE(list->GetTileOfItem(2)->GetCheck());

    // The download ends: its row shows it downloaded.
    ASSERT_TRUE(sim->releaseFault(held));
    // The tile is looked up anew on each poll instead of trusting one pointer during the wait.
    ASSERT_TRUE(qor::pumpingWait([&] { return rightHand(list->GetTileOfItem(1)) == "open"; }, 20000));
    EXPECT_EQ(rightHand(list->GetTileOfItem(2)), "download");
}

TEST_F(MoreListTest, TileClickAndReturnGoToTheLibraryWindow)
{
    replyWithActions(kActList.c_str(), {101, 102}, 1);
    list->OpenFromLink(2);
    ASSERT_TRUE(qor::pumpingWait([&] { return list->GetTiles().size() == 2; }, 20000));
    CDlgActUnit* tile = list->GetTiles()[1];
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, 5));
    ASSERT_TRUE(library.waitFor(WM_MSG_ACTLIB_ACTUNIT_CLICKED));
    // lParam is the clicked tile itself, which is how the receiver learns which action to show.
    EXPECT_EQ(library.messagesOf(WM_MSG_ACTLIB_ACTUNIT_CLICKED)[0].lParam, reinterpret_cast<LPARAM>(tile));
    click(static_cast<QWidget*>(filter->GetReturnButton()));
    ASSERT_TRUE(library.waitFor(WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED));
    // The pointer is cast to QWidget* before it becomes a number, since a base class pointer can
    // differ in address from the derived one. Sender and receiver have to use the same type.
    EXPECT_EQ(library.messagesOf(WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED)[0].lParam,
              reinterpret_cast<LPARAM>(static_cast<QWidget*>(filter)));
}

} // namespace
