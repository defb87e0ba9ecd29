// The download and upload tabs driven as a user drives them (offscreen): the installed-app list
// read from files the robot link's own writer made, uninstall requests, the downloaded actions
// (check boxes, select-all, delete, download results), the containers' relays and sub-tabs, and
// the upload pages with scripted file dialogs.
#include "carousel_fixture.h"
#include "download_fixture.h"

#include "actionlib/detail/dlg_act_more_list.h"
#include "actionlib/download/containers.h"
#include "actionlib/download/downloaded_panel.h"
#include "actionlib/download/local_act_unit.h"
#include "actionlib/download/upload_pages.h"
#include "actionlib/home/dlg_unit.h"
#include "actionlib/home/option_bars.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/static_ex.h"

#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

namespace
{

using namespace downloadtest;
using hometest::deliverPosts;
using hometest::shown;

// Presses and releases the left button in the middle of the widget. Windows pass a click on as
// posted messages, so the tests follow it with deliverPosts(), or with settle() where the effect
// has several windows to cross, before they check anything. The checks then read three places: the
// widgets, the messages caught by a recording owner, and the list files on disk, which the panels
// read when they are created or told to reload.
void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

// Delivers posts until nothing more comes: a click travels up to four windows (button, tile,
// panel, container, bar).
void settle()
{
    // Handling one post can queue the next, so the delivery is repeated.
    for (int i = 0; i < 3; ++i)
        deliverPosts();
}

// ---------------------------------------------------------------------------------------------
// Installed apps

class InstalledAppsTest : public DownloadTest
{
protected:
    // Each test starts with no app list, and with the "actlib" folder in place for the tests that
    // write one.
    void SetUp() override
    {
        DownloadTest::SetUp();
        QFile::remove(InstalledApkListPath());
        QDir().mkpath(folder.path(QStringLiteral("actlib")));
    }
    // The download tab as the library window makes it, the stand-in library window its owner.
    CActDownloadContainerMangr* makeTab()
    {
        auto* tab = new CActDownloadContainerMangr;
        // The uninstall request ends at this owner, where the tests read it from library.
        tab->SetOwner(&library.window());
        tab->Create(QRect(0, 0, 1000, 600), &host, 1);
        host.show();
        return tab;
    }
};

// A missing file, broken text, a foreign root and a list without entries all come out as an empty
// panel and not as an error.
TEST_F(InstalledAppsTest, FilesWithoutAListGiveNoRows)
{
    const struct {
        const char* name;
        const char* text; // null: no file
    } rows[] = {
        {"missing", nullptr},
        {"not xml", "APPLIST"},
        {"other root", "<?xml version=\"1.0\"?><APPS><APPINFO><APPNAME>A</APPNAME></APPINFO></APPS>"},
        {"empty list", "<?xml version=\"1.0\"?><APPLIST/>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Clears what the previous case wrote, so "missing" really has no file.
        QFile::remove(InstalledApkListPath());
        if (r.text) {
            // The file is closed at the end of this block, which puts the text on disk before the
            // panel reads it.
            QFile f(InstalledApkListPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(r.text);
        }
        // Lives for one pass only, so each case gets a panel that has read nothing else.
        CDlgInstalledApkPanel panel;
        panel.Create(QRect(0, 0, 900, 500), &host, 1);
        EXPECT_TRUE(panel.GetRows().empty());
        // With no rows even the top margin of 2 is left out; a single row would give 2 + 50 = 52.
        EXPECT_EQ(panel.GetDisplaySize().height(), 0);
    }
}

// Written by hand to hold what the link's writer doesn't show: mixed line ends, a name in UTF-8
// bytes, an entry without a size and two names that differ only in case.
TEST_F(InstalledAppsTest, ReadsNamesAndSizesInFileOrder)
{
    QFile f(InstalledApkListPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<APPLIST>\n"
            "<APPINFO><APPNAME>Dance</APPNAME><APPSIZE>234</APPSIZE></APPINFO>\n"
            "<APPINFO><APPNAME>\xE8\xB7\xB3\xE8\x88\x9E</APPNAME></APPINFO>\n"
            "<APPINFO><APPNAME>dance</APPNAME><APPSIZE>7</APPSIZE></APPINFO>\n</APPLIST>\n");
    // Flushes the text; f is still in scope when the list is read through its path.
    f.close();
    const auto entries = ReadInstalledApkList(InstalledApkListPath());
    // Two names that differ only in case stay two entries, so nothing is merged or sorted.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, QStringLiteral("Dance"));
    EXPECT_EQ(entries[0].size, 234);
    EXPECT_EQ(entries[1].name, QStringLiteral("跳舞"));
    EXPECT_EQ(entries[1].size, 0); // no APPSIZE
    EXPECT_EQ(entries[2].name, QStringLiteral("dance"));
    EXPECT_EQ(entries[2].size, 7);
}

TEST_F(InstalledAppsTest, RowsOfTheRobotLinksListScroll)
{
    const QStringList names = {QStringLiteral("Dance"),  QStringLiteral("Story"), QStringLiteral("Music"),
                               QStringLiteral("Kungfu"), QStringLiteral("Yoga"),  QStringLiteral("Quiz")};
    writeApps(names);
    auto* panel = new CDlgInstalledApkPanel;
    // Six rows need 2 + 52 * 5 + 50 = 312 pixels and the view has 200, so there is something to
    // scroll.
    panel->Create(QRect(0, 0, 900, 200), &host, 1);
    host.show();
    const auto rows = panel->GetRows();
    ASSERT_EQ(rows.size(), size_t(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[size_t(i)]->GetAppName(), names[i]);
        EXPECT_EQ(rows[size_t(i)]->GetNameLabel()->GetText(), names[i]);
        // The size that writeApps gives each app.
        EXPECT_EQ(rows[size_t(i)]->GetAppSize(), 234);
        // Rows are 50 high with a gap of 2, hence the step of 52, and 2 is left free at each side:
        // 900 - 4 = 896. Row 3 starts at 2 + 156 = 158.
        EXPECT_EQ(rows[size_t(i)]->geometry(), QRect(2, 2 + 52 * i, 896, 50));
        EXPECT_EQ(rows[size_t(i)]->GetUninstallButton()->geometry(), QRect(750, 8, 80, 34));
    }
    EXPECT_EQ(panel->GetDisplaySize().height(), 2 + 52 * 5 + 50);
    // Clicked, the panel takes the wheel.
    click(panel);
    // One wheel notch towards the user, given as an angle of -120 with no pixel distance, and sent
    // straight to the panel.
    QWheelEvent wheel(QPointF(100, 100), panel->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(panel, &wheel);
    EXPECT_GT(panel->GetScrollPos().y(), 0);
    // The rows move with the scroll position, so the first has left its resting place at 2.
    EXPECT_LT(rows[0]->geometry().top(), 2);
}

// The request carries just the app's name. Two entries share the name "A" and one is "a", which
// shows that one click gives one request and that the reload later keeps names apart by case.
TEST_F(InstalledAppsTest, UninstallAsksTheLibraryWindowAndLeavesTheListAlone)
{
    writeApps({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("a")});
    const QByteArray before = fileBytes(InstalledApkListPath());
    std::vector<QString> names;
    // The name arrives as a heap string in lParam and belongs to the receiver, which must delete
    // it; the handler copies it first.
    library.onMessage(WM_MSG_UNINSTALL_APK_CLICKED, [&](WPARAM, LPARAM l) -> LRESULT {
        auto* name = reinterpret_cast<QString*>(l);
        names.push_back(*name);
        delete name;
        return 0;
    });
    CActDownloadContainerMangr* tab = makeTab();
    // The installed list lies behind the second tab button, so it is brought into view before one
    // of its buttons is clicked.
    click(tab->GetTabButton(1));
    deliverPosts();
    auto rows = tab->GetInstalled()->GetRows();
    ASSERT_EQ(rows.size(), 4u);
    click(rows[0]->GetUninstallButton());
    deliverPosts();

    // One request for one click, although another row has the same name.
    ASSERT_EQ(library.messagesOf(WM_MSG_UNINSTALL_APK_CLICKED).size(), 1u);
    EXPECT_EQ(library.messagesOf(WM_MSG_UNINSTALL_APK_CLICKED)[0].wParam, 0u);
    EXPECT_EQ(names, std::vector<QString>{QStringLiteral("A")});
    // The robot link removes the entries once the robot reports the app gone.
    EXPECT_EQ(fileBytes(InstalledApkListPath()), before);
    // The row clicked stays as well: the panel waits for a new list and takes nothing out by
    // itself.
    EXPECT_EQ(tab->GetInstalled()->GetRows().size(), 4u);

    // The robot's new list arrives; the library window asks for a reload.
    writeApps({QStringLiteral("B"), QStringLiteral("a")});
    // Sent to the tab, which has to pass it to the installed panel for the file to be read again.
    qor::PostMessage(qor::windowHandle(tab), WM_MSG_UPDATE_APK_LIST, 0, 0);
    deliverPosts();
    // Fetched again, since the row pointers taken before the reload can't be relied on.
    rows = tab->GetInstalled()->GetRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetAppName(), QStringLiteral("B"));
    EXPECT_EQ(rows[1]->GetAppName(), QStringLiteral("a"));
}

// ---------------------------------------------------------------------------------------------
// Downloaded actions

class DownloadedTest : public DownloadTest
{
protected:
    CDlgActDownloadedPanel* makePanel()
    {
        auto* panel = new CDlgActDownloadedPanel;
        // The recorder stands in for the container, so a test sees the panel's messages without a
        // bar that reacts to them.
        panel->SetOwner(&owner.window());
        panel->Create(QRect(0, 0, 900, 500), &host, 1);
        host.show();
        return panel;
    }
    // The control ids in tile order, which show both the numbering and the order of the rows.
    static std::vector<UINT> ids(const CDlgActDownloadedPanel* panel)
    {
        std::vector<UINT> out;
        for (CDlgActUnit* t : panel->GetTiles())
            out.push_back(UINT(qor::GetDlgCtrlID(t)));
        return out;
    }
    // Keeps what the panel reports until clear() is called, so tests clear it before a step whose
    // messages they count.
    qor::testing::RecordingMessageTarget owner;
};

TEST_F(DownloadedTest, TilesOfTheListFile)
{
    writeDownloaded(3);
    CDlgActDownloadedPanel* panel = makePanel();
    const auto tiles = panel->GetTiles();
    ASSERT_EQ(tiles.size(), 3u);
    // A tile's control id is 1000 plus its row.
    EXPECT_EQ(ids(panel), (std::vector<UINT>{1000, 1001, 1002}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CDlgActUnit* t = tiles[size_t(i)];
        EXPECT_EQ(t->GetName(), record(i).sName);
        EXPECT_EQ(t->geometry(), QRect(2, 2 + 52 * i, 896, 50));
        EXPECT_EQ(hometest::rightHand(t), "open");
        ASSERT_NE(t->GetCheckbox(), nullptr);
        EXPECT_FALSE(t->GetCheck());
    }
    // Three rows end at 2 + 104 + 50 = 156, with no gap after the last.
    EXPECT_EQ(panel->GetDisplaySize().height(), 2 + 52 * 2 + 50);
}

// No list file is written here, as for a user who has downloaded nothing yet.
TEST_F(DownloadedTest, MissingListGivesAnEmptyPanel)
{
    CDlgActDownloadedPanel* panel = makePanel();
    EXPECT_TRUE(panel->GetTiles().empty());
}

// The panel reports to its owner only when "all checked" changes. Of three tiles the first two
// clicks are silent, the third sends lParam 1, and unchecking one sends lParam 0.
TEST_F(DownloadedTest, SelectAllFollowsTheTiles)
{
    writeDownloaded(3);
    CDlgActDownloadedPanel* panel = makePanel();
    const auto tiles = panel->GetTiles();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Drops the messages of the pass before, so the count below belongs to this click alone.
        owner.clear();
        click(tiles[size_t(i)]->GetCheckbox());
        deliverPosts();
        const auto posted = owner.messagesOf(WM_MSG_ALLCHECK_CLICKED);
        if (i < 2) {
            EXPECT_TRUE(posted.empty());
        } else {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].wParam, 0u);
            EXPECT_EQ(posted[0].lParam, 1);
        }
    }
    // Removes the "all checked" report, leaving room for exactly one message from the next click.
    owner.clear();
    click(tiles[1]->GetCheckbox());
    deliverPosts();
    const auto posted = owner.messagesOf(WM_MSG_ALLCHECK_CLICKED);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, 0);
}

