// Under Xvfb with the xcb platform: a message box of the service in Chinese and English, an open
// file dialog in Chinese and a template with every control kind, written as pictures for a person to look at.
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"
#include "uibase/file_dialog.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

// Makes the folder on every call, which changes nothing once it exists. QPixmap::save creates no
// missing folders, so without this the first picture would fail.
QString shotPath(const QString& name)
{
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// The skip in SetUp keeps the test body from running, so under another platform plugin the tests
// count as skipped, not failed.
class Screenshot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }
};

TEST_F(Screenshot, MessageBoxInChineseAndEnglish)
{
    // Each round pairs a language with its own file name, so the second picture does not overwrite
    // the first.
    for (const auto& [language, file] : {std::pair{qor::kLanguageChinese, "message-box-chs.png"},
                                         std::pair{qor::kLanguageEnglish, "message-box-eng.png"}}) {
        // Made before the text is looked up and destroyed at the end of the round, so the two
        // languages' folders never exist together.
        qor::testing::ProgramFolder folder(language);
        const QString text = language_loadstringa("IDS_STRING_CLOSE_SAVE_TIP");
        ASSERT_FALSE(text.isEmpty());
        bool saved = false;
        // Registered before the box is opened, because AfxMessageBox returns only after the box
        // closes. The file name is captured as a copy with its own initializer, since a lambda
        // cannot capture a structured binding directly before C++20.
        qor::testing::whenModalOpens<QMessageBox>([&, file = QString(file)](QMessageBox* box) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            saved = box->grab().save(shotPath(file));
            std::printf("screenshot: %s\n", qPrintable(shotPath(file)));
            // Ends the modal loop. The click is also what makes AfxMessageBox return IDCANCEL
            // below.
            box->button(QMessageBox::Cancel)->click();
        });
        EXPECT_EQ(qor::AfxMessageBox(text, MB_YESNOCANCEL), IDCANCEL);
        EXPECT_TRUE(saved);
    }
}

TEST_F(Screenshot, OpenFileDialogInChinese)
{
    qor::testing::ProgramFolder folder(qor::kLanguageChinese);
    bool saved = false;
    // Same order as for the message box: the callback must be in place before getOpenFileNames
    // blocks.
    qor::testing::whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        saved = dialog->grab().save(shotPath("open-file-dialog-chs.png"));
        std::printf("screenshot: %s\n", qPrintable(shotPath("open-file-dialog-chs.png")));
        // Rejecting the dialog gives the empty list expected below.
        dialog->reject();
    });
    qor::FileDialogOptions options;
    options.title = "Choose a qor file";
    // Pairs of description and pattern separated by bars, with a double bar at the end, as MFC
    // file dialogs write them.
    options.filter = "QOR Files(*.qor)|*.qor|All Files (*.*)|*.*||";
    options.initialFolder = folder.path("Robot");
    EXPECT_EQ(qor::getOpenFileNames(nullptr, options), QStringList());
    EXPECT_TRUE(saved);
}

TEST_F(Screenshot, TemplateWithEveryControlKind)
{
    // Set only around buildFromTemplate and put back to null straight after, so later lookups do
    // not depend on this test.
    qor::setCurrentResourceModule(qor::ownResourceModule());
    QDialog dialog;
    ASSERT_TRUE(qor::buildFromTemplate(&dialog, 502));
    qor::setCurrentResourceModule(nullptr);
    qobject_cast<QProgressBar*>(qor::GetDlgItem(&dialog, 2003))->setValue(40);
    auto* list = qobject_cast<QTreeWidget*>(qor::GetDlgItem(&dialog, 2007));
    list->setHeaderLabels({"Name", "Size"});
    new QTreeWidgetItem(list, {"wave.qor", "12K"});
    auto* tree = qobject_cast<QTreeWidget*>(qor::GetDlgItem(&dialog, 2008));
    (new QTreeWidgetItem(tree, {"action"}))->addChild(new QTreeWidgetItem({"wave.bbc"}));
    // Comes after the child item is added, so the picture shows wave.bbc under its parent.
    tree->expandAll();
    auto* tabs = qobject_cast<QTabWidget*>(qor::GetDlgItem(&dialog, 2009));
    tabs->addTab(new QWidget, "Actions");
    tabs->addTab(new QWidget, "动作");
    // Shown without a modal loop, so the test itself can wait for the window and grab it.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(dialog.grab().save(shotPath("template-502.png")));
    std::printf("screenshot: %s\n", qPrintable(shotPath("template-502.png")));
}

} // namespace
