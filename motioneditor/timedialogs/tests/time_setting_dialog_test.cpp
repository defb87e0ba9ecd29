// The time-scale dialog driven as a user drives it: the value it shows, the texts it refuses
// with one message each while it stays open, the values it accepts, Cancel, and its texts in
// both languages.
#include "common/testing/program_folder.h"
#include "motioneditor/timedialogs/time_setting_dialog.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using qor::motion::CTimeSettingDialog;

namespace
{

// Opens the dialog, finds its controls by their ids and types into the field. The tests work on
// the real widgets and read the outcome from value(), result() and the recorded message boxes.
class TimeSettingDialogTest : public qor::testing::UiTest
{
protected:
    // The dialog as its creator opens it: the value set first, then shown modally. open() lets
    // the test go on while the dialog is up.
    std::unique_ptr<CTimeSettingDialog> opened(int value)
    {
        auto dialog = std::make_unique<CTimeSettingDialog>();
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in
        // a function that returns the dialog.
        EXPECT_TRUE(dialog->isBuilt());
        dialog->setValue(value);
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static QLineEdit* field(QWidget* dialog)
    {
        // The cast gives null when the control is not a QLineEdit.
        return qobject_cast<QLineEdit*>(qor::GetDlgItem(dialog, CTimeSettingDialog::IDC_EDIT_TIME));
    }
    static QPushButton* button(QWidget* dialog, int id)
    {
        return qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, id));
    }
    static QString text(QWidget* dialog, int id)
    {
        // Handles labels and push buttons. Another kind of control gives an empty string, which
        // then fails the comparison with a caption.
        QWidget* control = qor::GetDlgItem(dialog, id);
        if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
        if (auto* b = qobject_cast<QPushButton*>(control)) return b->text();
        return QString();
    }
    // Replaces the field's text by typing, as a user does.
    static void type(QWidget* dialog, const QString& text)
    {
        QLineEdit* edit = field(dialog);
        edit->setFocus();
        // Select and Delete empty the field before typing. This matters for the empty text, where
        // keyClicks sends nothing and the old value would otherwise stay.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        // Proves that the field took every key, so a refusal comes from the OK step and not from a
        // field that dropped the "x" or cut a long number. A failure returns from type() only.
        ASSERT_EQ(edit->text(), text);
    }
};

TEST_F(TimeSettingDialogTest, ShowsTheValueItWasGivenSelectedInItsField)
{
    // A dialog that was never given a value starts at 50. The 80 below differs from it, so the
    // field can only show 80 if setValue reached it.
    EXPECT_EQ(CTimeSettingDialog().value(), 50);
    auto dialog = opened(80);
    ASSERT_NE(field(dialog.get()), nullptr);
    EXPECT_EQ(field(dialog.get())->text(), "80");
    EXPECT_EQ(field(dialog.get())->selectedText(), "80");
    EXPECT_TRUE(field(dialog.get())->hasFocus());
}

struct Refused {
    const char* typed;
    const char* message; // English
};

TEST_F(TimeSettingDialogTest, RefusesWhatIsNoCellTimeWithOneMessageAndStaysOpen)
{
    // Whole numbers outside 1 to 5000 get the range message, even 99999999999, which does not fit
    // a 32-bit int. Text that is no whole number gets the other message, and so do an empty field
    // and a space between digits.
    const Refused cases[] = {
        {"0", "Please enter an integer between 1 and 5000."},
        {"5001", "Please enter an integer between 1 and 5000."},
        {"-7", "Please enter an integer between 1 and 5000."},
        {"99999999999", "Please enter an integer between 1 and 5000."},
        {"x", "Please enter an integer."},
        {"", "Please enter an integer."},
        {"12x", "Please enter an integer."},
        {"1 2", "Please enter an integer."},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.typed);
        auto dialog = opened(50);
        type(dialog.get(), c.typed);
        // The record of boxes grows from case to case, so each case compares with the count just
        // before its own click.
        const size_t before = boxes.count();
        // The answer is set up before the click, because the box comes and goes while mouseClick
        // is still running.
        boxes.expect(IDOK, c.message);
        QTest::mouseClick(button(dialog.get(), IDOK), Qt::LeftButton);
        ASSERT_EQ(boxes.count(), before + 1);
        EXPECT_EQ(boxes.boxes().back().icon, MB_ICONEXCLAMATION);
        EXPECT_TRUE(dialog->isVisible());
        // Rejected is 0, which is also the result of a dialog that has not ended. Only together
        // with isVisible() above does this show that the dialog is still open.
        EXPECT_EQ(dialog->result(), QDialog::Rejected); // not ended
        EXPECT_EQ(dialog->value(), 50);
        // The field is given back to the user with its text selected.
        EXPECT_TRUE(field(dialog.get())->hasFocus());
        EXPECT_EQ(field(dialog.get())->selectedText(), QString(c.typed));
        dialog->reject();
    }
}

