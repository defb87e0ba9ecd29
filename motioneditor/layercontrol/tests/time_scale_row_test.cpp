// The time ruler's row: its button opens the time-scale dialog on the editor's scale; OK hands
// the new scale back, Cancel nothing.
#include "layer_control_fixture.h"

#include "common/testing/when_modal.h"
#include "motioneditor/timedialogs/time_setting_dialog.h"
#include "uibase/message_box.h"

#include <QLineEdit>
#include <QPushButton>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;
using ::testing::Return;

namespace
{

// Opens the time-scale dialog from the button in the ruler's row and checks which scale goes in
// and which comes back. The mock reports 80 as the editor's scale, and field() and press() work
// the dialog from a callback. That callback is registered before the click, which returns only
// after the dialog has closed. A play on the motion row disables the button until its end is
// reported.
class TimeScaleRowTest : public LayerControlTest
{
protected:
    void SetUp() override
    {
        LayerControlTest::SetUp();
        addRows({LAYER_TIME_RULER, LAYER_MOTION});
        ON_CALL(events, GetTimeScale()).WillByDefault(Return(80));
    }
    QToolButton* scaleButton() const
    {
        return dynamic_cast<CUITimeLayerControl*>(rows()->RowOfType(LAYER_TIME_RULER))->ScaleButton();
    }
    static QLineEdit* field(CTimeSettingDialog* dialog)
    {
        return qobject_cast<QLineEdit*>(qor::GetDlgItem(dialog, CTimeSettingDialog::IDC_EDIT_TIME));
    }
    static void press(CTimeSettingDialog* dialog, int id)
    {
        QTest::mouseClick(qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, id)), Qt::LeftButton);
    }
};

TEST_F(TimeScaleRowTest, ButtonOpensTheDialogOnTheEditorsScaleAndOkSetsTheNewOne)
{
    // Fails on a scale other than 120; the newer expectation below is tried first.
    EXPECT_CALL(events, SetTimeScale(_)).Times(0);
    EXPECT_CALL(events, SetTimeScale(120)).Times(1);
    bool shown = false;
    qor::testing::whenModalOpens<CTimeSettingDialog>([&](CTimeSettingDialog* dialog) {
        shown = true;
        EXPECT_EQ(field(dialog)->text(), "80");
        // Selected so that typing replaces the 80 instead of adding digits to it.
        field(dialog)->selectAll();
        QTest::keyClicks(field(dialog), "120");
        press(dialog, IDOK);
    });
    QTest::mouseClick(scaleButton(), Qt::LeftButton);
    EXPECT_TRUE(shown);
}

TEST_F(TimeScaleRowTest, CancelSetsNothing)
{
    EXPECT_CALL(events, SetTimeScale(_)).Times(0);
    qor::testing::whenModalOpens<CTimeSettingDialog>([](CTimeSettingDialog* dialog) {
        field(dialog)->selectAll();
        // A new value is typed first, so it is Cancel, not an unchanged scale, that keeps
        // SetTimeScale from being called.
        QTest::keyClicks(field(dialog), "300");
        press(dialog, IDCANCEL);
    });
    QTest::mouseClick(scaleButton(), Qt::LeftButton);
}

TEST_F(TimeScaleRowTest, RulerRowIsDisabledWhileALayerPlays)
{
    // A disabled row's button takes no click: no dialog while a play runs.
    QTest::mouseClick(dataRow(LAYER_MOTION)->PlayButton(), Qt::LeftButton);
    // The button is disabled through its row, as Qt disables the children of a disabled widget.
    EXPECT_FALSE(scaleButton()->isEnabled());
    EXPECT_CALL(events, GetTimeScale()).Times(0);
    QTest::mouseClick(scaleButton(), Qt::LeftButton);
    column->OnPlayFinished(LAYER_MOTION);
    EXPECT_TRUE(scaleButton()->isEnabled());
}

} // namespace
