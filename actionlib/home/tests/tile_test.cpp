// The tiles and group boxes driven as a user drives them: the download states, the messages a
// release, the buttons and the check box post, the picture of a cached copy, and the layout with
// and without a check box.
#include "home_fixture.h"

#include "actionlib/home/dlg_unit_group_box.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/gif_progress_ctrl.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/static_ex.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace
{

using namespace hometest;

// Puts tiles on the fixture's host window but gives them a separate recording owner, so a test can
// tell the parent named in a message from the window that receives it.
class TileTest : public HomeTest
{
public:
    // Every tile gets the control id 2000, so tests tell tiles apart by pointer. The default
    // rectangle is the same each time as well: a test that makes several tiles in it deletes each
    // one before the next or does not click on them.
    template <typename Tile> Tile* makeTile(QRect rect = QRect(10, 10, 400, 60))
    {
        auto* tile = new Tile(nullptr, RGB(0xFF, 0xFF, 0xFF));
        tile->Create(rect, &host, 2000);
        tile->SetBkColor(RGB(0xF2, 0xF7, 0xF8));
        tile->SetOwner(&owner.window());
        return tile;
    }
    qor::testing::RecordingMessageTarget owner;
};

// All steps run on one tile, so each checks that the control of the state before has gone as well
// as that the new one shows. The order covers going back, such as from open to progress and from
// progress to download.
TEST_F(TileTest, EachDownloadStateShowsExactlyOneRightHandControl)
{
    auto* tile = makeTile<CDlgActUnit>();
    EXPECT_EQ(rightHand(tile), "download") << "a new tile is not downloaded";
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // a constant array.
    const struct {
        void (*apply)(CDlgUnitBase*);
        const char* shows;
    } steps[] = {
        {[](CDlgUnitBase* t) { t->ShowDownloading(0); }, "progress"},
        {[](CDlgUnitBase* t) { t->ShowDownloaded(); }, "open"},
        {[](CDlgUnitBase* t) { t->ShowDownloading(37); }, "progress"},
        {[](CDlgUnitBase* t) { t->ShowNotDownloaded(); }, "download"},
        {[](CDlgUnitBase* t) { t->ShowDownloaded(); }, "open"},
        {[](CDlgUnitBase* t) { t->ShowNotDownloaded(); }, "download"},
    };
    for (const auto& s : steps) {
        s.apply(tile);
        EXPECT_EQ(rightHand(tile), s.shows);
    }
    host.show();
    // "100%" is the longest text the percentage can have, so a label wide enough for it holds the
    // shorter ones too.
    tile->ShowDownloading(100);
    EXPECT_EQ(tile->GetProgress()->GetLabel()->GetText(), QStringLiteral("100%"));
    EXPECT_GE(tile->GetProgress()->GetLabel()->width(),
              tile->GetProgress()->GetLabel()->fontMetrics().horizontalAdvance(QStringLiteral("100%")))
        << "the whole text shows";
    // Reaching 100 does not end the downloading state by itself: the done control stays hidden.
    EXPECT_FALSE(shown(tile->GetSyncDoneCtrl()));
}

TEST_F(TileTest, ClicksArePostedToTheOwnerWithTheTile)
{
    // The action tile and the app tile post different message numbers for the same user actions;
    // with the numbers in a table, one loop body checks both.
    struct Kind {
        const char* name;
        CDlgUnitBase* (*make)(TileTest*);
        UINT clicked, download, open, check;
    };
    const Kind kinds[] = {
        {"action", [](TileTest* t) -> CDlgUnitBase* { return t->makeTile<CDlgActUnit>(); },
         WM_MSG_ACTLIB_ACTUNIT_CLICKED, WM_MSG_ACTLIB_DOWNLOAD_CLICKED, WM_MSG_ACTLIB_OPENACT_CLICKED,
         WM_MSG_ACTLIB_CHECK_CLICKED},
        {"app", [](TileTest* t) -> CDlgUnitBase* { return t->makeTile<CDlgAppUnit>(); },
         WM_MSG_APPLIB_ACTUNIT_CLICKED, WM_MSG_APPLIB_DOWNLOAD_CLICKED, WM_MSG_APPLIB_OPENACT_CLICKED,
         WM_MSG_APPLIB_CHECK_CLICKED},
    };
    host.show();
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        owner.clear();
        CDlgUnitBase* tile = k.make(this);
        // A message carries the tile's address as a number in lParam, which is how the receiver
        // knows which tile was meant.
        const LPARAM self = reinterpret_cast<LPARAM>(tile);
        // Cast to QWidget first, because with several base classes the address of the QWidget part
        // can differ from that of the whole object.
        const WPARAM parent = reinterpret_cast<WPARAM>(static_cast<QWidget*>(&host));

        // A release anywhere on the tile, also over its labels and picture.
        for (QWidget* over :
             {static_cast<QWidget*>(tile->GetNameLabel()), static_cast<QWidget*>(tile->GetPicture()),
              static_cast<QWidget*>(tile->GetDescLabel())})
            QTest::mouseClick(tile, Qt::LeftButton, {}, over->geometry().center());
        // The fourth click, close to the top edge. Like the three above it is sent to the tile
        // itself at a point over its children, so the tile handles it rather than a label or the
        // picture.
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, 3));
        // The messages are posted, not sent, so they arrive only while events are processed;
        // checking without this wait would find none.
        ASSERT_TRUE(owner.waitFor(k.clicked, 4));
        for (const auto& m : owner.messagesOf(k.clicked)) {
            EXPECT_EQ(m.wParam, parent);
            EXPECT_EQ(m.lParam, self);
        }

        QTest::mouseClick(static_cast<QWidget*>(tile->GetDownloadButton()), Qt::LeftButton);
        ASSERT_TRUE(owner.waitFor(k.download));
        EXPECT_EQ(owner.messagesOf(k.download)[0].lParam, self);
        EXPECT_EQ(owner.messagesOf(k.download)[0].wParam, parent);
        // The open button shows only in the downloaded state, so the state is changed before it is
        // clicked.
        tile->ShowDownloaded();
        QTest::mouseClick(static_cast<QWidget*>(tile->GetOpenButton()), Qt::LeftButton);
        ASSERT_TRUE(owner.waitFor(k.open));
        EXPECT_EQ(owner.messagesOf(k.open)[0].lParam, self);

        tile->EnableCheckbox(TRUE);
        ASSERT_NE(tile->GetCheckbox(), nullptr);
        QWidget* box = static_cast<QWidget*>(tile->GetCheckbox());
        QTest::mouseClick(box, Qt::LeftButton);
        // Waiting after each click settles that the first message belongs to the first click; the
        // wParam checks below depend on that order.
        ASSERT_TRUE(owner.waitFor(k.check, 1));
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(owner.waitFor(k.check, 2));
        const auto checks = owner.messagesOf(k.check);
        // The check message differs from the others: its wParam is the new state of the box, 1 and
        // then 0, and not the parent.
        EXPECT_EQ(checks[0].wParam, 1u);
        EXPECT_EQ(checks[1].wParam, 0u);
        EXPECT_EQ(checks[0].lParam, self);
        // Counted last, after one download click, one open click and two box clicks: the number
        // must still be the 4 releases on the tile.
        EXPECT_EQ(owner.messagesOf(k.clicked).size(), 4u) << "button clicks are not tile clicks";
        // The next kind's tile takes the same rectangle on the host, so this one must be gone.
        delete tile;
    }
}

