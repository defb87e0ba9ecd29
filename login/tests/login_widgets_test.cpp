// QORLogin's copy of the widget set, compiled in as the library compiles it: its borderless
// dialog builds on the library's own template 8000.
#include "actionlib/widgets/my_color_dialog.h"

#include <gtest/gtest.h>

TEST(LoginWidgets, TheBorderlessDialogBuildsOnTemplate8000)
{
    EXPECT_EQ(CMyColorDialog::IDD, 8000u);
    // 316 x 183 dialog units.
    CMyColorDialog dialog;
    EXPECT_EQ(dialog.size(), QSize(474, 297));
}
