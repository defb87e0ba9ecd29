// The eyes and ears block dialogs as a user fills them: the values their controls give, the
// records they build, the check of the run time, the LED icons, and the preview that blinks the
// LED buttons on the steppable clock without touching the user's values.
#include "motioneditor/ledpanels/blink_schedule.h"
#include "motioneditor/ledpanels/led_block_dialogs.h"

#include "common/testing/manual_clock.h"
#include "common/testing/program_folder.h"
#include "uibase/language.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <string>
#include <vector>

using namespace qor::motion;

namespace
{

// Keeps the order of the dialog's callbacks, so a test can tell an accepted click from a refused
// one, which leaves the list empty.
struct RecordingHost : ILedBlockDialogHost {
    void AddBlockFromDialog() override { ops.push_back("Add"); }
    void ModifyBlockFromDialog() override { ops.push_back("Modify"); }
    void InsertBlockFromDialog() override { ops.push_back("Insert"); }
    std::vector<std::string> ops;
};

// The dialog holds pointers to the host widget and the panel, both fixture members. TearDown
// releases it while they still exist. A test that releases the dialog itself must set the pointer
// to null.
template <class Dialog> class DialogTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        host.resize(420, 320);
        dialog = new Dialog(&host, &panel);
        ASSERT_NE(dialog->GetCWnd(), nullptr);
        host.show();
        // The clicks and keys of the tests go to real widgets, so the window has to be on screen
        // before a test begins.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override
    {
        if (dialog) dialog->Release();
    }

    void type(int id, const QString& text)
    {
        // The old text is cleared and the new one sent as key presses, so it passes through the
        // edit as a user's typing would. An empty text just leaves the edit empty.
        QLineEdit* edit = dialog->Edit(id);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void clickLed(bool right, int k) { QTest::mouseClick(dialog->LedButton(right, k), Qt::LeftButton); }
    QByteArray record()
    {
        char* bytes = nullptr;
        const int len = dialog->BuildLedRecord(&bytes);
        // QByteArray copies the bytes, so the dialog's array can be freed straight after.
        QByteArray out(bytes, len);
        delete[] bytes;
        return out;
    }
    // The icon of every LED button, left 1-8 then right 1-8.
    std::vector<UINT> icons() const
    {
        std::vector<UINT> out;
        for (bool right : {false, true})
            for (int k = 1; k <= 8; ++k)
                out.push_back(CLedBlockDialog::IconIdOf(dialog->LedButton(right, k)));
        return out;
    }
    // Icons with `lit` on the LEDs of the masks and the unlit icon elsewhere.
    static std::vector<UINT> iconsOf(BYTE left, BYTE right, UINT lit)
    {
        std::vector<UINT> out;
        for (BYTE mask : {left, right})
            for (int k = 1; k <= 8; ++k)
                out.push_back(mask & (1u << (k - 1)) ? lit : CLedBlockDialog::IDI_LED_OFF);
        return out;
    }

    QWidget host;
    RecordingHost panel;
    Dialog* dialog = nullptr;
};

using EyesDialog = DialogTest<CQOREyesLayoutAddBlockDialog>;
using EarsDialog = DialogTest<CQOREarsLayoutAddBockDialog>;

// Runs a fresh schedule from tick 1 and gathers the ticks that asked for this kind of paint. Ticks
// that paint nothing, or the other kind, are left out.
std::vector<int> paintTicks(int run, int bright, int dark, BlinkPaint kind)
{
    BlinkSchedule schedule(bright, dark);
    std::vector<int> ticks;
    for (int t = 1; t <= run; ++t)
        if (schedule.Tick() == kind) ticks.push_back(t);
    return ticks;
}

} // namespace

