// QORLogin as another library sees it: one copy of each exported global, the message numbers
// registered when it loaded.
#include "common/login.h"
#include "platform/message.h"

#include <QWidget>

#include <gtest/gtest.h>

extern "C" int readerUserId();
extern "C" void readerSetServer(const char* server);
extern "C" UINT readerConnectRobotMessage();
extern "C" const FILEVERINFO* readerVersionTexts();

namespace
{

TEST(LoginExportTest, AnotherLibrarySharesTheAccountState)
{
    // As loaded: nobody logged in, everything empty.
    EXPECT_EQ(g_userinfo.bLogin, 0);
    EXPECT_EQ(g_userinfo.nUserId, 0);
    EXPECT_TRUE(g_sServer.isEmpty());
    EXPECT_TRUE(m_ZoneCode.isEmpty());
    EXPECT_EQ(readerUserId(), -1);

    g_userinfo = {42, QStringLiteral("demo@example.com"), QStringLiteral("demo123"), 1};
    EXPECT_EQ(readerUserId(), 42);
    readerSetServer("http://127.0.0.1:8090");
    EXPECT_EQ(g_sServer, QStringLiteral("http://127.0.0.1:8090"));
    EXPECT_EQ(readerVersionTexts(), &g_exefileinfo);
    for (const QString& text : g_exefileinfo.texts)
        EXPECT_TRUE(text.isEmpty());
    g_userinfo = USERINFO();
    g_sServer.clear();
}

TEST(LoginExportTest, MessagesAreRegisteredWhenTheLibraryLoads)
{
    EXPECT_GE(WM_MSG_CONNECT_ROBOT_CLICKED, 0xC000u);
    EXPECT_EQ(readerConnectRobotMessage(), WM_MSG_CONNECT_ROBOT_CLICKED);
    EXPECT_EQ(qor::RegisterWindowMessage(QStringLiteral("WM_MSG_CONNECT_ROBOT_CLICKED")),
              WM_MSG_CONNECT_ROBOT_CLICKED);
    // The two the registration pages use were registered before any later name.
    const UINT registerResult =
        qor::RegisterWindowMessage(QLatin1String(qor::msgname::WM_MSG_USER_REGISTER_RESULT));
    const UINT onOk = qor::RegisterWindowMessage(QLatin1String(qor::msgname::WM_MSG_ON_OK));
    const UINT later = qor::RegisterWindowMessage(QStringLiteral("LoginExportTest later name"));
    EXPECT_NE(registerResult, onOk);
    for (UINT id : {WM_MSG_CONNECT_ROBOT_CLICKED, registerResult, onOk}) {
        EXPECT_GE(id, 0xC000u);
        EXPECT_LT(id, later);
    }
}

// The main program makes its login object through the library's one factory.
TEST(LoginExportTest, TheFactoryMakesALoginObjectOnTheLibrarysTemplate)
{
    ILogin* login = nullptr;
    ASSERT_TRUE(CreateLoginUI(&login, nullptr));
    ASSERT_NE(login, nullptr);
    QWidget* dialog = login->GetDialogWnd();
    ASSERT_NE(dialog, nullptr);
    // QORLogin's empty template 8000 sized it (316 x 183 dialog units) before it first shows.
    EXPECT_EQ(dialog->size(), QSize(474, 297));
    EXPECT_FALSE(dialog->isVisible());
    g_userinfo.sUserName = QStringLiteral("demo@example.com");
    g_userinfo.sPassword = QStringLiteral("demo123");
    EXPECT_EQ(login->GetUserName(), QStringLiteral("demo@example.com"));
    EXPECT_EQ(login->GetUserPassword(), QStringLiteral("demo123"));
    g_userinfo = USERINFO();
    login->Release();
}

} // namespace
