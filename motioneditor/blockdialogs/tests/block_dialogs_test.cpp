// The name, blank-block and batch value dialogs driven as a user drives them: what OK hands back,
// the blank-block count's refusal of text that is no integer, Cancel, and their texts.
#include "common/testing/program_folder.h"
#include "motioneditor/blockdialogs/block_dialogs.h"
#include "uibase/resources.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace qor::motion;

namespace
{

class BlockDialogsTest : public qor::testing::UiTest
{
protected:
    // Uses open() rather than exec(), so control returns to the test while the dialog is up. The
    // checks are EXPECTs because an ASSERT cannot return from a function with a result.
    template <class Dialog> std::unique_ptr<Dialog> opened()
    {
        auto dialog = std::make_unique<Dialog>();
        EXPECT_TRUE(dialog->isBuilt());
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Replaces the field's text by typing, as a user does.
    static void type(CSingleValueDlg* dialog, const QString& text)
    {
        QLineEdit* edit = dialog->field();
        edit->setFocus();
        edit->selectAll();
        // Deleting the selection first matters for an empty text, which sends no keys and would
        // otherwise leave the old content in place.
        QTest::keyClick(edit, Qt::Key_Delete);
        // Keys for what a keyboard types; other text comes as an input method commits it.
        bool ascii = true;
        // One character at or above 0x80 sends the whole text through insert: "wave" is typed key
        // by key, "挥手 2" goes in at once, and an empty text counts as ASCII.
        for (QChar ch : text)
            ascii = ascii && ch.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
        // A failure here returns from this helper but not from the test that called it.
        ASSERT_EQ(edit->text(), text);
    }
    static void click(QWidget* dialog, int id)
    {
        // Going through the real button covers the constructor's signal connections as well as
        // accept and reject.
        auto* button = qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QString text(QWidget* dialog, int id)
    {
        QWidget* control = qor::GetDlgItem(dialog, id);
        // Labels are tried before push buttons; a missing control or one of another kind gives a
        // null string, which fails a comparison with a caption.
        if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
        if (auto* b = qobject_cast<QPushButton*>(control)) return b->text();
        return QString();
    }
};

TEST_F(BlockDialogsTest, NameDialogHandsBackWhatWasTypedAnEmptyNameToo)
{
    const char* cases[] = {"wave", "", "挥手 2"};
    for (const char* typed : cases) {
        SCOPED_TRACE(typed);
        auto dialog = opened<CQORActionSaveBoxDlg>();
        // The focus comes from the first show, which also selects the field's text.
        EXPECT_TRUE(dialog->field()->hasFocus());
        type(dialog.get(), QString::fromUtf8(typed));
        click(dialog.get(), IDOK);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->name(), QString::fromUtf8(typed));
    }
}

TEST_F(BlockDialogsTest, BlankBlockDialogShowsItsCountAndReadsAnInteger)
{
    // Surrounding blanks and a sign are accepted: " 12 " gives 12 and "+4" gives 4.
    const std::pair<const char*, int> cases[] = {{"3", 3}, {" 12 ", 12}, {"+4", 4}, {"-2", -2}};
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        QORAddBlankBlockDlg dialog;
        dialog.setCount(0);
        // exec() blocks until the dialog ends, so the typing is queued beforehand and runs inside
        // its event loop. The references captured stay valid because exec() returns before the
        // locals go.
        QTimer::singleShot(0, &dialog, [&] {
            // The "0" is the value from setCount, written into the field by OnInitDialog.
            EXPECT_EQ(dialog.field()->text(), "0");
            type(&dialog, typed);
            click(&dialog, IDOK);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.count(), expected);
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(BlockDialogsTest, BlankBlockDialogRefusesTextThatIsNoIntegerAndStaysOpen)
{
    const char* cases[] = {"x", "", "3x", "1 2"};
    for (const char* typed : cases) {
        SCOPED_TRACE(typed);
        // Built by hand instead of with opened(), because the count must be set before the first
        // show copies it into the field.
        auto dialog = std::make_unique<QORAddBlankBlockDlg>();
        dialog->setCount(5);
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        type(dialog.get(), typed);
        const size_t before = boxes.count();
        // The expected box is registered before the click, since the message is raised while the
        // click is being handled.
        boxes.expect(IDOK, "Please enter an integer.");
        click(dialog.get(), IDOK);
        ASSERT_EQ(boxes.count(), before + 1);
        EXPECT_TRUE(dialog->isVisible());
        // Rejected is also the result a dialog holds while it is still open, so this check means
        // something only together with the visibility check above.
        EXPECT_EQ(dialog->result(), QDialog::Rejected); // not ended
        EXPECT_EQ(dialog->count(), 5);
        // Corrected, the same dialog ends with OK.
        type(dialog.get(), "3");
        // The second click shows that a refusal leaves the dialog usable: the count goes from 5 to
        // 3.
        click(dialog.get(), IDOK);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->count(), 3);
    }
}

TEST_F(BlockDialogsTest, BatchDialogReturnsTheTextExactlyAsTyped)
{
    // "007" and " 12" would change if the text were converted to a number or trimmed, and "abc"
    // would be refused.
    const char* cases[] = {"007", " 12", "abc", ""};
    for (const char* typed : cases) {
        SCOPED_TRACE(typed);
        auto dialog = opened<CQORBatchModifyDlg>();
        type(dialog.get(), typed);
        click(dialog.get(), IDOK);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->GetValue(), QString(typed));
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(BlockDialogsTest, CancelAndEscapeLeaveEveryValueAsItWas)
{
    {
        auto dialog = opened<CQORActionSaveBoxDlg>();
        type(dialog.get(), "wave");
        // The typed text is still in the field, but name() stays empty because reject never copies
        // it.
        click(dialog.get(), IDCANCEL);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(dialog->name(), "");
    }
    {
        auto dialog = std::make_unique<QORAddBlankBlockDlg>();
        dialog->setCount(7);
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        type(dialog.get(), "3");
        // The line edit does not consume Escape, so the key travels up to the dialog, which
        // rejects. The count stays 7 although "3" was typed.
        QTest::keyClick(dialog->field(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(dialog->count(), 7);
    }
    {
        auto dialog = opened<CQORBatchModifyDlg>();
        type(dialog.get(), "9");
        // QDialog turns closing a visible dialog into a reject, so this ends the same way as the
        // Cancel button.
        dialog->close(); // the close box
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(dialog->GetValue(), "");
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// One row of expected texts per language; ok is compared on the name dialog.
struct Texts {
    int language;
    const char* nameTitle;
    const char* nameLabel;
    const char* blankTitle;
    const char* blankLabel;
    const char* batchTitle;
    const char* batchLabel;
    const char* ok;
};

TEST_F(BlockDialogsTest, TitlesAndCaptionsComeFromTheLanguageTexts)
{
    const Texts cases[] = {
        {qor::kLanguageChinese, "设置名称", "动作帧名字：", "增加空白块", "空白块数目：", "批量修改",
         "修改数值：", "确定"},
        {qor::kLanguageEnglish, "Set Name", "Block name:", "Add Blank Blocks",
         "Blank blocks:", "Batch Change", "New value:", "OK"},
    };
    for (const Texts& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is switched before any dialog opens, because captions are looked up once,
        // during the first show.
        folder.useLanguage(c.language);
        auto name = opened<CQORActionSaveBoxDlg>();
        EXPECT_EQ(name->windowTitle(), QString(c.nameTitle));
        EXPECT_EQ(text(name.get(), CQORActionSaveBoxDlg::IDC_STATIC_BOLCK_NAME), QString(c.nameLabel));
        EXPECT_EQ(text(name.get(), IDOK), QString(c.ok));
        auto blank = opened<QORAddBlankBlockDlg>();
        EXPECT_EQ(blank->windowTitle(), QString(c.blankTitle));
        EXPECT_EQ(text(blank.get(), QORAddBlankBlockDlg::IDC_BLNAK_BLOCK_NUM), QString(c.blankLabel));
        auto batch = opened<CQORBatchModifyDlg>();
        EXPECT_EQ(batch->windowTitle(), QString(c.batchTitle));
        EXPECT_EQ(text(batch.get(), CQORBatchModifyDlg::IDC_STATIC_VALUE), QString(c.batchLabel));
    }
}

TEST_F(BlockDialogsTest, WithoutLanguageTextsTheTemplateCaptionsStay)
{
    CLanguageMangr* manager = GetLanguageMangr();
    CLanguageStringTable* texts = manager->m_pStringTable;
    CLanguageStringTable empty(0, folder.path("Robot/strings.xml"));
    // Swaps in a table without texts, so every lookup comes back empty and relabel leaves the
    // captions alone.
    manager->m_pStringTable = &empty;
    auto name = opened<CQORActionSaveBoxDlg>();
    auto batch = opened<CQORBatchModifyDlg>();
    // The original table goes back before the checks, so the manager does not keep a pointer to
    // the local one. The open dialogs are unaffected, having already done their lookups.
    manager->m_pStringTable = texts;
    EXPECT_EQ(name->windowTitle(), "设置名称");
    EXPECT_EQ(text(name.get(), CQORActionSaveBoxDlg::IDC_STATIC_BOLCK_NAME), "动作帧名字：");
    EXPECT_EQ(text(batch.get(), IDCANCEL), "取消");
}

} // namespace