// The same rule seen from the bar: tile clicks must cross the panel and the container to reach its
// box, and a click on the box must come back to the tiles.
TEST_F(DownloadedTest, TheBarsBoxFollowsInTheContainer)
{
    writeDownloaded(3);
    auto* box = new CActDownloadedContainer;
    box->Create(QRect(0, 0, 900, 500), &host, 1);
    host.show();
    CMyButton* all = box->GetBar()->GetSelectAll();
    const auto tiles = box->GetPanel()->GetTiles();
    ASSERT_EQ(tiles.size(), 3u);
    // The box is checked for being clear before each click, so it would show if it came on after
    // one or two of the three tiles.
    for (CDlgActUnit* t : tiles) {
        EXPECT_FALSE(all->GetChecked());
        click(t->GetCheckbox());
        // One delivery may not carry the state all the way from the tile to the bar.
        settle();
    }
    EXPECT_TRUE(all->GetChecked());
    click(tiles[0]->GetCheckbox());
    settle();
    EXPECT_FALSE(all->GetChecked());
    // The bar's own box checks every tile, and clears them again.
    click(all);
    settle();
    for (CDlgActUnit* t : tiles)
        EXPECT_TRUE(t->GetCheck());
    click(all);
    settle();
    for (CDlgActUnit* t : tiles)
        EXPECT_FALSE(t->GetCheck());
}

