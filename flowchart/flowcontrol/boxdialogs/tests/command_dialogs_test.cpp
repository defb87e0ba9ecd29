// The create-command-box dialog and the name dialog driven as a user drives them: what they start
// with, what their fields take, what OK refuses with a message while they stay open, what they
// give back, and their texts in both languages.
#include "common/testing/program_folder.h"
#include "flowchart/flowcontrol/boxdialogs/add_block_base_dialog.h"
#include "flowchart/flowcontrol/boxdialogs/command_box_dlg.h"
#include "flowchart/flowcontrol/boxdialogs/tests/typing.h"
#include "uibase/resources.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace qor::flow;

namespace
{

// Finds a control by its template id; null when the id is absent or the control is of another
// class.
template <class T> T* control(QWidget* dialog, int id)
{
    return qobject_cast<T*>(qor::GetDlgItem(dialog, id));
}

QString caption(QWidget* dialog, int id)
{
    QWidget* c = qor::GetDlgItem(dialog, id);
    if (auto* label = qobject_cast<QLabel*>(c)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(c)) return button->text();
    return QStringLiteral("<none>");
}

// Shown and the active window, as the user's next keys need.
bool activated(QWidget* window)
{
    // Exposure alone is not enough: hasFocus is true only in the active window, so the wait goes
    // on until activation, for up to 20 seconds.
    if (!QTest::qWaitForWindowExposed(window)) return false;
    window->activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 20000);
}

// Moves the focus first, as a click or Tab would, so the field left behind gets its focus-out
// before the keys arrive.
void typeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    qor::flow::testing::typeText(field, text);
}

// Opens the create dialog and reaches its controls by id, so the tests work through the widgets a
// user touches and read the results from the dialog's own getters.
class CreateDialogTest : public qor::testing::UiTest
{
protected:
    // Uses open, which returns at once, where exec would block until the dialog ends; the test can
    // then send keys and clicks in sequence. The checks are EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    std::unique_ptr<CAddBlockBaseDialog> opened()
    {
        auto dialog = std::make_unique<CAddBlockBaseDialog>();
        EXPECT_TRUE(dialog->isBuilt());
        dialog->open();
        EXPECT_TRUE(activated(dialog.get()));
        return dialog;
    }
    static QLineEdit* name(QWidget* d) { return control<QLineEdit>(d, CAddBlockBaseDialog::IDC_EDIT_NAME); }
    static QPlainTextEdit* description(QWidget* d)
    {
        return control<QPlainTextEdit>(d, CAddBlockBaseDialog::IDC_EDIT_DESCRIPTION);
    }
    static QComboBox* type(QWidget* d) { return control<QComboBox>(d, CAddBlockBaseDialog::IDC_COMBO_TYPE); }
    static void clickOk(QWidget* d)
    {
        QTest::mouseClick(control<QPushButton>(d, CAddBlockBaseDialog::IDC_BTN_ADDBLOCKBASE_OK),
                          Qt::LeftButton);
    }
};

TEST_F(CreateDialogTest, StartsOnAMotionBoxWithTheNameFieldReady)
{
    auto dialog = opened();
    ASSERT_NE(type(dialog.get()), nullptr);
    EXPECT_EQ(type(dialog.get())->count(), 2);
    EXPECT_EQ(type(dialog.get())->itemText(0), "Flow chart");
    EXPECT_EQ(type(dialog.get())->itemText(1), "Motion");
    EXPECT_EQ(type(dialog.get())->currentIndex(), 1);
    EXPECT_FALSE(type(dialog.get())->isEditable());
    EXPECT_TRUE(name(dialog.get())->hasFocus());
    // The box already shows entry 1, but the getter still answers -1: the choice is handed over by
    // OK, not by the preselection.
    EXPECT_EQ(dialog->typeIndex(), -1);
}

TEST_F(CreateDialogTest, NameTakesTwentyCharactersAndDescriptionFifty)
{
    auto dialog = opened();
    // Five characters more than the field takes; the surplus is dropped and the first twenty stay.
    typeInto(name(dialog.get()), QString(25, u'n'));
    typeInto(description(dialog.get()), QString(30, u'd'));
    QTest::keyClick(description(dialog.get()), Qt::Key_Return); // a new line in the description
    // The line break counts towards the fifty: 30 + 1 + 19 = 50, so only 19 of these 30 characters
    // fit.
    typeInto(description(dialog.get()), QString(30, u'e'));
    EXPECT_EQ(name(dialog.get())->text(), QString(20, u'n'));
    EXPECT_EQ(description(dialog.get())->toPlainText(), QString(30, u'd') + "\n" + QString(19, u'e'));
}

