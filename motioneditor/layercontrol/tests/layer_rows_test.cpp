// The rows of the layer-control column: stacked level with the layer bands, listed once per
// type, deleted from their own button, named in the user's language; and the column's parts
// placed as it is sized.
#include "layer_control_fixture.h"

#include "uibase/language.h"

#include <QDialog>
#include <QLabel>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;

namespace
{

// Checks the rows through their widgets: order, place, texts, icons and the calls their buttons
// send to the mock. Places are counted from the list: a row lies 20 pixels below the one before
// it, so taking one out moves the later ones up. The window of a removed row goes only when the
// event loop runs, so windows are counted after a qWait(0). Tests that make a CUILayerControl of
// their own also end it with Release(), while its parent widget still exists.
class LayerRowsTest : public LayerControlTest
{
};

TEST_F(LayerRowsTest, RowsStackTwentyPixelsApartInLayerOrder)
{
    addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED});
    EXPECT_EQ(rowTypes(), (std::vector<int>{0, 1, 2, 3}));
    for (int i = 0; i < 4; ++i) {
        QWidget* row = rows()->RowAt(i)->GetCWnd();
        ASSERT_NE(row, nullptr);
        // The rows are children of the row manager, so the geometry below is relative to it.
        EXPECT_EQ(row->parentWidget(), rows());
        EXPECT_EQ(row->geometry(), QRect(4, 20 * i, 100, 20)) << i;
        EXPECT_TRUE(row->isVisible());
    }
}

TEST_F(LayerRowsTest, DeletingTheEyesRowMovesTheEarsRowUpToItsPlace)
{
    addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED});
    // Catches a deletion of any other type; the newer expectation below is tried first and allows
    // the eyes layer once.
    EXPECT_CALL(events, DeleteLayer(_)).Times(0);
    EXPECT_CALL(events, DeleteLayer(LAYER_EYES_LED)).Times(1);
    // Taken before the click, because the eyes row cannot be asked for its window or place
    // afterwards.
    QWidget* eyes = dataRow(LAYER_EYES_LED)->GetCWnd();
    const QRect eyesPlace = eyes->geometry();
    QWidget* ears = dataRow(LAYER_EARS_LED)->GetCWnd();

    pressDelete(LAYER_EYES_LED); // no question asked

    EXPECT_EQ(rowTypes(), (std::vector<int>{0, 1, 3}));
    // Ears moves from index 3 to index 2, that is from y = 60 to y = 40.
    EXPECT_EQ(ears->geometry(), eyesPlace);
    QTest::qWait(0); // the deleted row's window goes once its click is over
    // Ruler, motion and ears are left.
    EXPECT_EQ(rows()->findChildren<ChildPanel*>().size(), 3);
}

TEST_F(LayerRowsTest, MotionRowDeleteButtonHasNoActionAndShowsItDisabled_LookedActive)
{
    addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED});
    ASSERT_NE(dataRow(LAYER_MOTION)->DeleteButton(), nullptr);
    EXPECT_TRUE(showsIcon(dataRow(LAYER_MOTION)->DeleteButton(), CUIDataLayerControl::kDeleteIcon));
    EXPECT_FALSE(dataRow(LAYER_MOTION)->DeleteButton()->isEnabled());
    // The eyes row in the same list shows that the disabled button belongs to the motion row and
    // not to the state of the column.
    EXPECT_TRUE(dataRow(LAYER_EYES_LED)->DeleteButton()->isEnabled());
    EXPECT_CALL(events, DeleteLayer(_)).Times(0);
    pressDelete(LAYER_MOTION);
    EXPECT_EQ(rowTypes(), (std::vector<int>{0, 1, 2}));
}

TEST_F(LayerRowsTest, RefusedRowsLeaveTheListAndTheScreenAsTheyWere)
{
    addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED});
    // Types run from 0 to 4, so 5 and -1 have no row to make, and the other two are already
    // listed. The int casts give the braced list a single element type.
    for (int type : {5, -1, int(LAYER_EYES_LED), int(LAYER_TIME_RULER)}) {
        EXPECT_FALSE(column->AddLayerControl(type)) << type;
        EXPECT_EQ(rowTypes(), (std::vector<int>{0, 1, 2})) << type;
    }
    QTest::qWait(0);
    // Counting windows as well as list entries shows that a refused row leaves no panel behind.
    EXPECT_EQ(rows()->findChildren<ChildPanel*>().size(), 3);
}