TEST(BlinkSchedule, LightsAndDarkensAfterTheTicksOfEachPhase)
{
    struct Case {
        int run, bright, dark;
        std::vector<int> lights, darkens;
    };
    // The lighting tick counts as the first of its lit phase. For 12, 3, 3 the LEDs light on 1,
    // darken on 3, light three ticks later on 6, darken on 8 and light on 11, so a full cycle
    // takes 3 + 3 - 1 = 5 ticks. With 5 and 5 it takes 9, hence 1 and 10.
    const std::vector<Case> cases = {
        {12, 3, 3, {1, 6, 11}, {3, 8}},
        {12, 5, 5, {1, 10}, {5}},
        {20, 0, 0, {}, {}},
        {20, 0, 4, {}, {1}}, // dark for the whole run
        {20, 4, 0, {1}, {}}, // lit for the whole run
        {6, 1, 2, {}, {1}},  // a one-tick lit phase ends dark within its own tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.run << " " << c.bright << " " << c.dark);
        EXPECT_EQ(paintTicks(c.run, c.bright, c.dark, BlinkPaint::Light), c.lights);
        EXPECT_EQ(paintTicks(c.run, c.bright, c.dark, BlinkPaint::Darken), c.darkens);
    }
}

TEST_F(EyesDialog, ANewDialogShowsTheDefaultBlockInItsLanguage)
{
    EXPECT_EQ(dialog->Edit(10014)->text(), "10");
    EXPECT_EQ(dialog->Edit(10015)->text(), "0");
    EXPECT_EQ(dialog->Edit(10011)->text(), "5");
    EXPECT_EQ(dialog->Edit(10012)->text(), "5");
    EXPECT_EQ(dialog->Edit(10010)->text(), "DefaultName");
    // Index 9 is the last of the ten entries, and the same number is the brightness byte in the
    // records below.
    EXPECT_EQ(dialog->BrightnessList()->currentIndex(), 9);
    EXPECT_EQ(dialog->BrightnessList()->count(), 10);
    EXPECT_TRUE(dialog->ColourRadio(1)->isChecked());
    EXPECT_EQ(dialog->ColourRadio(5)->text(), language_loadstringa("IDC_RADIO_PINK_RED"));
    EXPECT_EQ(dialog->Button(CQOREyesLayoutAddBlockDialog::IDC_BTN_ADD)->text(),
              language_loadstringa("IDC_BUTTON_EYE_ADD"));
    EXPECT_EQ(icons(), iconsOf(0, 0, 0));
}

TEST_F(EyesDialog, TheControlsGiveTheSixteenByteRecord)
{
    clickLed(false, 1);
    clickLed(false, 8);
    clickLed(true, 3);
    QTest::mouseClick(dialog->ColourRadio(5), Qt::LeftButton);
    dialog->BrightnessList()->setCurrentIndex(9);
    type(10014, "10");
    type(10011, "5");
    type(10012, "5");
    QTest::mouseClick(dialog->Button(CQOREyesLayoutAddBlockDialog::IDC_BTN_ADD), Qt::LeftButton);
    EXPECT_EQ(panel.ops, std::vector<std::string>{"Add"});
    // In order: the length 16 as a little-endian word, the left mask 0x81, the right mask 0x04,
    // brightness 9, colour 5, then the bright and dark times as four bytes each. The run time of
    // 10 is not in the record.
    EXPECT_EQ(record().toHex(' '), "10 00 00 00 81 04 09 05 05 00 00 00 05 00 00 00");
    EXPECT_EQ(icons(), iconsOf(0x81, 0x04, 10115));
}

TEST_F(EarsDialog, TheControlsGiveTheFifteenByteRecord)
{
    clickLed(true, 2);
    clickLed(true, 7);
    type(10063, "10");
    type(10065, "5");
    type(10066, "5");
    QTest::mouseClick(dialog->Button(CQOREarsLayoutAddBockDialog::IDC_BTN_ADD), Qt::LeftButton);
    EXPECT_EQ(panel.ops, std::vector<std::string>{"Add"});
    // The ears record has no colour byte, so its length word is 15 and the times start one byte
    // earlier. LEDs 2 and 7 give 0x02 + 0x40 = 0x42.
    EXPECT_EQ(record().toHex(' '), "0f 00 00 00 00 42 09 05 00 00 00 05 00 00 00");
    EXPECT_EQ(icons(), iconsOf(0x00, 0x42, CLedBlockDialog::IDI_LED_RED));
    // Unchecking an LED darkens its icon.
    clickLed(true, 2);
    EXPECT_EQ(icons(), iconsOf(0x00, 0x40, CLedBlockDialog::IDI_LED_RED));
}