// Deleting goes by the checks, rewrites the list file and loads the panel from it again. Checking
// rows 0 and 2 of three leaves record 1, both in the file and as the only tile.
TEST_F(DownloadedTest, DeleteRemovesTheCheckedRecordsOnly)
{
    writeDownloaded(3);
    auto* box = new CActDownloadedContainer;
    box->Create(QRect(0, 0, 900, 500), &host, 1);
    host.show();
    CDlgActDownloadedPanel* panel = box->GetPanel();

    // Nothing checked: the list is only read again.
    const QByteArray before = fileBytes(downloadedFile());
    click(box->GetBar()->GetDeleteButton());
    deliverPosts();
    // Compared byte for byte, so a delete with nothing checked must not change the file in any
    // way.
    EXPECT_EQ(fileBytes(downloadedFile()), before);
    ASSERT_EQ(panel->GetTiles().size(), 3u);

    click(panel->GetTiles()[0]->GetCheckbox());
    click(panel->GetTiles()[2]->GetCheckbox());
    // Lets both checks arrive before Delete is clicked.
    deliverPosts();
    click(box->GetBar()->GetDeleteButton());
    deliverPosts();
    std::vector<ActItemData> left;
    // Read from disk, which shows that the records left the file and not just the view.
    ASSERT_TRUE(ReadActList(left));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].sGuid, record(1).sGuid);
    // The tiles are asked for again because the delete has reloaded the panel.
    ASSERT_EQ(panel->GetTiles().size(), 1u);
    EXPECT_EQ(panel->GetTiles()[0]->GetName(), record(1).sName);
    // The unpacked actions stay.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QFile::exists(actPath() + record(i).sName + QStringLiteral("/act.qor"))) << i;
}

// wParam tells success (1) from failure (0) and lParam points to the record. A failed download
// leaves the tiles alone and a successful one appends a tile.
TEST_F(DownloadedTest, DownloadResultsAddOneTileEach)
{
    writeDownloaded(3);
    CDlgActDownloadedPanel* panel = makePanel();
    const HWND h = qor::windowHandle(panel);
    const ActItemData failed = record(7);
    // Sent and not posted, so the call returns after the panel has handled it and the address of a
    // local record will do.
    qor::SendMessage(h, NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, 0, reinterpret_cast<LPARAM>(&failed));
    EXPECT_EQ(panel->GetTiles().size(), 3u);

    const ActItemData fresh = record(7);
    qor::SendMessage(h, NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, 1, reinterpret_cast<LPARAM>(&fresh));
    const ActItemData listed = record(1); // already a tile: a second one comes all the same
    qor::SendMessage(h, NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, 1, reinterpret_cast<LPARAM>(&listed));
    // The two new tiles go on from the last id: 1003 for the fresh record and 1004 for the
    // repeated one.
    EXPECT_EQ(ids(panel), (std::vector<UINT>{1000, 1001, 1002, 1003, 1004}));
    EXPECT_EQ(panel->GetTiles()[3]->GetName(), fresh.sName);
    EXPECT_EQ(panel->GetTiles()[4]->GetName(), listed.sName);
    // Fifth row: 2 + 208 = 210.
    EXPECT_EQ(panel->GetTiles()[4]->geometry().top(), 2 + 52 * 4);
}

