// The library window as the main program reaches it: through the shared library's exported class
// alone, constructed without a parent, given an owner, passing a request on with its string.
#include "actionlib/window/dlg_act_oper.h"
#include "common/actionlib.h"
#include "common/testing/recording_message_target.h"
#include "platform/message.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(LibraryWindowExport, WhatTheMainProgramUsesLinksAndTheRelayCrossesTheLibrary)
{
    qor::testing::RecordingMessageTarget frame;
    std::unique_ptr<QString> received;
    frame.onMessage(WM_MSG_UNINSTALL_APP_CLICKED, [&](WPARAM, LPARAM l) -> LRESULT {
        received.reset(reinterpret_cast<QString*>(l));
        return 0;
    });
    {
        CDlgActOper dlg;
        dlg.SetOwner(&frame.window());
        EXPECT_FALSE(dlg.isVisible());
        auto* name = new QString(QStringLiteral("Dance party"));
        ASSERT_TRUE(
            qor::PostMessage(qor::windowHandle(&dlg),
                             qor::RegisterWindowMessage(QStringLiteral("WM_MSG_UNINSTALL_APK_CLICKED")), 0,
                             reinterpret_cast<LPARAM>(name)));
        ASSERT_TRUE(frame.waitFor(WM_MSG_UNINSTALL_APP_CLICKED));
        EXPECT_EQ(frame.messagesOf(WM_MSG_UNINSTALL_APP_CLICKED)[0].lParam, reinterpret_cast<LPARAM>(name));
    }
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, QStringLiteral("Dance party"));
    EXPECT_EQ(CDlgActOper::GetInstance(), nullptr) << "never opened";
}

} // namespace