TEST_F(EyesDialog, NoChoiceGivesColourOneAndBrightness255)
{
    // An auto-exclusive radio button cannot be unchecked while it is the chosen one, so
    // exclusivity is switched off to reach a state with no colour.
    for (int c = 1; c <= 7; ++c)
        dialog->ColourRadio(c)->setAutoExclusive(false);
    dialog->ColourRadio(1)->setChecked(false);
    dialog->BrightnessList()->setCurrentIndex(-1);
    // Brightness 3 and colour 6 are put in first. Neither is an expected result, so the checks
    // below show that the click took the values from the controls.
    dialog->SetLedValues({0, 0, 3, 6, 1, 1});
    QTest::mouseClick(dialog->Button(CLedBlockDialog::IDC_BTN_MODIFY), Qt::LeftButton);
    EXPECT_EQ(panel.ops, std::vector<std::string>{"Modify"});
    EXPECT_EQ(dialog->Values().leds.colour, 1);
    EXPECT_EQ(dialog->Values().leds.brightness, 255);
}

TEST_F(EyesDialog, TheRunTimeMustHoldABlinkAndIsHeldAt40000)
{
    struct Case {
        const char* run;
        bool accepted;
        int stored;
    };
    // The blink needs 5 + 5 = 10 ticks, so 9 is refused and 10 just passes. A refused time is
    // still stored, an empty edit counts as 0, and 50000 is cut to 40000.
    const std::vector<Case> cases = {
        {"8", false, 8}, {"9", false, 9}, {"10", true, 10}, {"50000", true, 40000}, {"", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        panel.ops.clear();
        type(10014, c.run);
        type(10011, "5");
        type(10012, "5");
        // The expected box is registered before the click, because the box comes up while the
        // click is being handled.
        if (!c.accepted) boxes.expect(IDOK, language_loadstringa("ID_TEXT_ADD_LED_TIP"));
        QTest::mouseClick(dialog->Button(CLedBlockDialog::IDC_BTN_INSERT), Qt::LeftButton);
        EXPECT_EQ(panel.ops, c.accepted ? std::vector<std::string>{"Insert"} : std::vector<std::string>{});
        EXPECT_EQ(dialog->Values().runTime, c.stored);
    }
    // One box for each refused case: 8, 9 and the empty text.
    ASSERT_EQ(boxes.count(), 3u);
    EXPECT_EQ(boxes.boxes()[0].buttons, MB_OK);
    EXPECT_EQ(boxes.boxes()[0].icon, 0u);
    // The edit shows the held value only once the edits are refreshed.
    type(10014, "50000");
    QTest::mouseClick(dialog->Button(CQOREyesLayoutAddBlockDialog::IDC_BTN_ADD), Qt::LeftButton);
    EXPECT_EQ(dialog->Edit(10014)->text(), "50000");
    dialog->UpdateEdits();
    EXPECT_EQ(dialog->Edit(10014)->text(), "40000");
}

TEST_F(EyesDialog, AColourChangeRepaintsOnlyTheLitButtons)
{
    clickLed(false, 2);
    clickLed(true, 7);
    // Colour 1 is the default choice, so its icon comes first. Each comparison covers all sixteen
    // buttons and so also proves that the unlit ones kept their icon.
    EXPECT_EQ(icons(), iconsOf(0x02, 0x40, 10076));
    QTest::mouseClick(dialog->ColourRadio(5), Qt::LeftButton);
    EXPECT_EQ(icons(), iconsOf(0x02, 0x40, 10115));
    QTest::mouseClick(dialog->ColourRadio(3), Qt::LeftButton);
    EXPECT_EQ(icons(), iconsOf(0x02, 0x40, 10075));
}

TEST_F(EyesDialog, RefreshControlsShowsTheValuesAndLeavesTheColourForAnUnknownCode)
{
    // Brightness 12 lies beyond the ten list entries, which leaves the list without a selection.
    // The left mask 0x0F covers LEDs 1 to 4, so button 4 is checked and button 5 is not.
    dialog->SetLedValues({0x0F, 0xF0, 12, 9, 1, 1});
    dialog->SetBlockTimes(20, 4, "Spin");
    dialog->RefreshControls();
    EXPECT_EQ(dialog->BrightnessList()->currentIndex(), -1);
    EXPECT_TRUE(dialog->ColourRadio(1)->isChecked()); // code 9: the radios stay
    EXPECT_EQ(dialog->Edit(10010)->text(), "Spin");
    EXPECT_EQ(dialog->Edit(10014)->text(), "10"); // the time edits wait for UpdateEdits
    EXPECT_TRUE(dialog->LedButton(false, 4)->isChecked());
    EXPECT_FALSE(dialog->LedButton(false, 5)->isChecked());
    dialog->UpdateEdits();
    EXPECT_EQ(dialog->Edit(10014)->text(), "20");
    EXPECT_EQ(dialog->Edit(10015)->text(), "4");
}

// The preview on the steppable clock: after each tick the icons it painted.
class EyesPreviewDialog : public EyesDialog
{
protected:
    // Starts a preview and records, after each of its ticks, whether the LEDs show lit (1),
    // dark (0), or as before (-1).
    std::vector<int> runPreview(int run, int bright, int dark)
    {
        // Taken before the preview starts, as the picture that counts as unchanged.
        const std::vector<UINT> before = icons();
        const std::vector<UINT> lit = iconsOf(0x81, 0x04, 10115);
        const std::vector<UINT> darkIcons = iconsOf(0, 0, 0);
        dialog->StartPreview(0x81, 0x04, 5, run, 2, bright, dark, 100);
        std::vector<int> seen;
        for (int t = 1; t <= run; ++t) {
            // The order matters: the preview thread must be asleep on the clock before the time
            // moves, or the step could pass it by. After that the tick has to be finished, and its
            // posted paint handled, before the icons are read.
            EXPECT_TRUE(qor::testing::ManualClock::waitForSleepers(1)) << t;
            clock.advance(100);
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->PreviewTicksDone() >= t; }, 20000)) << t;
            QCoreApplication::processEvents(); // the posted paint
            const std::vector<UINT> now = icons();
            // A picture that matches none of the three gives 9. The dark picture is tested before
            // the unchanged one, so a test that expects -1 must start with some LED lit.
            seen.push_back(now == lit ? 1 : now == darkIcons ? 0 : now == before ? -1 : 9);
        }
        // The clock is not moved again, so the preview is expected to end after its run ticks
        // without waiting for the 2 stop ticks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->IsPreviewIdle(); }, 20000));
        return seen;
    }

    qor::testing::ManualClock clock;
};