// A list longer than its view: tiles only for the rows on screen and around it, each showing its
// own record, control id and place, and the check the user left on the row.
class LongDownloadedListTest : public DownloadedTest
{
protected:
    // The records are written before the container is created, since its panel loads them then.
    // Sixty rows take 2 + 52 * 59 + 50 = 3120 pixels against a panel of 450.
    void SetUp() override
    {
        DownloadedTest::SetUp();
        writeDownloaded(kRows);
        box = new CActDownloadedContainer;
        box->Create(QRect(0, 0, 900, 500), &host, 1);
        host.show();
        panel = box->GetPanel();
    }
    // Works out where each row should be from the scroll position and compares that with the tile
    // the panel names for it. At the top of a panel 450 high, rows 0 to 8 are on screen and must
    // have tiles, rows from 18 on (top 938, at least 900) must have none, and rows 9 to 17 may go
    // either way.
    void expectEveryTileShowsItsRow(const char* where)
    {
        SCOPED_TRACE(where);
        const int pos = panel->GetScrollPos().y();
        size_t withTiles = 0;
        for (size_t i = 0; i < panel->GetItemCount(); ++i) {
            CDlgActUnit* t = panel->GetTileOfItem(i);
            // In view coordinates: scrolled down by 520, row 10 is at 2 + 520 - 520 = 2.
            const QRect place(2, 2 + 52 * int(i) - pos, panel->width() - 4, 50);
            // Every row on screen has its tile; rows a view's height away have none.
            if (place.intersects(panel->rect())) ASSERT_NE(t, nullptr) << i;
            if (place.bottom() < -panel->height() || place.top() >= 2 * panel->height())
                EXPECT_EQ(t, nullptr) << i;
            // A row near the view may or may not have a tile; if it has one, the tile must be
            // right.
            if (!t) continue;
            ++withTiles;
            EXPECT_EQ(t->GetName(), panel->GetItem(i).sName) << i;
            EXPECT_EQ(t->GetActData().sGuid, panel->GetItem(i).sGuid) << i;
            EXPECT_EQ(qor::GetDlgCtrlID(t), int(1000 + i)) << i;
            EXPECT_EQ(t->geometry(), place) << i;
            EXPECT_TRUE(shown(t)) << i;
            EXPECT_EQ(hometest::rightHand(t), "open") << i;
        }
        // Equal counts mean that no tile is listed without a row of its own.
        EXPECT_EQ(withTiles, panel->GetTiles().size());
        // Tiles move between rows: no more are ever made than a view and its margins hold.
        const qsizetype made = panel->findChildren<CDlgActUnit*>(Qt::FindDirectChildrenOnly).size();
        // Counts the panel's direct children, so tiles that are hidden as spares count too. For a
        // height of 500 the bound is 1500 / 52 + 3 = 31 in whole numbers, well under the 60 rows.
        EXPECT_LE(made, 3 * maxHeight / 52 + 3);
    }
    // Only for a row that has a tile at the moment: the pointer is used without a test.
    bool checked(size_t row) const { return panel->GetTileOfItem(row)->GetCheck() != 0; }

    // A test that makes the box taller must raise this before the next check. It stays up when the
    // box shrinks again, because tiles already made still count.
    int maxHeight = 500; // the tallest the panel has been: at most its container's height

    static constexpr int kRows = 60;
    CActDownloadedContainer* box = nullptr;
    CDlgActDownloadedPanel* panel = nullptr;
};

