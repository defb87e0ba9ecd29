// Under Xvfb with the xcb platform: the eyes panel with a block of lit LEDs and the ears panel,
// in Chinese and English, written to build/screenshots/motioneditor/ for a person to look at.
#include "real_panel_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <cstdio>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

// Lays out a panel with its dialog once per language, checks that the texts fit their controls and
// saves a picture of the window. Each test sets the language, makes the panel, refills the data,
// shows a group, and then calls expectCaptionsFit and save in that order. Failed checks on
// captions don't stop the run, so the picture of a bad layout is still written.
template <class Panel, int LayerType> class Screenshot : public RealLedPanelFixture<Panel, LayerType>
{
protected:
    using Base = RealLedPanelFixture<Panel, LayerType>;

    void SetUp() override
    {
        // The skip returns before the base makes a panel, and the test body doesn't run; TearDown
        // still does.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
        Base::SetUp();
    }

    // Every caption of the dialog fits its control, and the labels end in one form of colon.
    void expectCaptionsFit()
    {
        QWidget* window = this->dialog->GetCWnd();
        QString colons;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
            if (label->text().endsWith(u':') || label->text().endsWith(u'\uFF1A'))
                colons += label->text().back();
        }
        EXPECT_GE(colons.size(), 7);
        // Compares the collected colons with the first one repeated: six plain colons and one
        // full-width colon fail, seven of either kind pass.
        EXPECT_EQ(colons.toStdString(), QString(colons.size(), colons.front()).toStdString());
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            // A button without text, or with an icon, has no plain caption to measure.
            if (button->text().isEmpty() || !button->icon().isNull()) continue;
            // Pixels needed beside the text: 6 for a push button, 20 for the other kinds, such as
            // check boxes and radio buttons. A push button 60 wide can thus hold a text of up to
            // 54.
            const int indicator = qobject_cast<QPushButton*>(button) ? 6 : 20;
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + indicator, button->width())
                << button->text().toStdString();
        }
    }

    void save(const QString& name)
    {
        const QString dir = QStringLiteral(LED_SCREENSHOT_DIR);
        // A failed assertion here leaves only save, so the caller's loop goes on to the next
        // language. mkpath also succeeds when the folder exists.
        ASSERT_TRUE(QDir().mkpath(dir));
        // The window's own picture: the screen at its place may show another test's window on top.
        const QPixmap shot = this->host.grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir + "/" + name));
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
    }
};

using EyesScreenshot = Screenshot<COptionsEyesLedDlg, LAYER_EYES_LED>;
using EarsScreenshot = Screenshot<COptionsEarsLedDlg, LAYER_EARS_LED>;

} // namespace

TEST_F(EyesScreenshot, TheEyesPanelWithLitLedsInChineseAndEnglish_ColonsMixedInChinese)
{
    const std::pair<int, const char*> cases[] = {{qor::kLanguageChinese, "eyes-led-panel-chs.png"},
                                                 {qor::kLanguageEnglish, "eyes-led-panel-eng.png"}};
    for (const auto& [language, file] : cases) {
        SCOPED_TRACE(file);
        folder.useLanguage(language);
        makePanel(1000, 320);
        // The data outlives the round; without this the second language would add groups 1 and 2
        // again.
        data.ClearAll();
        addGroup(1, "wave", {{1, "blink", 10, eyesBytes(0xFF, 0x00, 9, 1, 5, 5)}});
        addGroup(2, "greeting",
                 {{1, "left", 10, eyesBytes(0x0F, 0x00, 6, 3, 2, 2)},
                  {2, "ring", 20, eyesBytes(0x93, 0x39, 9, 5, 5, 5)}});
        panel->SetData(&data, 2);
        // Group 2 opens on its last block, so the picture shows the values of "ring" and not of
        // "left".
        ASSERT_EQ(panel->BlockRow(), 1);
        expectCaptionsFit();
        save(file);
    }
}

TEST_F(EarsScreenshot, TheEarsPanelInChineseAndEnglish_ColonsMixedInChinese)
{
    const std::pair<int, const char*> cases[] = {{qor::kLanguageChinese, "ears-led-panel-chs.png"},
                                                 {qor::kLanguageEnglish, "ears-led-panel-eng.png"}};
    for (const auto& [language, file] : cases) {
        SCOPED_TRACE(file);
        folder.useLanguage(language);
        makePanel(1000, 280);
        data.ClearAll();
        addGroup(
            1, "listen",
            {{1, "", 10, earsBytes(0x42, 0x42, 9, 5, 5)}, {2, "both", 12, earsBytes(0xF0, 0x0F, 5, 3, 3)}});
        panel->SetData(&data, 1);
        expectCaptionsFit();
        save(file);
    }
}