TEST_F(TimeSettingDialogTest, AcceptsEveryValueFrom1To5000)
{
    // Both ends of the range, a value between them, and two spellings that are accepted as well:
    // spaces around the number and a leading plus sign.
    const std::pair<const char*, int> cases[] = {
        {"1", 1}, {"5000", 5000}, {"120", 120}, {" 250 ", 250}, {"+8", 8}};
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        auto dialog = opened(50);
        type(dialog.get(), typed);
        QTest::mouseClick(button(dialog.get(), IDOK), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->value(), expected);
    }
    // Checked once after the loop: none of the accepted values brought up a box.
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(TimeSettingDialogTest, EnterInTheFieldIsOk)
{
    auto dialog = opened(50);
    type(dialog.get(), "75");
    // The key goes to the field and not to the OK button, so the dialog itself has to turn Return
    // into OK.
    QTest::keyClick(field(dialog.get()), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->value(), 75);
}

TEST_F(TimeSettingDialogTest, ARunOfTheModalLoopEndsWithOkAndTheNewValue)
{
    CTimeSettingDialog dialog;
    dialog.setValue(50);
    // exec() blocks, so the input is queued first and runs once the modal loop is turning. The
    // click on OK is what ends the loop; without an accepted value exec() would not return.
    QTimer::singleShot(0, &dialog, [&] {
        type(&dialog, "120");
        QTest::mouseClick(button(&dialog, IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.value(), 120);
}

TEST_F(TimeSettingDialogTest, CancelLeavesTheValueAsItWasGiven)
{
    auto dialog = opened(50);
    // 700 would be accepted by OK, so the 50 read below shows that Cancel dropped a valid entry
    // and not that the entry was refused.
    type(dialog.get(), "700");
    QTest::mouseClick(button(dialog.get(), IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dialog->value(), 50);
    EXPECT_EQ(boxes.count(), 0u);
}

// The texts expected in one language. The strings are UTF-8, which QString(const char*) decodes
// for the comparisons.
struct Texts {
    int language;
    const char* title;
    const char* scale;
    const char* eachCell;
    const char* ok;
    const char* cancel;
    const char* refusal;
};

TEST_F(TimeSettingDialogTest, TakesItsTitleAndCaptionsFromTheLanguageTexts)
{
    const Texts cases[] = {
        {qor::kLanguageChinese, "时间刻度", "时间刻度：", "每一格的时间值，单位为毫秒", "确定", "取消",
         "请输入一个介于 1 和 5000 之间的整数。"},
        {qor::kLanguageEnglish, "Time Scale", "Time scale:", "The time of each cell, in milliseconds", "OK",
         "Cancel", "Please enter an integer between 1 and 5000."},
    };
    for (const Texts& c : cases) {
        SCOPED_TRACE(c.language);
        // Must come before opened(), which constructs the dialog whose captions are compared.
        folder.useLanguage(c.language);
        auto dialog = opened(50);
        EXPECT_EQ(dialog->windowTitle(), QString(c.title));
        EXPECT_EQ(text(dialog.get(), CTimeSettingDialog::IDC_STATIC_TIMESETTING), QString(c.scale));
        EXPECT_EQ(text(dialog.get(), CTimeSettingDialog::IDC_STATIC_EACH_GRID), QString(c.eachCell));
        EXPECT_EQ(text(dialog.get(), IDOK), QString(c.ok));
        EXPECT_EQ(text(dialog.get(), IDCANCEL), QString(c.cancel));
        // Any box is answered with OK here, whatever its text. The text is compared afterwards
        // from the record, so a wrong translation shows up as a plain mismatch.
        boxes.answerOthersWith(IDOK);
        const size_t before = boxes.count();
        // 0 lies just below the range and so brings up the range message, the one held in refusal.
        type(dialog.get(), "0");
        QTest::mouseClick(button(dialog.get(), IDOK), Qt::LeftButton);
        ASSERT_EQ(boxes.count(), before + 1);
        EXPECT_EQ(boxes.boxes().back().text, QString(c.refusal));
        dialog->reject();
    }
}

} // namespace
