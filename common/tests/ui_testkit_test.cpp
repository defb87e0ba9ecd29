// The UI test kit: a test's own program folder with the language texts, the scripted message
// boxes, the waits for modal windows and popup menus, and loopback addresses of a test's own.
#include "common/testing/loopback.h"
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"
#include "platform/paths.h"
#include "uibase/helpers.h"
#include "uibase/resources.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qor::testing;

namespace
{

TEST(TestProgramFolder, HoldsTheShippedFilesAndTheChosenLanguagesTexts)
{
    // The real folder is read before a ProgramFolder exists, because while one is alive
    // programDir() answers with the test's folder. folderPath is declared outside the block so
    // that the path can still be looked for once the folder object is gone.
    const QString real = qor::programDir();
    QString folderPath;
    {
        ProgramFolder folder(qor::kLanguageChinese);
        folderPath = folder.path();
        EXPECT_EQ(qor::programDir(), folder.path());
        EXPECT_NE(folder.path(), real);
        EXPECT_EQ(folder.realProgramDir(), real);
        EXPECT_TRUE(QFile::exists(qor::programPath("Robot/strings.xml")));
        EXPECT_TRUE(QFile::exists(qor::programPath("Robot/RobotLogin.pem")));
        EXPECT_EQ(ReadIniInt("Config", "Language", -1, qor::configIniPath()), qor::kLanguageChinese);
        EXPECT_EQ(language_loadstringa("AFX_IDS_IDLEMESSAGE"), QString("就绪"));
        // The resource library QORLChs serves the process: its menus and icons are there.
        EXPECT_NE(g_hLanguageResource, nullptr);
        EXPECT_EQ(language_module(), g_hLanguageResource);
        // Qt's own texts too: the buttons of the boxes and the file dialogs.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));

        // The language changes on the live folder, so texts already loaded have to give way to the
        // new ones. "Cancel" coming back unchanged shows that the Chinese Qt texts are gone, since
        // translate() returns the source text when no translator has an entry.
        folder.useLanguage(qor::kLanguageEnglish);
        EXPECT_EQ(language_loadstringa("AFX_IDS_IDLEMESSAGE"), QString("Ready"));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
        EXPECT_EQ(ReadIniInt("Config", "Language", -1, qor::configIniPath()), qor::kLanguageEnglish);
        // The other settings of the shipped file stay.
        EXPECT_EQ(ReadIniInt("Xmpp", "Port", -1, qor::configIniPath()), 5222);
        // The "/" is added so that only paths inside the folder match: with a folder /t/p, a
        // scratch path /t/p2/x starts with "/t/p" but not with "/t/p/".
        EXPECT_FALSE(folder.scratchPath("x").startsWith(folder.path() + "/"));
    }
    // The end of the block has put the real folder back, unloaded the language texts, so that a
    // lookup finds nothing, and deleted the folder from disk.
    EXPECT_EQ(qor::programDir(), real);
    EXPECT_EQ(language_loadstringa("AFX_IDS_IDLEMESSAGE"), QString());
    EXPECT_FALSE(QFile::exists(folderPath));
}

TEST(ScriptedMessageBoxes, AnswersInOrderThenFailsOnABoxItWasNotToldOf)
{
    ScriptedMessageBoxes boxes;
    boxes.expect(IDNO, "first");
    // Without a text the expectation takes a box with any message, here "second".
    boxes.expect(IDCANCEL);
    EXPECT_EQ(qor::AfxMessageBox("first", MB_YESNO), IDNO);
    EXPECT_EQ(qor::MessageBox(nullptr, "second", "Title", MB_OKCANCEL), IDCANCEL);
    // The macro wants exactly one failure, so the inner EXPECT_EQ has to hold: a Yes/No box nobody
    // scripted reports the failure and still answers IDNO, which lets the calling code go on.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(qor::MessageBox(nullptr, "third", "", MB_YESNO), IDNO),
                            "unexpected message box: \"third\"");
    boxes.expect(IDOK, "fourth");
    // A box with the wrong text uses up the expectation it failed. Were "fourth" still waiting,
    // the destructor of boxes would report it as one that did not come.
    EXPECT_NONFATAL_FAILURE(qor::AfxMessageBox("not the fourth"), "not the fourth");
    // Boxes that failed are recorded too: "first", "second", "third" and "not the fourth" make 4.
    // It is an ASSERT because boxes()[1] is read next.
    ASSERT_EQ(boxes.count(), 4u);
    EXPECT_EQ(boxes.boxes()[1].caption, QString("Title"));
    EXPECT_EQ(boxes.boxes()[1].raisedOn, std::this_thread::get_id());

    boxes.answerOthersWith(IDYES);
    EXPECT_EQ(qor::AfxMessageBox("fifth", MB_YESNO), IDYES);
}

TEST(ScriptedMessageBoxes, AnAnswerNoBoxTookFailsTheTest)
{
    // The inner braces destroy boxes while the macro is still collecting failures; the report
    // about the unused answer comes from that destructor.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessageBoxes boxes;
            boxes.expect(IDYES, "never asked");
        },
        "never came: never asked");
}

