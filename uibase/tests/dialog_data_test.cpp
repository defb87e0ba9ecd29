// Integer fields of dialogs: the framework's reading of the text, and the exchange that takes a
// value in range or refuses it with the framework's message; the text limit of multi-line fields.
#include "common/testing/program_folder.h"
#include "uibase/dialog_data.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <climits>
#include <optional>

namespace
{

// One text and the number expected from it; nullopt means the text is refused as no integer.
struct ReadCase {
    const char* text;
    std::optional<int> value;
};

TEST(ReadDialogInt, ReadsAsTheDialogFrameworkDoes)
{
    // Blanks and tabs around the number are skipped, but anything else left after the digits
    // refuses the whole text, so "12x" does not read as 12. Numbers too large for an int stop at
    // INT_MAX or INT_MIN instead of being refused.
    const ReadCase cases[] = {
        {"0", 0},
        {"120", 120},
        {"-7", -7},
        {"+8", 8},
        {"007", 7},
        {" \t42\t ", 42},
        {"2147483647", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"x", std::nullopt},
        {"-", std::nullopt},
        {"12x", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {"\xef\xbc\x91", std::nullopt}, // a full-width digit one
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(qor::readDialogInt(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Shows a dialog with one line edit; the message box script and the language setting used by the
// tests come from the base class.
class ExchangeIntField : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        field = new QLineEdit(&dialog);
        dialog.show();
        // The refusal test checks the keyboard focus, which a field can hold only in a window that
        // is shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    QDialog dialog;
    QLineEdit* field = nullptr;
};

TEST_F(ExchangeIntField, TakesAValueInRange)
{
    int value = 50;
    // Covers both ends of the range, which are themselves allowed, and a number with blanks around
    // it.
    for (const char* text : {"1", "5000", " 250 "}) {
        field->setText(text);
        EXPECT_TRUE(qor::exchangeIntField(field, value, 1, 5000));
        EXPECT_EQ(value, QString(text).trimmed().toInt());
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ExchangeIntField, RefusesWithTheFrameworksMessageAndLeavesTheValue)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "Please enter an integer between 1 and 5000."},
        {"5001", "Please enter an integer between 1 and 5000."},
        {"x", "Please enter an integer."},
        {"", "Please enter an integer."},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        // The expected message and its answer are set before the exchange, because the box opens
        // and closes inside that call.
        boxes.expect(IDOK, message);
        field->setText(text);
        // Starts from 50 for each case, a value none of the texts holds, so any write by a refused
        // exchange would show.
        int value = 50;
        EXPECT_FALSE(qor::exchangeIntField(field, value, 1, 5000));
        EXPECT_EQ(value, 50);
        EXPECT_TRUE(field->hasFocus());
        // The refused text ends up selected as a whole, so the user's next typing replaces it.
        EXPECT_EQ(field->selectedText(), QString(text));
    }
    EXPECT_EQ(boxes.count(), 4u);
    EXPECT_EQ(boxes.boxes()[0].icon, MB_ICONEXCLAMATION);
}

TEST_F(ExchangeIntField, RefusalIsInTheChosenLanguage)
{
    folder.useLanguage(qor::kLanguageChinese);
    // The order matches the calls below: 51 is a number outside 1 to 50 and gets the range
    // message, "a" is no number and gets the plain one.
    boxes.expect(IDOK, "请输入一个介于 1 和 50 之间的整数。");
    boxes.expect(IDOK, "请输入一个整数。");
    int value = 3;
    field->setText("51");
    EXPECT_FALSE(qor::exchangeIntField(field, value, 1, 50));
    field->setText("a");
    EXPECT_FALSE(qor::exchangeIntField(field, value, 1, 50));
    EXPECT_EQ(value, 3);
}

} // namespace

namespace
{

class LimitText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        field = new QPlainTextEdit(&dialog);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        field->setFocus();
    }
    QDialog dialog;
    QPlainTextEdit* field = nullptr;
};

// Of eight letters the first five stay. Backspace leaves "abcd" with room for one more, so X is
// taken and Y dropped.
TEST_F(LimitText, TypingStopsAtTheLimit)
{
    qor::limitText(field, 5);
    QTest::keyClicks(field, "abcdefgh");
    EXPECT_EQ(field->toPlainText(), "abcde");
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "XY");
    EXPECT_EQ(field->toPlainText(), "abcdX");
}

// With four of six characters used there is room for two, so only "12" of the pasted "12345" goes
// in after the "a". The cursor ends behind them, at 1 + 2 = 3, and "bcd" is not pushed out.
TEST_F(LimitText, APasteInTheMiddleKeepsWhatFitsAndTheTextAroundIt)
{
    qor::limitText(field, 6);
    QTest::keyClicks(field, "abcd");
    field->moveCursor(QTextCursor::Start);
    field->moveCursor(QTextCursor::NextCharacter);
    field->insertPlainText("12345"); // as a paste: one change
    EXPECT_EQ(field->toPlainText(), "a12bcd");
    EXPECT_EQ(field->textCursor().position(), 3);
}

TEST_F(LimitText, NeverKeepsHalfACharacterAndCutsTextAlreadyThere)
{
    field->setPlainText("0123456789");
    qor::limitText(field, 4);
    EXPECT_EQ(field->toPlainText(), "0123");
    field->clear();
    QTest::keyClicks(field, "abc");
    // The limit counts UTF-16 units. One more unit would fit after "abc", but this character needs
    // two, so it is dropped whole instead of leaving half a surrogate pair.
    field->insertPlainText(QString::fromUtf8("\xF0\x9D\x84\x9E")); // two units, one over
    EXPECT_EQ(field->toPlainText(), "abc");
}

} // namespace