TEST_F(EyesPreviewDialog, ThePreviewBlinksTheButtonsAndLeavesTheUsersValues)
{
    // Right LED 1 is outside the preview's masks 0x81 and 0x04, so the painted picture and the
    // user's choice differ and cannot be mistaken for each other.
    clickLed(true, 1);
    const LedBlockValues values = dialog->Values();
    const std::vector<int> seen = runPreview(12, 3, 3);
    // The paints fall on ticks 1, 6 and 11 for light and on 3 and 8 for dark; the ticks between
    // them keep the last picture.
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(dialog->PreviewThreadsAlive(), 0);
    // The check states and values are still the user's: only the icons were painted.
    EXPECT_TRUE(dialog->LedButton(true, 1)->isChecked());
    EXPECT_FALSE(dialog->LedButton(false, 1)->isChecked());
    EXPECT_TRUE(dialog->ColourRadio(1)->isChecked());
    EXPECT_EQ(dialog->Values().leds, values.leds);
}

TEST_F(EyesPreviewDialog, NoBlinkTimesPaintNothingAndRunZeroEndsAtOnce)
{
    // Without a lit LED the untouched picture would equal the dark one and be recorded as 0
    // instead of -1.
    clickLed(false, 2);
    EXPECT_EQ(runPreview(4, 0, 0), (std::vector<int>{-1, -1, -1, -1}));
    dialog->StartPreview(0x81, 0x04, 5, 0, 0, 5, 5, 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->IsPreviewIdle(); }, 20000));
    // The preview before this one did 4 ticks, so 0 also shows that a start resets the count.
    EXPECT_EQ(dialog->PreviewTicksDone(), 0);
}