TEST_F(LayerRowsTest, RemovingAllRowsLetsTheNextTimelineListThemAgain)
{
    addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_MUSIC});
    column->RemoveAllLayerControls();
    EXPECT_EQ(rows()->RowCount(), 0);
    // Ruler and music were listed before, so this fails if the removed types still counted as
    // present.
    addRows({LAYER_TIME_RULER, LAYER_MUSIC});
    EXPECT_EQ(rowTypes(), (std::vector<int>{0, 4}));
    // Music is type 4 but the second row, so it lies at y = 20: the place follows the index in the
    // list, not the type.
    EXPECT_EQ(dataRow(LAYER_MUSIC)->GetCWnd()->geometry(), QRect(4, 20, 100, 20));
}

TEST_F(LayerRowsTest, WithoutAnEventTheColumnAsksAndTellsNothing)
{
    auto* lone = new CUILayerControl;
    EXPECT_EQ(lone->GetTimeScale(), -1); // before Create
    EXPECT_EQ(lone->GetCWnd(), nullptr);
    EXPECT_FALSE(lone->AddLayerControl(LAYER_MOTION));
    QWidget parent;
    // A null event is accepted; the column then has nobody to ask or to tell.
    ASSERT_TRUE(lone->Create(&parent, nullptr));
    EXPECT_FALSE(lone->Create(&parent, nullptr)); // one window only
    EXPECT_EQ(lone->GetTimeScale(), -1);
    EXPECT_TRUE(lone->GetLayerName(LAYER_MOTION).isEmpty());
    // Recognisable start values show that the call leaves both output arguments untouched when
    // there is no event.
    int sentinel = 7;
    int* types = &sentinel;
    int count = 3;
    lone->GetMissingLayerTypes(&types, &count);
    EXPECT_EQ(types, &sentinel);
    EXPECT_EQ(count, 3);
    // With no event to pass these on to, the calls only have to return quietly.
    lone->AddLayer(LAYER_EYES_LED);
    lone->DeleteLayer(LAYER_EYES_LED);
    lone->SetTimeScale(20);
    lone->StartPlay(LAYER_MOTION);
    lone->StopPlay();
    lone->ActivateLayer(LAYER_MOTION);
    EXPECT_TRUE(lone->AddLayerControl(LAYER_MOTION)); // rows still come and go
    // Released before the parent goes out of scope, so the column still finds its window's parent
    // alive.
    lone->Release();
}

TEST_F(LayerRowsTest, ColumnWithoutAParentIsRefused)
{
    auto* lone = new CUILayerControl;
    // The event is valid, so the refusal can only come from the null parent.
    EXPECT_FALSE(lone->Create(nullptr, &events));
    // A failed Create leaves the object with its caller, who still has to release it.
    lone->Release();
}

struct RowText {
    int type;
    int labelId;
    const char* english;
    const char* chinese;
};

TEST_F(LayerRowsTest, LabelsAndTooltipsAreInTheUsersLanguage)
{
    // These are the short row labels. The dialog's names, such as "Eyes LED", come from the event
    // instead.
    const RowText texts[] = {{LAYER_MOTION, 18030, "Motion", "动作层"},
                             {LAYER_EYES_LED, 18031, "Eyes", "眼睛层"},
                             {LAYER_EARS_LED, 18032, "Ears", "耳朵层"},
                             {LAYER_MUSIC, 18033, "Music", "音乐层"}};
    for (int language : {qor::kLanguageEnglish, qor::kLanguageChinese}) {
        folder.useLanguage(language);
        // Rows take their texts as they start, so each language needs a fresh set.
        column->RemoveAllLayerControls();
        addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED, LAYER_MUSIC});
        const bool english = language == qor::kLanguageEnglish;
        for (const RowText& t : texts) {
            CUIDataLayerControl* row = dataRow(t.type);
            auto* label = qobject_cast<QLabel*>(qor::GetDlgItem(row->GetCWnd(), t.labelId));
            ASSERT_NE(label, nullptr) << t.type;
            EXPECT_EQ(label->text(), QString::fromUtf8(english ? t.english : t.chinese));
            EXPECT_EQ(row->DeleteButton()->toolTip(), english ? "Delete the layer" : "删除层");
            EXPECT_EQ(row->PlayButton()->toolTip(), english ? "Preview" : "仿真");
        }
        auto* ruler = dynamic_cast<CUITimeLayerControl*>(rows()->RowOfType(LAYER_TIME_RULER));
        EXPECT_EQ(ruler->ScaleButton()->toolTip(), english ? "Set the time scale" : "设置时间刻度");
    }
    // The strip takes its texts as the column is made.
    EXPECT_EQ(column->ToolsStrip()->AddButton()->toolTip(), "Add layers");
    // The loop ends with Chinese chosen. A column made now is Chinese, while the fixture's strip,
    // made in SetUp, has kept its English text.
    auto* chinese = new CUILayerControl;
    ASSERT_TRUE(chinese->Create(&host, &events));
    EXPECT_EQ(chinese->ToolsStrip()->AddButton()->toolTip(), "添加层");
    EXPECT_EQ(chinese->ToolsStrip()->DeleteButton()->toolTip(), "删除层");
    chinese->Release();
}

