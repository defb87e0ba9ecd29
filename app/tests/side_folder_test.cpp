// The side folder of a document: the extension leaves the file name only, in any case.
#include "app/side_folder.h"

#include <gtest/gtest.h>

namespace
{

TEST(SideFolder, StripsTheExtensionOfTheFileNameOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"T/data.old/walk.qor", "T/data.old/walk"},
        {"T/walk.qor", "T/walk"},
        {"T/WALK.QOR", "T/WALK"},
        {"T/Walk.Qor", "T/Walk"},
        {"/home/u/acts/wave.qor", "/home/u/acts/wave"},
        {"T/x.qor.d/wave.qor", "T/x.qor.d/wave"},
        {"T/wave.qor.qor", "T/wave.qor"},
        {"T/walk.bak", "T/walk"},
        {"walk.qor", "walk"},
        {"T/walk.", "T/walk"},
        // No extension: no side folder (not the containing folder, not a folder above).
        {"T/data.old/walk", ""},
        {"T/walk", ""},
        {"T/.qor", ""},
        {".qor", ""},
        {"T/", ""},
        {"", ""},
    };
    for (const auto& [path, side] : cases)
        EXPECT_EQ(SideFolderOf(QString::fromUtf8(path)), QString::fromUtf8(side)) << path;
}

} // namespace