TEST_F(EyesPreviewDialog, ASecondStartEndsTheFirstPreviewBeforeTakingItsValues)
{
    // The clock does not move for this preview before the second start, so its 1000 ticks cannot
    // run out and only that start can end it.
    dialog->StartPreview(0xFF, 0xFF, 1, 1000, 0, 5, 5, 100);
    ASSERT_TRUE(qor::testing::ManualClock::waitForSleepers(1));
    EXPECT_EQ(dialog->PreviewThreadsAlive(), 1);
    // The second preview's first tick paints its own LEDs.
    const std::vector<int> seen = runPreview(2, 5, 5);
    // The lit phase of 5 ticks outlasts the run of 2, so both ticks show lit. A paint with the
    // first preview's full masks would have been recorded as 9.
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));
    EXPECT_EQ(dialog->PreviewThreadsAlive(), 0);
}

TEST_F(EyesPreviewDialog, ReleaseDuringAPreviewStopsItFirst)
{
    dialog->StartPreview(0xFF, 0xFF, 1, 1000, 0, 5, 5, 100);
    ASSERT_TRUE(qor::testing::ManualClock::waitForSleepers(1));
    dialog->Release();
    // Keeps TearDown from releasing the dialog a second time.
    dialog = nullptr;
    // Read straight after Release, with no waiting: the preview thread must already have left its
    // sleep by the time Release returns.
    EXPECT_EQ(qor::sleepingThreadsForTesting(), 0);
}

// Uses no manual clock, so the preview threads really sleep and the starts and stops overlap in
// varying ways.
TEST(LedDialogThreads, StartAndStopFromPlayThreadsWhileTheWindowThreadWaitsInStop)
{
    qor::testing::ProgramFolder folder;
    QWidget host;
    RecordingHost panel;
    auto* dialog = new CQOREarsLayoutAddBockDialog(&host, &panel);
    // Two play threads restart and stop the preview at 1 ms a tick while this thread stops it too.
    std::vector<std::thread> players;
    for (int p = 0; p < 2; ++p)
        players.emplace_back([&, p] {
            for (int i = 0; i < 50; ++i) {
                dialog->StartPreview(BYTE(i), BYTE(p), 0, 5, 0, 1, 1, 1);
                // Two starts out of three are not followed by a stop, so the next start often
                // meets a preview that is still running.
                if (i % 3 == 0) dialog->StopPreview();
            }
        });
    for (int i = 0; i < 50; ++i) {
        dialog->StopPreview();
        // However the calls interleave, a new preview thread may exist only after the one before
        // it has ended.
        EXPECT_LE(dialog->PreviewThreadsAlive(), 1);
        // Handles the paints that the previews posted to this thread.
        QCoreApplication::processEvents();
    }
    // The players call into the dialog, so both must have finished before it is released. Release
    // then stops a preview left over from the last start.
    for (std::thread& t : players)
        t.join();
    dialog->Release();
}