TEST_F(LayerRowsTest, ButtonsShowTheirIconsAtSixteenPixels)
{
    addRows({LAYER_TIME_RULER, LAYER_EARS_LED});
    auto* ruler = dynamic_cast<CUITimeLayerControl*>(rows()->RowOfType(LAYER_TIME_RULER));
    EXPECT_TRUE(showsIcon(ruler->ScaleButton(), CUITimeLayerControl::kScaleIcon));
    EXPECT_TRUE(showsIcon(dataRow(LAYER_EARS_LED)->DeleteButton(), CUIDataLayerControl::kDeleteIcon));
    EXPECT_TRUE(showsIcon(dataRow(LAYER_EARS_LED)->PlayButton(), CUIDataLayerControl::kPlayIcon));
    EXPECT_TRUE(showsIcon(column->ToolsStrip()->AddButton(), CUILayerControlToolsDlg::kAddIcon));
    EXPECT_TRUE(showsIcon(column->ToolsStrip()->DeleteButton(), CUILayerControlToolsDlg::kDeleteIcon));
    for (QToolButton* b : {ruler->ScaleButton(), dataRow(LAYER_EARS_LED)->PlayButton()}) {
        // The size is checked apart from the picture, since showsIcon() asks for 16 x 16 pixels
        // itself whatever the button uses.
        EXPECT_EQ(b->iconSize(), QSize(16, 16));
        EXPECT_TRUE(b->autoRaise()); // flat
    }
}

TEST_F(LayerRowsTest, ColumnKeepsTheToolsStripAtItsBottom)
{
    column->GetCWnd()->setGeometry(0, 0, 100, 240);
    CUILayerControlToolsDlg* strip = column->ToolsStrip();
    // The strip keeps its 22 pixels and the rows get the rest: 240 - 22 = 218.
    EXPECT_EQ(strip->geometry(), QRect(0, 218, 100, 22));
    EXPECT_EQ(rows()->geometry(), QRect(0, 0, 100, 218));
    EXPECT_EQ(strip->AddButton()->geometry(), QRect(2, 0, 16, 16));
    EXPECT_EQ(strip->DeleteButton()->geometry(), QRect(24, 0, 16, 16));
    // Resizing the window alone must move the strip, to 180 - 22 = 158.
    column->GetCWnd()->resize(100, 180);
    EXPECT_EQ(strip->geometry(), QRect(0, 158, 100, 22));
}

TEST_F(LayerRowsTest, EnterAndEscapeInARowLeaveTheEditorsDialogOpen)
{
    // A QDialog rejects itself on Escape and presses its default button on Enter when a child lets
    // these keys through, so the row has to keep them.
    QDialog editor; // a dialog that hosts the editor, as the flow-chart editor's does
    editor.resize(300, 200);
    auto* inDialog = new CUILayerControl;
    ASSERT_TRUE(inDialog->Create(&editor, &events));
    inDialog->GetCWnd()->setGeometry(0, 0, 100, 200);
    ASSERT_TRUE(inDialog->AddLayerControl(LAYER_EYES_LED));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QWidget* row = inDialog->RowManager()->RowAt(0)->GetCWnd();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(row, key);
        EXPECT_TRUE(editor.isVisible()) << key;
        EXPECT_TRUE(row->isVisible()) << key;
    }
    // Ends the column while the dialog that holds its window still exists.
    inDialog->Release();
}

} // namespace
