// Under Xvfb with the xcb platform: the action detail view (title bar, video, type, duration,
// description, praise and download) and the paged list with its two bars, filled from the web
// double, in English and in Chinese. Written as build/screenshots/actionlib/detail-view-<language>.png
// and more-list-<language>.png.
#include "detail_fixture.h"

#include "actionlib/detail/dlg_act_info_panel.h"
#include "actionlib/detail/dlg_act_more_list.h"
#include "actionlib/widgets/async_get_pic_task.h"
#include "actionlib/widgets/static_ex.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <memory>

namespace
{

using namespace detailtest;

class DetailScreenshot : public DetailTest
{
protected:
    // The language only picks the file name; the window must already have been built in it. A
    // failed assertion in here returns from this helper alone, so the test goes on to its next
    // picture.
    void save(QWidget& window, const QString& name, int language)
    {
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        const QString path =
            dir + QStringLiteral("/%1-%2.png")
                      .arg(name, language == qor::kLanguageChinese ? QStringLiteral("chinese")
                                                                   : QStringLiteral("english"));
        // grab() paints the window with its children into a pixmap, and save() gives false when
        // the file cannot be written.
        ASSERT_TRUE(window.grab().save(path));
        std::printf("screenshot: %s\n", qPrintable(path));
    }
};

TEST_F(DetailScreenshot, DetailViewAndPagedList)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
    startSim();
    for (int language : {qor::kLanguageEnglish, qor::kLanguageChinese}) {
        SCOPED_TRACE(language);
        // The language and the action folder are set before either window is built. The folder's
        // name carries the language, so files left by the first pass are not found by the second.
        folder.useLanguage(language);
        SetActPath(folder.scratchPath(QStringLiteral("acts-%1/").arg(language)));
        {
            QWidget window;
            window.setGeometry(40, 40, 900, 580);
            auto* bar = new CDlgActInfoOptionBar;
            bar->Create(QRect(0, 0, 900, 50), &window, 1);
            auto* panel = new CDlgActInfoPanel(bar);
            panel->Create(QRect(0, 50, 900, 530), &window, 2);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            panel->SetActData(action(104));
            // The wait runs the event loop, which the reply needs in order to reach the panel. The
            // short wait after it gives events that are still queued a turn before the picture is
            // taken.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->IsBusy(); }, 30000));
            QTest::qWait(50);
            save(window, QStringLiteral("detail-view"), language);
        }
        {
            // The hook keeps its own reference to the counter, so a picture that finishes after
            // this block still has something to add to. The counter is atomic because a picture
            // task may report from a thread other than the one reading it.
            auto fetched = std::make_shared<std::atomic<int>>(0);
            // Set before the list asks for anything, so no finished picture goes uncounted.
            AsyncGetPicTask::SetDoneHookForTesting([fetched](const PicTaskParam&, bool) { ++*fetched; });
            QWidget window;
            window.setGeometry(40, 40, 1000, 700);
            auto* filter = new CDlgActMoreListOptionBar;
            filter->Create(QRect(0, 0, 1000, 80), &window, 1);
            auto* page = new CDlgActMoreListPageBar;
            page->Create(QRect(0, 650, 1000, 50), &window, 2);
            // The list takes both bars in its constructor, so they are made first. The bars learn
            // their owner afterwards, and must do so before a click on them can reach the list.
            auto* list = new CDlgActMoreListPanel(filter, page);
            list->Create(QRect(0, 80, 1000, 570), &window, 3);
            filter->SetOwner(list);
            page->SetOwner(list);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            list->OpenFromLink(3);
            // A full page is ten tiles (kPageSize). The pictures can be summed only once all the
            // tiles are there.
            ASSERT_TRUE(qor::pumpingWait([&] { return list->GetTiles().size() == 10; }, 20000));
            // The number of pictures is added up over the tiles instead of being fixed. The hook
            // ignores its success flag, so a picture that failed counts as finished too and the
            // wait below still ends.
            int expected = 0;
            for (CDlgUnitBase* t : list->GetTiles())
                expected += int(t->FetchedPictures().size());
            ASSERT_TRUE(qor::pumpingWait([&] { return fetched->load() >= expected; }, 30000));
            // These calls set the look of the tiles directly: the first is checked, the third is
            // checked and stands at 60 percent, with no download running.
            list->GetTiles()[0]->SetCheck(TRUE);
            list->GetTiles()[2]->SetCheck(TRUE);
            list->GetTiles()[2]->ShowDownloading(60);
            page->GetJumpEdit()->setText(QStringLiteral("2"));
            QTest::qWait(50);
            save(window, QStringLiteral("more-list"), language);
            // The hook is static and would stay in force for later lists, so it is taken away
            // here.
            AsyncGetPicTask::SetDoneHookForTesting(nullptr);
        }
    }
}

// What the view and the list show when the service fails them.
TEST_F(DetailScreenshot, DetailViewAndPagedListWhenTheServiceFails)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
    startSim();
    for (int language : {qor::kLanguageEnglish, qor::kLanguageChinese}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        SetActPath(folder.scratchPath(QStringLiteral("failed-%1/").arg(language)));
        {
            // The fault must be in place before SetActData sends the request it is to spoil.
            // addFault gives a negative number when it could not be set.
            ASSERT_GE(sim->addFault(QStringLiteral("/qor/action/detail"), QStringLiteral("badjson")), 0);
            QWidget window;
            window.setGeometry(40, 40, 900, 580);
            auto* bar = new CDlgActInfoOptionBar;
            bar->Create(QRect(0, 0, 900, 50), &window, 1);
            auto* panel = new CDlgActInfoPanel(bar);
            panel->Create(QRect(0, 50, 900, 530), &window, 2);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            panel->SetActData(action(104));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->IsBusy(); }, 30000));
            QTest::qWait(50);
            save(window, QStringLiteral("detail-view-failed"), language);
        }
        {
            ASSERT_GE(
                sim->addFault(QStringLiteral("/qor/action/getListByPageHost"), QStringLiteral("status")), 0);
            QWidget window;
            window.setGeometry(40, 40, 1000, 700);
            auto* filter = new CDlgActMoreListOptionBar;
            filter->Create(QRect(0, 0, 1000, 80), &window, 1);
            auto* page = new CDlgActMoreListPageBar;
            page->Create(QRect(0, 650, 1000, 50), &window, 2);
            auto* list = new CDlgActMoreListPanel(filter, page);
            list->Create(QRect(0, 80, 1000, 570), &window, 3);
            filter->SetOwner(list);
            page->SetOwner(list);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            list->OpenFromLink(3);
            // The list and the page bar each take the reply for themselves, so both are waited
            // for. The bar starts with a total of 1, so a total of 0 shows that it has handled the
            // failure.
            ASSERT_TRUE(qor::pumpingWait(
                [&] { return !list->GetFailureLine()->isHidden() && page->GetTotalPages() == 0; }, 30000));
            QTest::qWait(50);
            save(window, QStringLiteral("more-list-failed"), language);
        }
    }
}

} // namespace
