// The numbers QORActionLib exports, against the shared library itself: registered when it
// loaded, and the same as a second library and this program get for the name.
#include "common/actionlib.h"
#include "platform/message.h"

#include <gtest/gtest.h>

extern "C" UINT probeRegisterName(const char* name);

namespace
{

TEST(ActionLibExports, ANameGivesOneNumberInEveryModule)
{
    const struct {
        const char* name;
        UINT exported;
    } cases[] = {
        {qor::msgname::WM_MSG_DOWNLOAD_APK_CLICKED, WM_MSG_DOWNLOAD_APK_CLICKED},
        {qor::msgname::WM_MSG_UNINSTALL_APP_CLICKED, WM_MSG_UNINSTALL_APP_CLICKED},
        {qor::msgname::WM_MSG_APPLIST_RELOAD, WM_MSG_APPLIST_RELOAD},
        {qor::msgname::WM_MSG_APP_INSTALL_RESULT, WM_MSG_APP_INSTALL_RESULT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(c.exported, 0xC000u) << "registered when the library loaded";
        EXPECT_LE(c.exported, 0xFFFFu);
        EXPECT_EQ(probeRegisterName(c.name), c.exported);
        EXPECT_EQ(qor::RegisterWindowMessage(QString::fromLatin1(c.name)), c.exported);
    }
    // Names are compared without regard to case, as the platform's are.
    EXPECT_EQ(probeRegisterName("wm_msg_download_apk_clicked"), WM_MSG_DOWNLOAD_APK_CLICKED);
}

} // namespace