TEST_F(TileTest, LayoutWithAndWithoutCheckbox)
{
    auto* tile = makeTile<CDlgActUnit>(QRect(0, 0, 400, 60));
    // There is a margin of 2 on each side: in a tile 60 high the picture is 60 - 2 * 2 = 56 high.
    // The name starts 2 after the picture, at 2 + 60 + 2 = 64.
    EXPECT_EQ(tile->GetPicture()->geometry(), QRect(2, 2, 60, 56));
    EXPECT_EQ(tile->GetNameLabel()->geometry(), QRect(64, 2, 200, 20));
    const QRect desc = tile->GetDescLabel()->geometry();
    EXPECT_EQ(desc.topLeft(), QPoint(64, 29));
    EXPECT_EQ(desc.width(), 200);
    const int line = tile->GetDescLabel()->fontMetrics().lineSpacing();
    // A height that is no multiple of the line spacing would show a slice of a further line.
    EXPECT_EQ(desc.height() % line, 0) << "whole lines only";
    EXPECT_LE(desc.bottom(), 58) << "inside the tile";
    // The right-hand controls are placed from the right edge: 400 - 2 - 40 = 358. Download and
    // progress share one rectangle, which works because only one of them shows at a time.
    EXPECT_EQ(static_cast<QWidget*>(tile->GetDownloadButton())->geometry(), QRect(358, 11, 40, 37));
    EXPECT_EQ(tile->GetProgress()->geometry(), QRect(358, 11, 40, 37));

    tile->EnableCheckbox(TRUE);
    // The box is centred, (60 - 30) / 2 = 15, and pushes the picture and the texts right by its
    // width and a gap of 2: 2 becomes 34 and 64 becomes 96. The right-hand side does not depend on
    // it: 400 - 2 - 60 = 338 for the open button.
    EXPECT_EQ(static_cast<QWidget*>(tile->GetCheckbox())->geometry(), QRect(2, 15, 30, 30));
    EXPECT_EQ(tile->GetPicture()->geometry(), QRect(34, 2, 60, 56));
    EXPECT_EQ(tile->GetNameLabel()->geometry(), QRect(96, 2, 200, 20));
    EXPECT_EQ(static_cast<QWidget*>(tile->GetOpenButton())->geometry(), QRect(338, 2, 60, 56));
    // Switching the box off removes it altogether, so GetCheckbox is null again and callers must
    // test for that; the picture moves back to its old place.
    tile->EnableCheckbox(FALSE);
    EXPECT_EQ(tile->GetCheckbox(), nullptr);
    EXPECT_EQ(tile->GetPicture()->geometry(), QRect(2, 2, 60, 56));

    auto* app = makeTile<CDlgAppUnit>(QRect(0, 100, 400, 60));
    ActItemData item;
    item.sName = QStringLiteral("Alarm");
    item.sDesc = QStringLiteral("Wakes you up");
    app->SetActData(item);
    EXPECT_FALSE(shown(app->GetDescLabel())) << "an app tile shows no description";
    EXPECT_TRUE(shown(tile->GetDescLabel()));
}

