// Under Xvfb with the xcb platform: the library window run with exec() against the web double, as a
// user goes through it, in English and in Chinese: both home panels, a download refused without
// login and done with it (the tile turns to its open button, the package is unpacked, the download
// tab lists it), the detail view, the paged list, return, and the close button. Each tab and each
// pushed view is written as build/screenshots/actionlib/window-*.png.
#include "window_fixture.h"

#include "actionlib/home/dlg_unit.h"
#include "actionlib/home/library_window.h"
#include "actionlib/lib/act_tasks.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "common/testing/when_modal.h"
#include "uibase/language.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace
{

using namespace windowtest;

class WindowScreenshot : public WindowTest
{
protected:
    // Every shown tile whose picture was fetched shows it (the double serves every picture).
    bool picturesShown() const
    {
        for (QWidget* w : dlg->findChildren<QWidget*>())
            if (auto* t = dynamic_cast<CDlgUnitBase*>(w);
                t && t->isVisible() && !t->FetchedPictures().isEmpty() && !t->GetPicture()->GetImage())
                return false;
        return true;
    }

    void save(const QString& name, int language)
    {
        EXPECT_TRUE(qor::pumpingWait([&] { return picturesShown(); }, 20000)) << name.toStdString();
        QTest::qWait(50);
        const QImage shot = dlg->grab().toImage();
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        const QString path =
            dir + QStringLiteral("/window-%1-%2.png")
                      .arg(name, language == qor::kLanguageChinese ? QStringLiteral("chinese")
                                                                   : QStringLiteral("english"));
        ASSERT_TRUE(shot.save(path));
        std::printf("screenshot: %s\n", qPrintable(path));
    }

    // What a user does while the window is up.
    void browse(int language)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        EXPECT_EQ(GetLibraryWindow(), qor::windowHandle(dlg.get()));
        ASSERT_TRUE(waitFilled(actPanel()));
        save(QStringLiteral("actions"), language);

        // Without login the download is refused; with it the tile ends on its open button.
        g_userinfo.bLogin = 0;
        CDlgUnitBase* tile = actPanel()->GetAllTiles()[0];
        const size_t boxesBefore = boxes.count();
        boxes.expect(IDOK, language_loadstringa("ID_TEXT_ASKLOGIN"));
        click(tile->GetDownloadButton());
        ASSERT_TRUE(boxes.waitForBoxes(boxesBefore + 1));
        EXPECT_EQ(rightHand(tile), "download");
        g_userinfo.bLogin = 1;
        click(tile->GetDownloadButton());
        ASSERT_TRUE(qor::pumpingWait([&] { return rightHand(tile) == "open"; }, 20000));
        QString target;
        ASSERT_TRUE(DownloadTargetPath(actPath(), tile->GetDownloadURL(), &target));
        const QString itemFolder = QFileInfo(target).absolutePath();
        EXPECT_FALSE(QFile::exists(target)) << "a zip is unpacked, not kept";
        EXPECT_TRUE(QDirIterator(itemFolder, QDir::Files, QDirIterator::Subdirectories).hasNext())
            << "unpacked into " << itemFolder.toStdString();

        clickTab(CDlgActOper::kTabAppLib);
        ASSERT_TRUE(waitFilled(appPanel()));
        save(QStringLiteral("apps"), language);

        clickTab(CDlgActOper::kTabDownload);
        const auto listed = downloadTab()->GetDownloaded()->GetPanel()->GetTiles();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0]->GetActData().nItemId, tile->GetItemID());
        save(QStringLiteral("downloads"), language);
        click(downloadTab()->GetTabButton(1));
        deliverPosts();
        save(QStringLiteral("installed"), language);

        clickTab(CDlgActOper::kTabActionLib);
        clickTile(actPanel()->GetAllTiles()[1]);
        ASSERT_TRUE(waitForStack(0, 2));
        ASSERT_NE(top<CActInfoPanelContainer>(), nullptr);
        save(QStringLiteral("detail"), language);
        click(top<CActInfoPanelContainer>()->GetBar()->GetReturnButton());
        ASSERT_TRUE(waitForStack(0, 1));

        click(actBox(2)->GetMoreLink());
        ASSERT_TRUE(waitForStack(0, 2));
        auto* more = top<CActMoreListPanelContainer>();
        ASSERT_NE(more, nullptr);
        ASSERT_TRUE(qor::pumpingWait([&] { return more->GetPanel()->GetTiles().size() == 10; }, 20000));
        save(QStringLiteral("morelist"), language);
        click(more->GetBar()->GetReturnButton());
        ASSERT_TRUE(waitForStack(0, 1));
        EXPECT_TRUE(shown(top<CActLibPanelContainer>()));
    }
};

TEST_F(WindowScreenshot, AUserGoesThroughEveryTabAndView)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
    QDir().mkpath(folder.path(QStringLiteral("actlib")));
    writeApps({QStringLiteral("Dance party"), QStringLiteral("Story teller"), QStringLiteral("功夫")});
    for (int language : {qor::kLanguageEnglish, qor::kLanguageChinese}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        // Each pass downloads the first tile again.
        QDir(actPath()).removeRecursively();
        QDir().mkpath(actPath());
        const size_t boxesBefore = boxes.count();
        bool browsed = false;
        qor::testing::whenModalOpens<CDlgActOper>([&](CDlgActOper*) {
            browse(language);
            browsed = true;
            click(dlg->GetCloseButton());
        });
        EXPECT_EQ(dlg->exec(), IDCANCEL);
        ASSERT_TRUE(browsed);
        EXPECT_EQ(boxes.count(), boxesBefore + 1);
        EXPECT_EQ(GetLibraryWindow(), nullptr);
        EXPECT_FALSE(QFile::exists(CurrentActPaths().downloadingInfoPath));
        for (int tab = 0; tab < 4; ++tab)
            EXPECT_TRUE(dlg->GetStack(tab).empty()) << tab;
        if (HasFatalFailure()) return;
    }
}

} // namespace