// Checks belong to the row and not to the tile that happens to show it. They must survive a trip
// to the bottom and back, must not turn up on other rows, and must still count for Delete when the
// row is out of view.
TEST_F(LongDownloadedListTest, ARowScrolledAwayAndBackShowsItsOwnRecordAndCheck)
{
    ASSERT_EQ(panel->GetItemCount(), size_t(kRows));
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(panel->GetItem(size_t(i)).sName, record(i).sName);
    EXPECT_EQ(panel->GetDisplaySize().height(), 2 + 52 * (kRows - 1) + 50);
    expectEveryTileShowsItsRow("at the top");

    // The user checks rows 1 and 3, then drags the thumb to the bottom.
    click(panel->GetTileOfItem(1)->GetCheckbox());
    click(panel->GetTileOfItem(3)->GetCheckbox());
    // The checks must have reached the panel before the drag gives the tiles to other rows.
    settle();
    carouseltest::dragThumb(panel->GetVScrollBar(), panel->height());
    // The end of the range: 3120 - 450 = 2670.
    EXPECT_EQ(panel->GetScrollPos().y(), panel->GetDisplaySize().height() - panel->height());
    expectEveryTileShowsItsRow("at the bottom");
    EXPECT_EQ(panel->GetTileOfItem(1), nullptr);
    // The tiles went to other rows: none of them shows the checks of rows 1 and 3.
    for (CDlgActUnit* t : panel->GetTiles())
        EXPECT_FALSE(t->GetCheck()) << t->GetName().toStdString();
    CDlgActUnit* last = panel->GetTileOfItem(kRows - 1);
    ASSERT_NE(last, nullptr);
    // The last row starts at 3070 - 2670 = 400 and covers 50 pixels, so its bottom is 449, the
    // last line of the panel.
    EXPECT_EQ(last->geometry().bottom(), panel->height() - 1);
    click(last->GetCheckbox());
    settle();

    // The wheel back to the top, a few notches at a time.
    for (int i = 0; i < 100 && panel->GetScrollPos().y() > 0; ++i)
        carouseltest::turnWheel(panel->GetTiles().front(), 3 * 120);
    // The loop above stops after 100 turns, so a wheel that does nothing ends in a failure here
    // and not in an endless test.
    ASSERT_EQ(panel->GetScrollPos().y(), 0);
    expectEveryTileShowsItsRow("back at the top");
    // Rows 0 and 2 were not clicked; they show that the checks came back to the right rows and not
    // to their neighbours.
    EXPECT_FALSE(checked(0));
    EXPECT_TRUE(checked(1));
    EXPECT_FALSE(checked(2));
    EXPECT_TRUE(checked(3));

    // Delete: the checked records go, also the one whose row has no tile now.
    click(box->GetBar()->GetDeleteButton());
    deliverPosts();
    std::vector<ActItemData> left;
    ASSERT_TRUE(ReadActList(left));
    // Rows 1, 3 and 59 are gone, which leaves 57. Row 59 was out of view when Delete was clicked.
    ASSERT_EQ(left.size(), size_t(kRows - 3));
    for (const ActItemData& item : left)
        for (int gone : {1, 3, kRows - 1})
            EXPECT_NE(item.sGuid, record(gone).sGuid);
    EXPECT_EQ(panel->GetItemCount(), size_t(kRows - 3));
    expectEveryTileShowsItsRow("reloaded");
    // After the reload the tiles show other records, and no old check may stick to them.
    for (CDlgActUnit* t : panel->GetTiles())
        EXPECT_FALSE(t->GetCheck());
}

// Select-all has to cover rows that have no tile, and the bar's box has to follow the checks of
// all sixty rows and not just of those in view.
TEST_F(LongDownloadedListTest, SelectAllReachesTheRowsOffScreenAndFollowsTheirChecks)
{
    CMyButton* all = box->GetBar()->GetSelectAll();
    click(all);
    settle();
    for (CDlgActUnit* t : panel->GetTiles())
        EXPECT_TRUE(t->GetCheck());
    // Row 2 unchecked by the user keeps its state while its tile shows other rows.
    click(panel->GetTileOfItem(2)->GetCheckbox());
    settle();
    EXPECT_FALSE(all->GetChecked());
    // The look of the box is kept for comparison, because a tile that comes back must restore the
    // drawn state as well as the check.
    const int look = panel->GetTileOfItem(2)->GetCheckbox()->GetState();
    carouseltest::dragThumb(panel->GetVScrollBar(), panel->height());
    ASSERT_EQ(panel->GetTileOfItem(2), nullptr);
    // A negative distance drags the thumb up, back to the start.
    carouseltest::dragThumb(panel->GetVScrollBar(), -panel->height());
    ASSERT_EQ(panel->GetScrollPos().y(), 0);
    EXPECT_TRUE(checked(1));
    EXPECT_FALSE(checked(2));
    EXPECT_EQ(panel->GetTileOfItem(2)->GetCheckbox()->GetState(), look);
    click(panel->GetTileOfItem(2)->GetCheckbox());
    settle();
    // Row 2 was the only one unchecked, so checking it completes the set although most rows have
    // no tile now.
    EXPECT_TRUE(all->GetChecked());
    // Rows that had no tile come checked, with the pressed look the bar gives every box.
    carouseltest::dragThumb(panel->GetVScrollBar(), panel->height());
    CDlgActUnit* last = panel->GetTileOfItem(kRows - 1);
    // Row 59 was far out of view when select-all was clicked; its tile is used below.
    ASSERT_NE(last, nullptr);
    for (CDlgActUnit* t : panel->GetTiles()) {
        EXPECT_TRUE(t->GetCheck());
        EXPECT_EQ(t->GetCheckbox()->GetState(), kButtonPressed);
    }
    // Unchecking one row clears the bar's box; checking it again makes every row checked.
    click(last->GetCheckbox());
    settle();
    EXPECT_FALSE(all->GetChecked());
    click(last->GetCheckbox());
    settle();
    EXPECT_TRUE(all->GetChecked());
    // A download result adds a row at the end, with the next free control id.
    const ActItemData fresh = record(kRows);
    // The result goes straight to the panel and is handled before the call returns, so the count
    // can be checked at once.
    qor::SendMessage(qor::windowHandle(panel), NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, 1,
                     reinterpret_cast<LPARAM>(&fresh));
    ASSERT_EQ(panel->GetItemCount(), size_t(kRows + 1));
    // The list has grown by one row, so the thumb must be dragged again to bring the new end into
    // view.
    carouseltest::dragThumb(panel->GetVScrollBar(), panel->height());
    CDlgActUnit* added = panel->GetTileOfItem(kRows);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetName(), fresh.sName);
    // The ids go by the row also in a long list: row 60 gets 1060, though far fewer tiles exist.
    EXPECT_EQ(qor::GetDlgCtrlID(added), 1000 + kRows);
    // A new row starts unchecked, even when all the others are checked.
    EXPECT_FALSE(added->GetCheck());
}