TEST(WhenPopupMenuOpens, ActsOnceOnTheNextMenuWhenItIsShown)
{
    QMenu menu;
    menu.addAction(QStringLiteral("first"));
    QAction* second = menu.addAction(QStringLiteral("second"));
    int acted = 0;
    // The action is set up before exec(), which blocks in its own event loop until the menu
    // closes. The captured locals are still alive when it runs, inside that call.
    whenPopupMenuOpens([&](QMenu* shown) {
        ++acted;
        EXPECT_EQ(shown, &menu);
        EXPECT_TRUE(shown->isVisible());
        // Return triggers the active action, so this line decides what exec() gives back.
        shown->setActiveAction(second);
        QTest::keyClick(shown, Qt::Key_Return);
    });
    EXPECT_EQ(menu.exec(QPoint(10, 10)), second);

    // The same menu opens again with a new wait. Had the first one stayed in force, acted would
    // reach 2.
    whenPopupMenuOpens([](QMenu* shown) { shown->close(); });
    EXPECT_EQ(menu.exec(QPoint(10, 10)), nullptr);
    EXPECT_EQ(acted, 1);
}

TEST(WhenPopupMenuOpens, TheWaitEndsWithItsContext)
{
    bool acted = false;
    {
        QObject scope;
        whenPopupMenuOpens(
            [&](QMenu* shown) {
                acted = true;
                shown->close();
            },
            &scope);
    }
    QMenu menu;
    menu.addAction(QStringLiteral("only"));
    QObject scope;
    // This wait also closes the menu; without it exec() would block the test. The cancelled wait
    // would show itself by setting acted.
    whenPopupMenuOpens([](QMenu* shown) { shown->close(); }, &scope);
    EXPECT_EQ(menu.exec(QPoint(10, 10)), nullptr);
    EXPECT_FALSE(acted);
}

TEST(WhenModalOpens, TheWaitEndsWithItsContext)
{
    bool acted = false;
    {
        QObject scope;
        whenModalOpens<QDialog>(
            [&](QDialog* shown) {
                acted = true;
                shown->accept();
            },
            &scope);
    }
    QDialog dialog;
    QObject scope;
    // The two waits end the dialog differently, accept() in the cancelled one and reject() here,
    // so the result of exec() also tells which of them ran.
    whenModalOpens<QDialog>([](QDialog* shown) { shown->reject(); }, &scope);
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_FALSE(acted);
}

// Opens a TCP socket listening on port 6100 of the address. True only when the address parses and
// both bind and listen succeed. *fd is written in either case and the caller closes it; if
// socket() failed it is -1 and bind fails too.
bool bindRobotPort(const QString& address, int* fd)
{
    *fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(6100);
    return inet_pton(AF_INET, address.toLatin1().constData(), &sa.sin_addr) == 1 &&
           bind(*fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && listen(*fd, 1) == 0;
}

TEST(FreshLoopbackAddress, EachCallInAProcessGetsItsOwnAddressOutsideTheHandPickedRange)
{
    QSet<QString> seen;
    // The sockets stay open until the loop is over, so each later address is picked and bound
    // while the earlier ones are still in use.
    std::vector<int> fds;
    for (int i = 0; i < 3; ++i) {
        const QString address = freshLoopbackAddress();
        EXPECT_TRUE(address.startsWith("127.")) << address.toStdString();
        EXPECT_FALSE(address.startsWith("127.0.")) << address.toStdString();
        EXPECT_NE(address, QString("127.255.255.255"));
        EXPECT_FALSE(seen.contains(address));
        seen.insert(address);
        int fd = -1;
        EXPECT_TRUE(bindRobotPort(address, &fd)) << address.toStdString();
        fds.push_back(fd);
    }
    for (int fd : fds)
        close(fd);
}

TEST(FreshLoopbackAddress, TwoProcessesStartedAtOnceEachBindTheRobotPortOnTheirOwn)
{
    QProcess first, second;
    // Both are started before either is waited for, so that their choices of an address can
    // overlap in time.
    for (QProcess* p : {&first, &second})
        p->start(QStringLiteral(LOOPBACK_PEER), {});
    QStringList lines;
    for (QProcess* p : {&first, &second}) {
        ASSERT_TRUE(p->waitForStarted(20000));
        ASSERT_TRUE(p->waitForReadyRead(20000));
        lines << QString::fromLatin1(p->readLine()).trimmed();
    }
    // The peers' input is closed only after both lines are in, not as each one is read.
    for (QProcess* p : {&first, &second}) {
        p->closeWriteChannel();
        ASSERT_TRUE(p->waitForFinished(20000));
    }
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" bound")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" bound")) << lines[1].toStdString();
    EXPECT_NE(lines[0].section(' ', 0, 0), lines[1].section(' ', 0, 0));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
}

} // namespace