// Mended: Chinese names and descriptions lost the bottom of their characters (a name's
// "生" read as "牛"): the labels were a line of the Latin font high, and the Chinese font's line
// is higher.
TEST_F(TileTest, MendedChineseTextKeepsItsWholeLine)
{
    ActItemData item;
    item.sName = QString::fromUtf8("生日快乐");
    item.sDesc = QString::fromUtf8("唱生日歌并鼓掌。");
    // Measures the height the text really needs. QTextLayout takes in the fallback font that
    // supplies the Chinese characters, while the metrics of the label's own font would not. The
    // width of 1e6 keeps the text on one line, and ceil turns a fractional height into whole
    // pixels.
    const auto lineOf = [](const CStaticEx* label) {
        QTextLayout layout(label->GetText(), label->font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        return int(std::ceil(line.height()));
    };
    // As the home boxes and the lists make them: 48 high, and 50 with a check box.
    for (bool checkbox : {false, true}) {
        SCOPED_TRACE(checkbox);
        auto* tile = makeTile<CDlgActUnit>(QRect(0, checkbox ? 100 : 0, 400, checkbox ? 50 : 48));
        tile->EnableCheckbox(checkbox ? TRUE : FALSE);
        tile->SetActData(item);
        for (const CStaticEx* label : {tile->GetNameLabel(), tile->GetDescLabel()}) {
            EXPECT_GE(label->height(), lineOf(label)) << label->GetText().toStdString();
            // QRect::bottom is the last row inside the rectangle, so in a tile 48 high it may be
            // 46 at most, which leaves row 47 free below the label.
            EXPECT_LE(label->geometry().bottom(), tile->height() - 2) << "inside the tile";
        }
        EXPECT_GE(tile->GetDescLabel()->y(), tile->GetNameLabel()->geometry().bottom()) << "no overlap";
    }
}

// Mended: a description with more lines than its tile has room for was cut off after the lines
// that fit, with nothing to say that more was there.
TEST_F(TileTest, MendedALongDescriptionEndsInAnEllipsisAndShowsWholeInItsTooltip)
{
    const struct {
        const char* desc;
        bool cut;
    } cases[] = {
        {"A story told with gestures, a song and a bow at the end of it.", true},
        {"机器人举起右手挥动三次，然后鞠躬并说再见，最后回到站立的姿势。", true},
        {"Stiff robot moves.", false},
        {"五个俯卧撑。", false},
    };
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (const auto& c : cases) {
        const QString desc = QString::fromUtf8(c.desc);
        SCOPED_TRACE(c.desc);
        // As the library window's boxes make them: 48 high.
        auto* tile = makeTile<CDlgActUnit>(QRect(0, 0, 246, 48));
        tile->show();
        ActItemData item;
        item.sName = QStringLiteral("Walk");
        item.sDesc = desc;
        tile->SetActData(item);
        CStaticEx* label = tile->GetDescLabel();
        const QString shown = label->GetText();
        // Only the label's text is shortened. The tile keeps the whole description, which the
        // tooltip needs.
        EXPECT_EQ(tile->GetDesc(), desc);
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut) << shown.toStdString();
        // Catches a text that was shortened without the ellipsis, and one that was changed
        // although it fits.
        EXPECT_EQ(shown == desc, !c.cut);
        // What the label shows lies in the lines it has.
        QTextLayout layout(shown, label->font());
        QTextOption option;
        // The shown text is laid out again at the label's width, with breaks between words, and
        // the line heights are added up. createLine returns an invalid line once the text is used
        // up, which ends the loop.
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->width());
            height += line.height();
        }
        layout.endLayout();
        EXPECT_LE(int(std::ceil(height)), label->height());

        // The pointer resting on the description shows it whole when it is cut.
        QToolTip::hideText();
        const QPoint over = label->geometry().center();
        // The event goes to the tile and not to the label, so its position is in the tile's
        // coordinates; the label's geometry already is.
        QHelpEvent help(QEvent::ToolTip, over, tile->mapToGlobal(over));
        QApplication::sendEvent(tile, &help);
        // A text that fits must bring up no tooltip; hiding any tooltip beforehand keeps one from
        // the case before out of this check.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.cut ? desc : QString());
        QToolTip::hideText();
        delete tile;
    }
}