TEST_F(CreateDialogTest, AnEmptyNameIsRefusedWithAMessageAndTheDialogStays)
{
    auto dialog = opened();
    typeInto(description(dialog.get()), "no name yet");
    // The answer has to be lined up before the click, since the message comes up while the click
    // is still being handled.
    boxes.expect(IDOK, "The name cannot be empty. Please enter a name.");
    clickOk(dialog.get());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(dialog->isVisible());
    // Rejected is also the result of a dialog that has not ended, so it is isVisible that shows
    // the dialog stayed open.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(name(dialog.get())->hasFocus());
    EXPECT_EQ(dialog->name(), "");
}

TEST_F(CreateDialogTest, OkGivesTheNameDescriptionAndChosenType)
{
    const struct {
        int item;
        int blockType;
    } cases[] = {{0, qor::records::FlowChart}, {1, qor::records::Motion}};
    // A fresh dialog for each entry, so both start from the preselected Motion and nothing carries
    // over from the previous pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto dialog = opened();
        typeInto(name(dialog.get()), QString::fromUtf8("挥手"));
        typeInto(description(dialog.get()), "wave twice");
        type(dialog.get())->setFocus();
        // Selection starts at entry 1, the last. Up moves it to 0; Down has nowhere to go and
        // leaves it at 1, so the key matches the expected item in both passes.
        QTest::keyClick(type(dialog.get()), c.item == 0 ? Qt::Key_Up : Qt::Key_Down);
        clickOk(dialog.get());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->name(), QString::fromUtf8("挥手"));
        EXPECT_EQ(dialog->description(), "wave twice");
        EXPECT_EQ(dialog->typeIndex(), c.item);
        EXPECT_EQ(dialog->blockType(), c.blockType);
    }
}

