// Adding layers as a user does: the tools strip's add button opens the add-layer dialog, which
// lists the missing layer types; the ticked ones are added in list order after OK, none after
// Cancel.
#include "layer_control_fixture.h"

#include "common/testing/when_modal.h"
#include "motioneditor/layercontrol/add_layer_dlg.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <functional>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;
using ::testing::InSequence;
using ::testing::Return;

namespace
{

// Works the add-layer dialog with real mouse clicks and compares what its list shows with the
// layer types that reach the mock's AddLayer. The mock's GetMissingLayerTypes decides which types
// are listed, and the defaults in SetUp give their names. A run from the tools strip goes through
// addWith, which registers a callback and then clicks the add button. Inside that callback items()
// reads the list as plain values, tick() and press() act on it, and a press of OK or Cancel has to
// end the dialog so that the click can return.
struct Item {
    QString text;
    int type;
    bool checked;
    // Lets one EXPECT_EQ compare a whole list at once: texts, types, check states, order and
    // length.
    bool operator==(const Item&) const = default;
};

class AddLayerTest : public LayerControlTest
{
protected:
    void SetUp() override
    {
        LayerControlTest::SetUp();
        // A null QString equals "", so the ruler shows up in items() as a row with empty text.
        ON_CALL(events, GetLayerName(LAYER_TIME_RULER)).WillByDefault(Return(QString()));
        ON_CALL(events, GetLayerName(LAYER_EYES_LED)).WillByDefault(Return(QString("Eyes LED")));
        ON_CALL(events, GetLayerName(LAYER_EARS_LED)).WillByDefault(Return(QString("Ears LED")));
        ON_CALL(events, GetLayerName(LAYER_MUSIC)).WillByDefault(Return(QString("Music")));
    }

    static QListWidget* list(QDialog* dialog)
    {
        return qobject_cast<QListWidget*>(qor::GetDlgItem(dialog, CAddLayerDlg::IDC_LIST_LAYERS));
    }
    static std::vector<Item> items(QDialog* dialog)
    {
        std::vector<Item> all;
        QListWidget* l = list(dialog);
        // Without a list widget the loop does not run and the result is empty. The type is read
        // from the item's user data, so it is checked apart from the name.
        for (int i = 0; l && i < l->count(); ++i)
            all.push_back({l->item(i)->text(), l->item(i)->data(Qt::UserRole).toInt(),
                           l->item(i)->checkState() == Qt::Checked});
        return all;
    }
    // The user clicks the check box of the item in that row.
    static void tick(QDialog* dialog, int row)
    {
        QListWidget* l = list(dialog);
        // A click on the item's text would not toggle its box, so the style is asked where the box
        // lies. It needs the item's rectangle and the check-indicator feature for that;
        // visualItemRect() is in viewport coordinates, which is why the viewport gets the click.
        QStyleOptionViewItem option;
        option.initFrom(l->viewport());
        option.rect = l->visualItemRect(l->item(row));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect box = l->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, l);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, box.center());
    }
    static void press(QDialog* dialog, int id)
    {
        QTest::mouseClick(qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, id)), Qt::LeftButton);
    }
    // Presses the strip's add button and acts on the dialog once it is up.
    void addWith(std::function<void(QDialog*)> act)
    {
        // Tests that expect no AddLayer call would also pass if no dialog came up; this flag makes
        // them fail then. Capturing it by reference works because the callback runs during the
        // click below.
        bool acted = false;
        // Has to come before the click, which does not return until the modal dialog is closed.
        qor::testing::whenModalOpens<QDialog>([&](QDialog* dialog) {
            acted = true;
            act(dialog);
        });
        QTest::mouseClick(column->ToolsStrip()->AddButton(), Qt::LeftButton);
        EXPECT_TRUE(acted);
    }
};

TEST_F(AddLayerTest, ListsTheMissingTypesInOrderUntickedAndAddsTheTickedInListOrder)
{
    addRows({LAYER_TIME_RULER, LAYER_MOTION});
    EXPECT_CALL(events, GetMissingLayerTypes).WillOnce(MissingLayerTypes({2, 3, 4}));
    // gmock tries the newest expectation first, so this one only gets types without their own
    // expectation below, such as the unticked ears (3), and fails on them.
    EXPECT_CALL(events, AddLayer(_)).Times(0);
    {
        // Eyes (row 0) must arrive before music (row 2) although the ticks are made the other way
        // round.
        InSequence order;
        EXPECT_CALL(events, AddLayer(LAYER_EYES_LED));
        EXPECT_CALL(events, AddLayer(LAYER_MUSIC));
    }
    addWith([](QDialog* dialog) {
        EXPECT_EQ(items(dialog),
                  (std::vector<Item>{{"Eyes LED", 2, false}, {"Ears LED", 3, false}, {"Music", 4, false}}));
        EXPECT_EQ(dialog->windowTitle(), "Add Layers");
        EXPECT_EQ(qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, IDOK))->text(), "OK");
        EXPECT_EQ(qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, IDCANCEL))->text(), "Cancel");
        tick(dialog, 2); // music first, then eyes
        tick(dialog, 0);
        // Reading the list again proves that the clicks hit the boxes of rows 0 and 2 and left row
        // 1 alone.
        EXPECT_EQ(items(dialog),
                  (std::vector<Item>{{"Eyes LED", 2, true}, {"Ears LED", 3, false}, {"Music", 4, true}}));
        press(dialog, IDOK);
    });
}

