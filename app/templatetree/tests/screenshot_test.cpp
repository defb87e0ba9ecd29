// Both tabs of the pane with a few templates, and the built-in tab with the templates the build
// ships, in Chinese and English: build/screenshots/app/.
#include "app/templatetree/tests/tree_fixture.h"

#include "common/testing/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The copy comes from new[] and has no terminating null, so the length must travel with it:
// bytes("a") goes with a length of 1.
char* bytes(const char* text)
{
    const size_t n = std::strlen(text);
    char* data = new char[n];
    std::memcpy(data, text, n);
    return data;
}

class TreeScreenshotTest : public qor::testing::UiTest
{
};

// One pass per language builds a new pane, grabs tab 0 and tab 1, and releases the pane, so the
// run leaves four pictures.
TEST_F(TreeScreenshotTest, BothTabsInBothLanguages)
{
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        // Set before the pane is created, so its texts come from this pass's language and none
        // carry over from the last one.
        folder.useLanguage(language);
        // mkpath also succeeds when the folder exists, as it does in the second pass, and
        // WriteOnly empties a file left by the first.
        QDir().mkpath(folder.path("Layer/FlowLayer/basic"));
        for (const char* name : {"Layer/FlowLayer/basic/stand.abc", "Layer/FlowLayer/basic/bow.abc"}) {
            QFile f(folder.path(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        ITreeNavigation* nav = nullptr;
        ASSERT_TRUE(CreateTreeNavigation(&nav));
        auto* pane = static_cast<CQORTreeCtrlDialog*>(nav);
        ASSERT_TRUE(nav->SaveCommandBoxFile(bytes("a"), 1, u"wave"));
        ASSERT_TRUE(nav->SaveCommandBoxFile(bytes("b"), 1, u"greet"));
        QWidget window;
        window.resize(240, 360);
        // No event receiver is needed, since nothing is dropped in this test.
        nav->Create(&window, nullptr);
        pane->setGeometry(window.rect());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        const QString tag = language == qor::kLanguageChinese ? "chs" : "eng";
        for (int tab : {0, 1}) {
            pane->tabs()->setCurrentIndex(tab);
            // Runs the layout and paint events the tab switch has queued, so that the grab shows
            // the new tab.
            QCoreApplication::processEvents();
            EXPECT_TRUE(
                window.grab().save(dir + QStringLiteral("/template_tree_tab%1_%2.png").arg(tab).arg(tag)));
        }
        // Detach before Release: Release ends the pane, and a window that still had it as a child
        // would delete it again on leaving scope.
        pane->setParent(nullptr);
        nav->Release();
    }
}

// Copies a folder of the real program folder into the test's own.
void copyShipped(const qor::testing::ProgramFolder& folder, const QString& relative)
{
    const QString from = folder.realProgramDir() + u'/' + relative;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    // Counted because an iterator over a missing folder just yields nothing; without the check at
    // the end, the pictures would show empty trees and the test would still pass.
    int copied = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        // Keeps the subfolders: for "Layer/FlowLayer", a source file basic/Wave.abc becomes
        // "/basic/Wave.abc" and lands in Layer/FlowLayer/basic/Wave.abc.
        const QString to = folder.path(relative + QDir(from).relativeFilePath(file).prepend(u'/'));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
        // QFile::copy refuses to overwrite, so an earlier file has to go first.
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(file, to)) << file.toStdString();
        ++copied;
    }
    ASSERT_GT(copied, 0) << relative.toStdString();
}

void expandAll(QTreeWidget* tree)
{
    tree->expandAll();
    QCoreApplication::processEvents();
}

TEST_F(TreeScreenshotTest, TheShippedTemplatesInTheBuiltInTabInBothLanguages)
{
    // A failed ASSERT inside copyShipped leaves only that function; this wrapper makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(copyShipped(folder, "Layer/FlowLayer"));
    ASSERT_NO_FATAL_FAILURE(copyShipped(folder, "Layer/motionLayer"));
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        folder.useLanguage(language);
        ITreeNavigation* nav = nullptr;
        ASSERT_TRUE(CreateTreeNavigation(&nav));
        auto* pane = static_cast<CQORTreeCtrlDialog*>(nav);
        QWidget window;
        window.resize(200, 360); // the instruction-box pane's width on a 1600-pixel screen
        nav->Create(&window, nullptr);
        pane->setGeometry(window.rect());
        // A new pane opens on tab 1, the user's, so the built-in tab has to be chosen.
        pane->tabs()->setCurrentIndex(0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString tag = language == qor::kLanguageChinese ? "chs" : "eng";
        for (bool motion : {false, true}) {
            motion ? nav->SetModeFlag() : nav->ClearModeFlag();
            // Comes after the flag change, because that change puts another set in the tree and
            // its items need expanding anew.
            expandAll(pane->defPage()->tree());
            const QString name = motion ? "motion" : "flow";
            EXPECT_TRUE(
                window.grab().save(dir + QStringLiteral("/template_tree_builtin_%1_%2.png").arg(name, tag)));
        }
        pane->setParent(nullptr);
        nav->Release();
    }
}
} // namespace
