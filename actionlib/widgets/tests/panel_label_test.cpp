// The colour panel (its fill, the releases it forwards, its creation) and the transparent label
// over it.
#include "widget_set_fixture.h"

#include "actionlib/widgets/color_panel.h"
#include "actionlib/widgets/static_ex.h"
#include "platform/message.h"
#include "uibase/resources.h"

namespace
{

using widgettest::deliverPosts;
using widgettest::WidgetSetTest;

TEST_F(WidgetSetTest, APanelForwardsReleasesOnlyWhenAskedTo)
{
    qor::testing::RecordingMessageTarget owner;
    CColorPanel panel(RGB(0xF2, 0xF7, 0xF8));
    ASSERT_TRUE(panel.Create(QRect(20, 30, 200, 120), &host, 1004));
    panel.SetOwner(&owner.window());
    EXPECT_EQ(QColor(pixel(&panel, QPoint(100, 60))), QColor(0xF2, 0xF7, 0xF8));
    EXPECT_EQ(qor::GetDlgCtrlID(&panel), 1004);

    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(40, 25));
    deliverPosts();
    EXPECT_TRUE(owner.messages().empty()) << "forward-clicks flag clear";

    panel.SetForwardClicks(TRUE);
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::ShiftModifier, QPoint(40, 25));
    ASSERT_TRUE(owner.waitFor(WM_LBUTTONUP));
    const auto m = owner.messages().front();
    EXPECT_EQ(m.wParam, MK_SHIFT);
    // The point in the panel's own client coordinates.
    EXPECT_EQ(m.lParam, LPARAM(MAKELONG(40, 25)));
    EXPECT_EQ(MousePointParam(QPoint(-2, 3)), LPARAM(MAKELONG(0xFFFE, 3)));

    // A new colour repaints.
    panel.SetBackColor(RGB(10, 20, 30));
    EXPECT_EQ(QColor(pixel(&panel, QPoint(100, 60))), QColor(10, 20, 30));
}

class RefusingPanel : public CColorPanel
{
protected:
    int OnCreate() override
    {
        created = true;
        return -1;
    }

public:
    bool created = false;
};

TEST_F(WidgetSetTest, APanelWhoseCreationIsRefusedStaysHidden)
{
    RefusingPanel panel;
    EXPECT_FALSE(panel.Create(QRect(0, 0, 50, 50), &host, 1001));
    EXPECT_TRUE(panel.created);
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(WidgetSetTest, ALabelShowsThePanelBehindItAndLetsClicksThrough)
{
    qor::testing::RecordingMessageTarget owner;
    CColorPanel panel(RGB(0xF2, 0xF7, 0xF8), 0, TRUE);
    ASSERT_TRUE(panel.Create(QRect(0, 0, 300, 200), &host, 1001));
    panel.SetOwner(&owner.window());

    CStaticEx label;
    label.Create(QStringLiteral("IIIIIIIIII"), QRect(20, 20, 200, 40), &panel, 1005);
    label.setFont(CreateLogFont(QStringLiteral("Arial"), 16, 700));
    label.SetTextColor(RGB(0x46, 0x46, 0x46));
    EXPECT_EQ(qor::GetDlgCtrlID(&label), 1005);

    auto look = [&] { return panel.grab().toImage(); };
    QImage shot = look();
    // Inside the label's rectangle, away from the text: the panel's colour.
    EXPECT_EQ(QColor(shot.pixel(200, 50)), QColor(0xF2, 0xF7, 0xF8));
    bool textSeen = false;
    for (int x = 20; x < 120 && !textSeen; ++x)
        for (int y = 20; y < 40 && !textSeen; ++y)
            textSeen = QColor(shot.pixel(x, y)) == QColor(0x46, 0x46, 0x46);
    EXPECT_TRUE(textSeen);

    // A shorter text: the panel shows again where the old text was.
    label.SetText(QStringLiteral("I"));
    EXPECT_EQ(label.GetText(), QStringLiteral("I"));
    shot = look();
    for (int x = 40; x < 120; ++x)
        for (int y = 20; y < 40; ++y)
            ASSERT_EQ(QColor(shot.pixel(x, y)), QColor(0xF2, 0xF7, 0xF8)) << x << "," << y;

    // A click on the label (through the window, as the display delivers it) is the panel's.
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(25, 25));
    ASSERT_TRUE(owner.waitFor(WM_LBUTTONUP));
    EXPECT_EQ(owner.messages().front().lParam, LPARAM(MAKELONG(25, 25)));
}

} // namespace