TEST_F(AddLayerTest, CancelWithTypesTickedAddsNothing)
{
    EXPECT_CALL(events, GetMissingLayerTypes).WillOnce(MissingLayerTypes({2, 3, 4}));
    // Two types are ticked before the dialog closes, so it is Cancel that keeps them from being
    // added.
    EXPECT_CALL(events, AddLayer(_)).Times(0);
    addWith([](QDialog* dialog) {
        tick(dialog, 0);
        tick(dialog, 1);
        press(dialog, IDCANCEL);
    });
}

TEST_F(AddLayerTest, WithoutARulerTypeZeroComesFirstWithAnEmptyName)
{
    EXPECT_CALL(events, GetMissingLayerTypes).WillOnce(MissingLayerTypes({0, 3}));
    // Zero is a real layer type, so its nameless row must be added like the others and not be
    // taken for "nothing chosen".
    EXPECT_CALL(events, AddLayer(LAYER_TIME_RULER));
    addWith([](QDialog* dialog) {
        EXPECT_EQ(items(dialog), (std::vector<Item>{{"", 0, false}, {"Ears LED", 3, false}}));
        tick(dialog, 0);
        press(dialog, IDOK);
    });
}

TEST_F(AddLayerTest, EveryTypePresentGivesAnEmptyListAndOkAddsNothing)
{
    EXPECT_CALL(events, GetMissingLayerTypes).WillOnce(MissingLayerTypes({}));
    EXPECT_CALL(events, AddLayer(_)).Times(0);
    addWith([](QDialog* dialog) {
        EXPECT_TRUE(items(dialog).empty());
        press(dialog, IDOK);
    });
}

TEST_F(AddLayerTest, SecondRunReplacesTheFirstSelection)
{
    // The first run ticks row 0 of {2, 3, 4}, which is type 2; the second ticks row 1 of {3, 4},
    // which is type 4. A selection kept from the first run would add type 2 a second time and
    // break the expectation of one call.
    EXPECT_CALL(events, GetMissingLayerTypes)
        .WillOnce(MissingLayerTypes({2, 3, 4}))
        .WillOnce(MissingLayerTypes({3, 4}));
    {
        InSequence order;
        EXPECT_CALL(events, AddLayer(LAYER_EYES_LED));
        EXPECT_CALL(events, AddLayer(LAYER_MUSIC));
    }
    addWith([](QDialog* dialog) {
        tick(dialog, 0);
        press(dialog, IDOK);
    });
    addWith([](QDialog* dialog) {
        tick(dialog, 1);
        press(dialog, IDOK);
    });
}

TEST_F(AddLayerTest, DialogWithoutAnEventListsNothingAndSelectsNothing)
{
    CAddLayerDlg dialog;
    // Registered before DoModal, which blocks until the callback presses OK.
    qor::testing::whenModalOpens<QDialog>([](QDialog* d) {
        EXPECT_TRUE(items(d).empty());
        press(d, IDOK);
    });
    // OK is reported as accepted even with nothing selected, so the count has to be looked at
    // separately.
    EXPECT_EQ(dialog.DoModal(&host), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedCount(), 0);
}

TEST_F(AddLayerTest, DialogTextsInChinese)
{
    // The column was made in SetUp, before this switch; the dialog opens after it and must follow
    // the new language.
    folder.useLanguage(qor::kLanguageChinese);
    EXPECT_CALL(events, GetMissingLayerTypes).WillOnce(MissingLayerTypes({4}));
    addWith([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "添加层");
        EXPECT_EQ(qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, IDOK))->text(), "确定");
        EXPECT_EQ(qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, IDCANCEL))->text(), "取消");
        press(dialog, IDCANCEL);
    });
}

TEST_F(AddLayerTest, StripsDeleteButtonHasNoActionAndShowsItDisabled_LookedActive)
{
    addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED});
    EXPECT_FALSE(column->ToolsStrip()->DeleteButton()->isEnabled());
    EXPECT_TRUE(column->ToolsStrip()->AddButton()->isEnabled());
    // Qt gives a disabled button no click, so neither a deletion nor a query for missing types may
    // reach the mock.
    EXPECT_CALL(events, DeleteLayer(_)).Times(0);
    EXPECT_CALL(events, GetMissingLayerTypes).Times(0);
    QTest::mouseClick(column->ToolsStrip()->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(rowTypes(), (std::vector<int>{0, 1, 2}));
}

} // namespace