TEST_F(TileTest, CachedPictureIsShownAndNothingFetched)
{
    ActItemData item;
    item.nItemId = 7;
    item.sName = QStringLiteral("Walk");
    item.sImageUrl = QStringLiteral("http://127.0.0.1:9/images/walk.png");
    ASSERT_TRUE(QDir().mkpath(actPath() + QStringLiteral("Walk")));
    // 16 by 12 is an unusual size, so the size of the shown picture tells whether it came from
    // this file. The file is saved before SetActData, which looks for it.
    QImage cached(16, 12, QImage::Format_RGB32);
    cached.fill(Qt::red);
    ASSERT_TRUE(cached.save(actPath() + QStringLiteral("Walk/walk.png")));

    // Both kinds of tile must follow the same picture rule, so both get the same item.
    for (auto* tile : {static_cast<CDlgUnitBase*>(makeTile<CDlgActUnit>()),
                       static_cast<CDlgUnitBase*>(makeTile<CDlgAppUnit>())}) {
        tile->SetActData(item);
        EXPECT_EQ(tile->GetImage(), actPath() + QStringLiteral("Walk/walk.png"));
        ASSERT_NE(tile->GetPicture()->GetImage(), nullptr);
        EXPECT_EQ(tile->GetPicture()->GetImage()->size(), QSize(16, 12));
        EXPECT_TRUE(tile->FetchedPictures().isEmpty());

        // A local path from the service shows the default picture, not the file.
        item.sImageUrl = actPath() + QStringLiteral("Walk/walk.png");
        tile->SetActData(item);
        EXPECT_EQ(tile->GetImage(), g_sDefaultActHead);
        EXPECT_EQ(tile->GetPicture()->GetImage()->size(), QImage(g_sDefaultActHead).size());
        // The item is shared by both passes, so the web address is put back for the next tile.
        item.sImageUrl = QStringLiteral("http://127.0.0.1:9/images/walk.png");
    }
}

} // namespace
