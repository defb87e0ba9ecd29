// The threshold windows as a user types in them, and the keys that must not end a hosting dialog.
#include "event_editor_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

using namespace qor::events;
using namespace qor::events::testing;

namespace
{

// Adds to the fixture a sonar handler that is enabled and on screen, with its distance edit ready
// for typing.
class ThresholdWindowTest : public EventEditorTest
{
protected:
    void SetUp() override
    {
        EventEditorTest::SetUp();
        handler(Sonar)->SetEnabled(true);
        // SetEnabled alone does not update the tools row; the refill makes the selector list
        // sonar, now the only choice.
        editor->toolsRow()->refill();
        edit = distanceEdit(Sonar);
        host.activateWindow();
        // Qt gives a widget keyboard focus only in the active window, and the tests depend on
        // focus arriving and leaving.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    QLineEdit* edit = nullptr;
};

} // namespace

TEST_F(ThresholdWindowTest, DistanceEditTakesAtMostNineDigitsSoTheStoredDistanceIsTheNumberShown)
{
    edit->setFocus();
    edit->selectAll();
    // The letter, the minus sign and the space are refused, and the digits after the ninth are
    // dropped, which leaves 123456789. Nine digits always fit in 32 signed bits, whose largest
    // value, 2147483647, has ten.
    QTest::keyClicks(edit, QStringLiteral("12a3-4 5678901234"));
    EXPECT_EQ(edit->text(), QStringLiteral("123456789"));
    EXPECT_EQ(data(), eventImage({{Sonar, handlerRecord(thresholdRecord(123456789), current()->chart)}}));

    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("999999999"));
    EXPECT_EQ(data(), eventImage({{Sonar, handlerRecord(thresholdRecord(999999999), current()->chart)}}));

    // A loaded distance shows whole, whatever its digits, and is written back unchanged.
    for (int32_t loaded : {2147483647, -5, 0}) {
        SCOPED_TRACE(loaded);
        const QByteArray image =
            eventImage({{Sonar, handlerRecord(thresholdRecord(loaded), current()->chart)}});
        setData(image);
        EXPECT_EQ(edit->text(), QString::number(loaded));
        EXPECT_EQ(data(), image);
    }
}

TEST_F(ThresholdWindowTest, ClearingTheEditAndLeavingItRestoresTheDefault)
{
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QString());
    // Saved while still empty: the distance the edit will show.
    EXPECT_EQ(data(), eventImage({{Sonar, handlerRecord(thresholdRecord(1000), current()->chart)}}));
    // Moving the focus away is what puts the default back into the empty edit.
    editor->toolsRow()->selector()->setFocus();
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("1000"));

    // A number typed stays when the focus leaves.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("42"));
    editor->toolsRow()->selector()->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("42"));
}

TEST_F(ThresholdWindowTest, EnterAndEscapeDoNotEndADialogThatHostsTheEditor)
{
    QDialog dialog;
    editor->setParent(&dialog);
    // Back to the fixture's host whatever happens, which releases the editor.
    const auto giveBack = qScopeGuard([this] { editor->setParent(&host); });
    editor->setGeometry(0, 0, 640, 480);
    // Giving a widget a new parent hides it, so it must be shown again.
    editor->show();
    dialog.resize(640, 480);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget* targets[] = {edit, editor->toolsRow()->selector(), editor};
    for (QWidget* target : targets) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(key);
            target->setFocus();
            QTest::keyClick(target, key);
            // By default a QDialog closes on Escape and presses its default button on Enter. A
            // rejected dialog also has the result 0, so it is the visibility that reveals a stray
            // Escape, while the result would reveal an accept.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), 0);
        }
    }
}

TEST_F(ThresholdWindowTest, LabelsFitTheirTextsInBothLanguages)
{
    for (int language : {qor::kLanguageEnglish, qor::kLanguageChinese}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        // Built anew in each pass, after the language is set, so that its labels are laid out for
        // that language.
        CEventHandlerSonarUIDlg window(&host);
        ASSERT_TRUE(window.isBuilt());
        auto* lessThan =
            qobject_cast<QLabel*>(qor::GetDlgItem(&window, CEventHandlerSonarUIDlg::IDC_STATIC_LESS_THAN));
        auto* trigger =
            qobject_cast<QLabel*>(qor::GetDlgItem(&window, CEventHandlerSonarUIDlg::IDC_STATIC_TRIGGER));
        ASSERT_TRUE(lessThan && trigger);
        EXPECT_EQ(lessThan->text(), language_loadstringa("IDS_STRING_DESTANCE_LESS_THAN"));
        EXPECT_EQ(trigger->text(), language_loadstringa("ID_TXET_TRIGGER_SONAR"));
        // A label at least as wide as its size hint shows its text uncut. The checks after it go
        // from left to right: label, edit, second label and window edge must not overlap.
        EXPECT_GE(lessThan->width(), lessThan->sizeHint().width());
        EXPECT_LT(lessThan->geometry().right(), window.distanceEdit()->x());
        EXPECT_LT(window.distanceEdit()->geometry().right(), trigger->x());
        EXPECT_GE(trigger->width(), trigger->sizeHint().width());
        EXPECT_LE(trigger->geometry().right(), window.width());
        EXPECT_EQ(window.distanceEdit()->text(), QStringLiteral("1000"));
    }
}
