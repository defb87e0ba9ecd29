// The library's registered names: all of them, each registered when the library loaded, with
// numbers of their own in the registered range.
#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// Walks the table from LibraryRegisteredNames, in which each row pairs a name with a pointer to
// the global that holds its number. The first test checks the numbers themselves, the second that
// chosen rows point at the right globals. The count is fixed, so a name added to the table must be
// counted here too.
TEST(RegisteredNames, EveryNameHasANumberOfItsOwnFromTheLibrarysLoad)
{
    const auto names = LibraryRegisteredNames();
    EXPECT_EQ(names.size(), 42u);
    std::set<std::string> seenNames;
    std::set<UINT> seenIds;
    for (const RegisteredName& n : names) {
        SCOPED_TRACE(n.name);
        const UINT id = *n.id; // 0 unless registered when the library loaded
        EXPECT_GE(id, 0xC000u);
        EXPECT_LE(id, 0xFFFFu);
        // Registering a known name again must give back the number it already has, which ties the
        // global to this very name.
        EXPECT_EQ(qor::RegisterWindowMessage(QString::fromLatin1(n.name)), id);
        EXPECT_TRUE(seenNames.insert(n.name).second) << "listed twice";
        EXPECT_TRUE(seenIds.insert(id).second) << "number shared";
    }
}

TEST(RegisteredNames, TheTableHoldsTheExportedAndTheWidgetSetsGlobals)
{
    const struct {
        const char* name;
        const UINT* id;
    } cases[] = {
        {qor::msgname::WM_MSG_DOWNLOAD_APK_CLICKED, &WM_MSG_DOWNLOAD_APK_CLICKED},
        {qor::msgname::WM_MSG_UNINSTALL_APP_CLICKED, &WM_MSG_UNINSTALL_APP_CLICKED},
        {qor::msgname::WM_MSG_APPLIST_RELOAD, &WM_MSG_APPLIST_RELOAD},
        {qor::msgname::WM_MSG_APP_INSTALL_RESULT, &WM_MSG_APP_INSTALL_RESULT},
        {qor::msgname::WM_MSG_COLORBTN_CLICK, &WM_MSG_COLORBTN_CLICK},
        {qor::msgname::WM_MSG_IMGBUTTON_CLICK, &WM_MSG_IMGBUTTON_CLICK},
        {qor::msgname::WM_MSG_GETPICTASKPARAM, &WM_MSG_GETPICTASKPARAM},
        {qor::msgname::NOTIFY_MSG_ACTLIB_QUERYLIST_RECV, &NOTIFY_MSG_ACTLIB_QUERYLIST_RECV},
    };
    const auto names = LibraryRegisteredNames();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The std::string makes this a comparison of text, not of pointers.
        auto it = std::find_if(names.begin(), names.end(),
                               [&](const RegisteredName& n) { return std::string(n.name) == c.name; });
        ASSERT_NE(it, names.end());
        // Addresses are compared, so a row pointing at another variable with the same number would
        // fail.
        EXPECT_EQ(it->id, c.id);
    }
}

} // namespace