// Growing must give tiles to rows that come into view without any scrolling, and shrinking must
// take them from rows now far below.
TEST_F(LongDownloadedListTest, AResizeGivesTheNewRowsInViewTheirTiles)
{
    expectEveryTileShowsItsRow("at first");
    box->resize(900, 900);
    deliverPosts();
    // The bar keeps its 50 pixels and the panel gets the rest of the 900.
    ASSERT_EQ(panel->height(), 850);
    // Raised before the check, since the taller view needs more tiles than the old bound allows
    // for.
    maxHeight = 900;
    expectEveryTileShowsItsRow("taller");
    // Row 15 covers 782 to 831: inside the new height of 850, but below the old one of 450.
    EXPECT_EQ(panel->GetTileOfItem(15)->geometry(), QRect(2, 2 + 52 * 15, 896, 50));
    box->resize(600, 300);
    deliverPosts();
    // The panel is 250 high now, so rows whose top is at 500 or lower must have given up their
    // tiles.
    expectEveryTileShowsItsRow("narrower and lower");
    // The tiles follow the width too: 600 - 4 = 596.
    EXPECT_EQ(panel->GetTileOfItem(0)->width(), 596);
}

// The row hands back the record it was given, shows its size as text, and reports a click on its
// box and a click on itself as two different messages.
TEST_F(DownloadedTest, LocalRowShowsItsRecord)
{
    CLocalActUnit row;
    row.Create(QRect(0, 0, 900, 50), &host, 1);
    ACTFILEDATA data;
    // A new record comes with an id of its own, and the next line shows that two records don't
    // share one.
    EXPECT_FALSE(data.sGuid.isEmpty());
    EXPECT_NE(ACTFILEDATA().sGuid, data.sGuid);
    data.sName = QStringLiteral("walk.qor");
    data.sPath = QStringLiteral("/actions/walk.qor");
    data.sModTime = QStringLiteral("2026-12-01 10:00:00");
    data.nSize = 1536;
    row.SetActData(data);
    // 1536 / 1024 = 1.5.
    EXPECT_EQ(row.GetFileSize(), QStringLiteral("1.5K"));
    EXPECT_EQ(row.GetName(), data.sName);
    EXPECT_EQ(row.GetModTime(), data.sModTime);
    // A copy, compared field by field; the id must travel along and not be made anew.
    const ACTFILEDATA copy = row.GetActData();
    EXPECT_EQ(copy.sName, data.sName);
    EXPECT_EQ(copy.sPath, data.sPath);
    EXPECT_EQ(copy.sModTime, data.sModTime);
    EXPECT_EQ(copy.nSize, data.nSize);
    EXPECT_EQ(copy.sGuid, data.sGuid);

    qor::testing::RecordingMessageTarget target;
    row.SetOwner(&target.window());
    // The box exists only while it is enabled, so it is asked for after this call, and the pointer
    // is null once it is switched off again below.
    row.EnableCheckbox(1);
    ASSERT_NE(row.GetCheckbox(), nullptr);
    click(row.GetCheckbox());
    click(&row);
    deliverPosts();
    // One message of each kind after the two clicks: a click on the box does not also count as a
    // click on the row.
    ASSERT_EQ(target.messagesOf(WM_MSG_ACTLIB_CHECK_CLICKED).size(), 1u);
    // wParam is the new check state and lParam the row it belongs to, which lets one owner serve
    // many rows.
    EXPECT_EQ(target.messagesOf(WM_MSG_ACTLIB_CHECK_CLICKED)[0].wParam, 1u);
    EXPECT_EQ(target.messagesOf(WM_MSG_ACTLIB_CHECK_CLICKED)[0].lParam, reinterpret_cast<LPARAM>(&row));
    ASSERT_EQ(target.messagesOf(WM_MSG_ACTLIB_ACTUNIT_CLICKED).size(), 1u);
    row.EnableCheckbox(0);
    EXPECT_EQ(row.GetCheckbox(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Containers

class ContainerTest : public DownloadTest
{
};

// Messages are posted to the container itself, without the clicks that usually cause them, to test
// its passing on alone.
TEST_F(ContainerTest, DownloadedContainerRelaysToBarAndPanel)
{
    writeDownloaded(2);
    auto* box = new CActDownloadedContainer;
    box->Create(QRect(0, 0, 900, 500), &host, 1);
    host.show();
    EXPECT_EQ(box->GetBar()->geometry(), QRect(0, 0, 900, 50));
    EXPECT_EQ(box->GetPanel()->geometry(), QRect(0, 50, 900, 450));
    const HWND h = qor::windowHandle(box);
    qor::PostMessage(h, WM_MSG_ALLCHECK_CLICKED, 0, 1);
    deliverPosts();
    EXPECT_TRUE(box->GetBar()->GetSelectAll()->GetChecked());
    // The message above set the bar's box and left the tiles alone, so this is the only checked
    // tile. That is why the delete below leaves one of the two.
    box->GetPanel()->GetTiles()[0]->SetCheck(TRUE);
    qor::PostMessage(h, WM_MSG_DELETE_ITEM, 0, 0);
    deliverPosts();
    EXPECT_EQ(box->GetPanel()->GetTiles().size(), 1u);
}

// Both containers pass "return" up to the library window with wParam unchanged and put themselves
// in lParam, so the receiver knows which one to leave.
TEST_F(ContainerTest, ReturnLeavesTheListAndDetailContainersNamingThem)
{
    auto* list = new CActMoreListPanelContainer;
    list->SetOwner(&library.window());
    list->Create(QRect(0, 0, 1000, 600), &host, 1);
    auto* info = new CActInfoPanelContainer;
    info->SetOwner(&library.window());
    info->Create(QRect(0, 0, 1000, 600), &host, 2);
    host.show();
    EXPECT_EQ(list->GetBar()->geometry(), QRect(0, 0, 1000, 80));
    EXPECT_EQ(list->GetPanel()->geometry(), QRect(0, 80, 1000, 470));
    // Bar, panel and page bar fill the height: 80 + 470 + 50 = 600.
    EXPECT_EQ(list->GetPageBar()->geometry(), QRect(0, 550, 1000, 50));
    // Cast to QWidget*, so that both fit in one list and the pointer compared below has the same
    // type as the one sent.
    for (QWidget* c : {static_cast<QWidget*>(list), static_cast<QWidget*>(info)}) {
        // The second container must not be credited with the first one's message.
        library.clear();
        qor::PostMessage(qor::windowHandle(c), WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED, 7, 0);
        deliverPosts();
        const auto got = library.messagesOf(WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].wParam, 7u);
        EXPECT_EQ(got[0].lParam, reinterpret_cast<LPARAM>(c));
    }
    // The list's select-all state reaches its page bar.
    qor::PostMessage(qor::windowHandle(list), WM_MSG_ALLCHECK_CLICKED, 0, 1);
    deliverPosts();
    EXPECT_TRUE(list->GetPageBar()->GetSelectAll()->GetChecked());
}

// The container only passes on that a result came. It is sent 3 and 4, and the panel must get
// zeros.
TEST_F(ContainerTest, InstallResultReachesTheAppPanel)
{
    startSim();
    auto* apps = new CAppLibPanelContainer;
    apps->Create(QRect(0, 0, 1000, 700), &host, 1);
    host.show();
    int reached = 0;
    // Catches the message at the panel, and counts it so that a message which never arrives fails
    // the test too.
    qor::messageWindow(apps->GetPanel())->on(WM_MSG_INSTALL_APK_RESULT, [&](WPARAM w, LPARAM l) -> LRESULT {
        EXPECT_EQ(w, 0u);
        EXPECT_EQ(l, 0);
        ++reached;
        return 0;
    });
    qor::PostMessage(qor::windowHandle(apps), WM_MSG_INSTALL_APK_RESULT, 3, 4);
    deliverPosts();
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(apps->GetBar()->geometry(), QRect(0, 0, 1000, 50));
    EXPECT_EQ(apps->GetPanel()->geometry(), QRect(0, 50, 1000, 650));
}

// Both pages are made with the tab and stay alive; the buttons only change which one is visible.
TEST_F(ContainerTest, SubTabsOnlyShowAndHide)
{
    auto* tab = new CActDownloadContainerMangr;
    tab->Create(QRect(0, 0, 1000, 600), &host, 1);
    host.show();
    // A QPointer turns null when its widget is deleted, so a page that was destroyed and built
    // anew would be noticed.
    QPointer<QWidget> downloaded = tab->GetDownloaded();
    QPointer<QWidget> installed = tab->GetInstalled();
    EXPECT_EQ(tab->GetTabButton(0)->geometry(), QRect(0, 0, 180, 38));
    // The second button starts on the first one's last line of pixels (0 to 37), so their borders
    // overlap by one.
    EXPECT_EQ(tab->GetTabButton(1)->geometry(), QRect(0, 37, 180, 38));
    EXPECT_EQ(downloaded->geometry(), QRect(180, 0, 820, 600));
    // The same rectangle as the other page: just one of them may be visible at a time.
    EXPECT_EQ(installed->geometry(), QRect(180, 0, 820, 600));
    const struct {
        int button;
        bool downloadedShown;
    } steps[] = {{-1, true}, {1, false}, {1, false}, {0, true}, {1, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        if (s.button >= 0) {
            click(tab->GetTabButton(s.button));
            deliverPosts();
        }
        ASSERT_TRUE(downloaded && installed);
        EXPECT_EQ(tab->GetDownloaded(), downloaded.data());
        EXPECT_EQ(tab->GetInstalled(), installed.data());
        EXPECT_EQ(shown(downloaded), s.downloadedShown);
        EXPECT_EQ(shown(installed), !s.downloadedShown);
        EXPECT_EQ(bool(tab->GetTabButton(0)->GetChecked()), s.downloadedShown);
        EXPECT_EQ(bool(tab->GetTabButton(1)->GetChecked()), !s.downloadedShown);
    }
}

// ---------------------------------------------------------------------------------------------
// Upload pages

class UploadTest : public DownloadTest
{
};

// The page opens no dialog itself. It posts to its owner, with its parent window in wParam and
// itself in lParam.
TEST_F(UploadTest, ButtonPostsSelectFileToTheOwner)
{
    folder.useLanguage(qor::kLanguageChinese); // the places drawn for the Chinese texts
    qor::testing::RecordingMessageTarget target;
    auto* page = new CActUploadSelect;
    page->SetOwner(&target.window());
    page->Create(QRect(0, 0, 900, 600), &host, 1);
    host.show();
    // Centred in the 900 pixel page: (900 - 230) / 2 = 335, and for the hint (900 - 380) / 2 =
    // 260.
    EXPECT_EQ(page->GetUploadButton()->geometry(), QRect(335, 200, 230, 60));
    EXPECT_EQ(page->GetHint()->geometry(), QRect(260, 270, 380, 20));
    EXPECT_EQ(page->GetTip()->geometry(), QRect(6, 461, 550, 50));
    click(page->GetUploadButton());
    deliverPosts();
    const auto got = target.messagesOf(WM_MSG_SELECT_FILE_CLICKED);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, reinterpret_cast<WPARAM>(&host));
    EXPECT_EQ(got[0].lParam, reinterpret_cast<LPARAM>(static_cast<QWidget*>(page)));
}

// The texts have different lengths in the two languages, so the layout is checked for each, at the
// usual width and at a narrower one.
TEST_F(UploadTest, MendedTheSelectPageSpeaksTheProgramsLanguageAndShowsItsTextsWhole)
{
    const struct {
        int language;
        const char* upload;
        const char* hint;
        const char* tipStart;
    } cases[] = {
        {qor::kLanguageEnglish, "Upload my actions",
         "Choose actions on this computer; hold Ctrl to choose several files",
         "Tip: to upload an action with sound"},
        {qor::kLanguageChinese, "上传我的动作", "从本地选择要下载的动作,按住ctrl键可选择多个文件",
         "小贴士：上传带音频的动作时"},
    };
    // The block of common Chinese characters; a single one in the English texts means that a text
    // was left untranslated.
    const QRegularExpression cjk(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (const auto& c : cases) {
        for (int width : {900, 700}) {
            SCOPED_TRACE(testing::Message() << c.upload << " " << width);
            // Switched before the page is made, so the page takes its texts in this language.
            folder.useLanguage(c.language);
            auto* page = new CActUploadSelect;
            page->Create(QRect(0, 0, width, 600), &host, 1);
            host.show();
            EXPECT_EQ(page->GetUploadButton()->GetText(), QString::fromUtf8(c.upload));
            EXPECT_EQ(page->GetHint()->GetText(), QString::fromUtf8(c.hint));
            EXPECT_TRUE(page->GetTip()->GetText().startsWith(QString::fromUtf8(c.tipStart)));
            if (c.language == qor::kLanguageEnglish) {
                for (const QString& text : {page->GetUploadButton()->GetText(), page->GetHint()->GetText(),
                                            page->GetTip()->GetText()})
                    EXPECT_FALSE(text.contains(cjk)) << text.toStdString();
            }
            // The hint on one line, the tip on as many as it wraps to, both inside the page.
            CStaticEx* hint = page->GetHint();
            // The text is no wider than its label, so nothing of it is cut off.
            EXPECT_LE(hint->fontMetrics().horizontalAdvance(hint->text()), hint->width());
            EXPECT_EQ(hint->geometry().center().x(), page->GetUploadButton()->geometry().center().x());
            CStaticEx* tip = page->GetTip();
            // Asks the label how high its text gets when wrapped at the present width; anything
            // lower would hide the last lines.
            EXPECT_GE(tip->height(), tip->heightForWidth(tip->width()));
            for (QWidget* w : {static_cast<QWidget*>(hint), static_cast<QWidget*>(tip)})
                EXPECT_TRUE(page->rect().contains(w->geometry()));
            // Removed before the next pass, so that pages of other languages and widths don't pile
            // up in the host.
            delete page;
        }
    }
}

// The dialog is asked for in the old filter notation, pairs of text and pattern divided by bars.
// The choice is kept but no rows are made from it, and a cancelled dialog gives an empty choice.
TEST_F(UploadTest, TheFilePageAsksForQorFilesAndListsNone)
{
    const QString a = folder.scratchPath(QStringLiteral("a.qor"));
    const QString b = folder.scratchPath(QStringLiteral("b.qor"));
    for (const QString& p : {a, b}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Five bytes, the number that the size text at the end of the test starts with.
        f.write("12345");
    }
    const struct {
        const char* name;
        QStringList answer;
    } rows[] = {{"two files", {a, b}}, {"cancel", {}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto* upload = new CActUploadContainerMangr;
        upload->Create(QRect(0, 0, 900, 600), &host, 1);
        host.show();
        EXPECT_TRUE(shown(upload->GetSelectPage()));
        EXPECT_FALSE(shown(upload->GetFilePage()));
        // The recorder keeps the dialogs of earlier passes, so the test counts from here.
        const size_t before = fileDialogs.dialogs().size();
        // The answer is laid ready before the click, because the dialog opens while the posts are
        // being delivered.
        fileDialogs.answer(r.answer);
        click(upload->GetSelectPage()->GetUploadButton());
        deliverPosts();
        // The select page gives way to the file page in both cases, so cancelling does not lead
        // back.
        EXPECT_FALSE(shown(upload->GetSelectPage()));
        EXPECT_TRUE(shown(upload->GetFilePage()));
        EXPECT_EQ(upload->GetFilePage()->geometry(), QRect(0, 0, 900, 600));
        ASSERT_EQ(fileDialogs.dialogs().size(), before + 1);
        const auto& d = fileDialogs.dialogs().back();
        EXPECT_TRUE(d.multiple());
        EXPECT_EQ(d.options.filter, QStringLiteral("QOR Files(*.qor)|*.qor||"));
        EXPECT_EQ(d.options.title, QStringLiteral("Choose qor file"));
        // Holds for two chosen files as well as for none.
        EXPECT_EQ(upload->GetFilePage()->GetRowCount(), 0);
        // Nothing but the page's scroll bars.
        for (QWidget* child : upload->GetFilePage()->findChildren<QWidget*>())
            EXPECT_NE(qobject_cast<QScrollBar*>(child), nullptr) << child->metaObject()->className();
        // Two after a choice and zero after cancel.
        EXPECT_EQ(upload->GetFilePage()->GetLastChoice().size(), size_t(r.answer.size()));
        if (!r.answer.isEmpty())
            EXPECT_EQ(upload->GetFilePage()->GetLastChoice()[0].size, QStringLiteral("5字节"));
        // The next pass starts with a new container, whose select page is in front again.
        delete upload;
    }
}

} // namespace
