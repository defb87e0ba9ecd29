// Under Xvfb with the xcb platform: the music panel with a chosen file, in Chinese and English,
// written to build/screenshots/motioneditor/ for a person to look at.
#include "motioneditor/music/options_music_dlg.h"

#include "common/testing/program_folder.h"
#include "motioneditor/music/music_length.h"
#include "motioneditor/testing/recording_option_events.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

// Makes a fresh panel for each language, drives it to one added block, checks that the texts fit
// their widgets and saves a picture. It runs on the xcb platform and is skipped elsewhere.
class MusicScreenshot : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
        ASSERT_TRUE(QDir().mkpath(folder.path("Music")));
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when no panel was made.
        if (panel) panel->Release();
    }

    void save(const QString& name)
    {
        const QString dir = QStringLiteral(MUSIC_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        // The window's own picture: the screen at its place may show another test's window on top.
        const QPixmap shot = host.grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir + "/" + name));
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
    }

    // The file in the test is empty, so its length comes from here: 61500 ms at 50 ms a tick is
    // 1230 ticks.
    ScopedMusicLength lengths{[](const QString&) { return 61500; }};
    QWidget host;
    qor::records::CActionBlockDataManager data{qor::records::LayerType::Music};
    RecordingOptionEvents events{&data};
    COptionsMusicDlg* panel = nullptr;
};

} // namespace

TEST_F(MusicScreenshot, TheMusicPanelWithAChosenFileInChineseAndEnglish)
{
    const std::pair<int, const char*> cases[] = {{qor::kLanguageChinese, "music-panel-chs.png"},
                                                 {qor::kLanguageEnglish, "music-panel-eng.png"}};
    const QString song = folder.scratchPath("sunrise song.mp3");
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const auto& [language, name] : cases) {
        SCOPED_TRACE(name);
        // The language has to be set before the panel is made, since the labels take their texts
        // at that moment.
        folder.useLanguage(language);
        if (panel) panel->Release();
        // Cleared after the old panel is released, because that panel was given this data. Without
        // it the second language would start with the first one's group, and the block count below
        // would look at the wrong one.
        data.ClearAll();
        panel = new COptionsMusicDlg;
        ASSERT_TRUE(panel->Create(nullptr, &events));
        events.setPanel(panel);
        host.resize(1000, 300);
        panel->GetCWnd()->setParent(&host);
        panel->GetCWnd()->setGeometry(0, 0, 1000, 300);
        panel->GetCWnd()->show();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        auto* group = new qor::records::CActionBlockGroupManager;
        group->id = 1;
        group->setName(QStringLiteral("morning"));
        data.AddGroup(group);
        panel->SetData(&data, 1);
        fileDialogs.answer({song});
        QTest::mouseClick(panel->Chooser().Button(CMusicChooseDialog::IDC_BTN_CHOOSE), Qt::LeftButton);
        QTest::mouseClick(panel->Chooser().Button(CMusicChooseDialog::IDC_BTN_ADD), Qt::LeftButton);
        ASSERT_EQ(data.GroupAt(0)->BlockCount(), 1);
        // A text wider than its widget would be cut off. These checks do not stop the test, so the
        // picture is still saved when one fails; buttons keep 6 pixels spare.
        for (QLabel* label : panel->Chooser().GetCWnd()->findChildren<QLabel*>())
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
        for (QPushButton* button : panel->Chooser().GetCWnd()->findChildren<QPushButton*>())
            EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 6)
                << button->text().toStdString();
        save(name);
    }
}