// Typed text must not leak out of a dialog that was left: both ways out hide it, report Rejected
// and keep name() empty although the field held "x".
TEST_F(CreateDialogTest, CancelAndEscapeMakeNothing)
{
    for (bool escape : {false, true}) {
        auto dialog = opened();
        typeInto(name(dialog.get()), "x");
        if (escape)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(
                control<QPushButton>(dialog.get(), CAddBlockBaseDialog::IDC_BTN_ADDBLOCKBASE_CANCEL),
                Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(dialog->name(), "");
    }
}

TEST_F(CreateDialogTest, EnterInTheNameFieldIsOkWithItsCheck)
{
    CAddBlockBaseDialog dialog;
    // exec blocks until the dialog ends, so the keys are queued first and run from its event loop.
    // The first Return meets an empty name and is refused, the second ends the dialog; hence one
    // message and an Accepted result.
    QTimer::singleShot(0, &dialog, [&] {
        boxes.expect(IDOK);
        QTest::keyClick(name(&dialog), Qt::Key_Return); // refused: still open
        typeInto(name(&dialog), "box");
        QTest::keyClick(name(&dialog), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(dialog.name(), "box");
}

// One row of expected texts per language. The strings are UTF-8 and go through fromUtf8 before
// they are compared.
struct CreateTexts {
    int language;
    const char* title;
    const char* nameLabel;
    const char* typeLabel;
    const char* ok;
    const char* flowChart;
    const char* refusal;
};

TEST_F(CreateDialogTest, TakesItsTitleCaptionsAndListFromTheLanguageTexts)
{
    const CreateTexts cases[] = {
        {qor::kLanguageChinese, "添加指令盒", "名称：", "类型：", "确定", "流程图",
         "名称不能为空，请输入名称。"},
        {qor::kLanguageEnglish, "Add Command Box", "Name:", "Type:", "OK", "Flow chart",
         "The name cannot be empty. Please enter a name."},
    };
    for (const CreateTexts& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is switched before the dialog is made, so that both its construction and
        // its first show see the new texts.
        folder.useLanguage(c.language);
        auto dialog = opened();
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(caption(dialog.get(), CAddBlockBaseDialog::IDC_STATIC_NAME),
                  QString::fromUtf8(c.nameLabel));
        EXPECT_EQ(caption(dialog.get(), CAddBlockBaseDialog::IDC_STATIC_TYPE),
                  QString::fromUtf8(c.typeLabel));
        EXPECT_EQ(caption(dialog.get(), CAddBlockBaseDialog::IDC_BTN_ADDBLOCKBASE_OK),
                  QString::fromUtf8(c.ok));
        // These captions are only required to be present; their wording is not compared.
        for (int id :
             {CAddBlockBaseDialog::IDC_STATIC_EXPLANATION, CAddBlockBaseDialog::IDC_STATIC_DESCRIPTION,
              CAddBlockBaseDialog::IDC_STATIC_BLOCKBASE_TYPE,
              CAddBlockBaseDialog::IDC_BTN_ADDBLOCKBASE_CANCEL})
            EXPECT_FALSE(caption(dialog.get(), id).isEmpty()) << id;
        EXPECT_EQ(type(dialog.get())->itemText(0), QString::fromUtf8(c.flowChart));
        // The name field is still empty here, so OK brings up the refusal in the current language.
        // The dialog stays open after it and is closed by reject.
        boxes.expect(IDOK, QString::fromUtf8(c.refusal));
        clickOk(dialog.get());
        dialog->reject();
    }
}

// Drives the name dialog, whose purpose decides its rules: saving to a command box needs a name
// without separators, while renaming takes what is typed.
class NameDialogTest : public qor::testing::UiTest
{
protected:
    std::unique_ptr<CQORCommandBoxDlg> opened(NamePurpose purpose)
    {
        auto dialog = std::make_unique<CQORCommandBoxDlg>(purpose);
        EXPECT_TRUE(dialog->isBuilt());
        dialog->open();
        EXPECT_TRUE(activated(dialog.get()));
        return dialog;
    }
    static QLineEdit* field(QWidget* d) { return control<QLineEdit>(d, CQORCommandBoxDlg::IDC_EDIT_NAME); }
    static void clickOk(QWidget* d) { QTest::mouseClick(control<QPushButton>(d, IDOK), Qt::LeftButton); }
};

// Mended: saving to a command box took an empty name, and a name with "/" or "\", which the
// template file is named after.
TEST_F(NameDialogTest, SaveToCommandBoxRefusesAnEmptyNameAndTakesNoPathSeparator)
{
    auto dialog = opened(NamePurpose::SaveToCommandBox);
    boxes.expect(IDOK, "The name cannot be empty. Please enter a name.");
    clickOk(dialog.get());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(field(dialog.get())->hasFocus());

    // Both slashes and the backslash are dropped one by one as they are typed, while the dots
    // stay, which leaves "..abc".
    typeInto(field(dialog.get()), "../a\\b/c");
    EXPECT_EQ(field(dialog.get())->text(), "..abc");
    field(dialog.get())->clear();
    // Insert delivers the whole text in one step, so this covers input that does not arrive key by
    // key.
    field(dialog.get())->insert("x/y\\z"); // as a paste
    EXPECT_EQ(field(dialog.get())->text(), "xyz");
    // Three characters are there already, so 17 of the 30 fit into the limit of twenty. The name
    // checked at the end is "xyz" and those 17.
    typeInto(field(dialog.get()), QString(30, u'w'));
    EXPECT_EQ(field(dialog.get())->text().size(), 20);
    clickOk(dialog.get());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->name(), "xyz" + QString(17, u'w'));
}

// The counterpart of the save rules: an empty name is accepted at the first click, and "a/b" comes
// back unchanged. The count of zero at the end covers both dialogs and shows that no message came
// up in either.
TEST_F(NameDialogTest, RenameTakesAnEmptyNameAndAnyCharacter)
{
    {
        auto dialog = opened(NamePurpose::Rename);
        clickOk(dialog.get());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->name(), "");
    }
    auto dialog = opened(NamePurpose::Rename);
    typeInto(field(dialog.get()), "a/b");
    // Return in the field must do what a click on OK does.
    QTest::keyClick(field(dialog.get()), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->name(), "a/b");
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(NameDialogTest, TakesItsTextsFromTheLanguageTexts)
{
    const struct {
        int language;
        const char* title;
        const char* label;
        const char* cancel;
    } cases[] = {{qor::kLanguageChinese, "设置名称", "指令盒名称：", "取消"},
                 {qor::kLanguageEnglish, "Set Name", "Box name:", "Cancel"}};
    // The language is set anew before each dialog opens, and reject closes one dialog before the
    // next language is tried.
    for (const auto& c : cases) {
        folder.useLanguage(c.language);
        auto dialog = opened(NamePurpose::Rename);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(caption(dialog.get(), CQORCommandBoxDlg::IDC_STATIC_NAME), QString::fromUtf8(c.label));
        EXPECT_EQ(caption(dialog.get(), IDCANCEL), QString::fromUtf8(c.cancel));
        dialog->reject();
    }
}

} // namespace
