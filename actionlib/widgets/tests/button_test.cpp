// The two owner-drawn buttons: the hover and press tracking table driven with the mouse, where
// the colour and image buttons differ, the clicks their owner receives, the frame a strip shows,
// the text of an image button and the looks of a colour button.
#include "widget_set_fixture.h"

#include "actionlib/widgets/button_rules.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/my_button.h"
#include "platform/message.h"
#include "uibase/resources.h"

#include <QFontMetrics>

#include <memory>
#include <string>

namespace
{

using widgettest::deliverPosts;
using widgettest::WidgetSetTest;
using Kind = ButtonKind;

// Events as a user makes them, one letter each: E enters the button, M moves over it, L leaves
// it, D presses the left button on it, U releases it.
ButtonEvent eventOf(char c)
{
    switch (c) {
    case 'L':
        return ButtonEvent::MouseLeave;
    case 'D':
        return ButtonEvent::LButtonDown;
    case 'U':
        return ButtonEvent::LButtonUp;
    default:
        return ButtonEvent::SetCursor;
    }
}

struct TrackingRow {
    Kind kind;
    int mode;
    int checked; // before the events (the state is normal and the button armed)
    const char* events;
    int state;
    int checkedAfter;
    int clicks;
};

std::string rowName(const TrackingRow& r)
{
    return std::string(r.kind == Kind::Color ? "colour" : "image") + " mode " + std::to_string(r.mode) +
           (r.checked ? " checked" : "") + " '" + r.events + "'";
}

const TrackingRow kTracking[] = {
    // Push: hover, pressed while held, hover after the release, normal when the cursor leaves.
    {Kind::Color, kButtonPush, 0, "E", kButtonHover, 0, 0},
    {Kind::Color, kButtonPush, 0, "ED", kButtonPressed, 0, 0},
    {Kind::Color, kButtonPush, 0, "EDU", kButtonHover, 0, 1},
    {Kind::Color, kButtonPush, 0, "EDUL", kButtonNormal, 0, 1},
    {Kind::Image, kButtonPush, 0, "EDUL", kButtonNormal, 0, 1},
    {Kind::Image, kButtonPush, 0, "EDUDU", kButtonHover, 0, 2},
    // A second move over a hovered button changes nothing (it is disarmed).
    {Kind::Image, kButtonPush, 0, "EM", kButtonHover, 0, 0},
    // Toggle: a press checks and shows pressed; where the buttons differ is after the release
    // and on leaving: the colour button keeps its pressed look while checked, the image button
    // goes back to hover and normal.
    {Kind::Color, kButtonToggle, 0, "ED", kButtonPressed, 1, 0},
    {Kind::Image, kButtonToggle, 0, "ED", kButtonPressed, 1, 0},
    {Kind::Color, kButtonToggle, 0, "EDU", kButtonPressed, 1, 1},
    {Kind::Image, kButtonToggle, 0, "EDU", kButtonHover, 1, 1},
    {Kind::Color, kButtonToggle, 0, "EDUL", kButtonPressed, 1, 1},
    {Kind::Image, kButtonToggle, 0, "EDUL", kButtonNormal, 1, 1},
    {Kind::Color, kButtonToggle, 1, "E", kButtonNormal, 1, 0},
    {Kind::Image, kButtonToggle, 1, "E", kButtonHover, 1, 0},
    // The second press unchecks: normal and armed, hover after the release.
    {Kind::Color, kButtonToggle, 0, "EDUD", kButtonNormal, 0, 1},
    {Kind::Color, kButtonToggle, 0, "EDUDU", kButtonHover, 0, 2},
    {Kind::Image, kButtonToggle, 0, "EDUDU", kButtonHover, 0, 2},
    // Latch: the first press checks it for good; later presses change nothing but every
    // release still clicks.
    {Kind::Color, kButtonLatch, 0, "EDU", kButtonPressed, 1, 1},
    {Kind::Color, kButtonLatch, 0, "EDUL", kButtonPressed, 1, 1},
    {Kind::Color, kButtonLatch, 0, "EDUDU", kButtonPressed, 1, 2},
    {Kind::Image, kButtonLatch, 0, "EDUDUL", kButtonPressed, 1, 2},
    {Kind::Color, kButtonLatch, 1, "EDU", kButtonNormal, 1, 1},
    {Kind::Image, kButtonLatch, 1, "ELEDU", kButtonNormal, 1, 1},
    // An unchecked latch follows the cursor like a push button.
    {Kind::Image, kButtonLatch, 0, "EL", kButtonNormal, 0, 0},
    {Kind::Color, kButtonLatch, 0, "E", kButtonHover, 0, 0},
};

std::unique_ptr<CTrackingButton> makeButton(Kind kind, QWidget* parent, UINT id)
{
    if (kind == Kind::Color) {
        auto b = std::make_unique<CColorButton>();
        b->Create(QStringLiteral("OK"), QRect(50, 50, 100, 40), parent, id);
        return b;
    }
    auto b = std::make_unique<CMyButton>();
    b->Create(parent, id);
    b->SetImages(g_sImagesDir + QStringLiteral("close.png"), QString(), QSize(100, 40), 3, 0xFF1880C4);
    b->move(50, 50);
    return b;
}

UINT clickMessage(Kind kind)
{
    return kind == Kind::Color ? WM_MSG_COLORBTN_CLICK : WM_MSG_IMGBUTTON_CLICK;
}

TEST_F(WidgetSetTest, TrackingTableDrivenWithTheMouse)
{
    const QPoint outside(395, 295);
    for (const TrackingRow& row : kTracking) {
        SCOPED_TRACE(rowName(row));
        QTest::mouseMove(&host, outside);
        qor::testing::RecordingMessageTarget owner;
        auto button = makeButton(row.kind, &host, 1005);
        button->SetOwner(&owner.window());
        button->SetMode(row.mode);
        button->SetChecked(row.checked);
        const QPoint inside = button->geometry().center();

        ButtonFlags rule;
        rule.mode = row.mode;
        rule.checked = row.checked;
        int ruleClicks = 0;
        for (const char* e = row.events; *e; ++e) {
            switch (*e) {
            case 'E':
                QTest::mouseMove(&host, inside);
                break;
            case 'M':
                QTest::mouseMove(&host, inside + QPoint(3, 2));
                break;
            case 'L':
                QTest::mouseMove(&host, outside);
                break;
            case 'D':
                QTest::mousePress(button.get(), Qt::LeftButton, {}, button->rect().center());
                break;
            case 'U':
                QTest::mouseRelease(button.get(), Qt::LeftButton, {}, button->rect().center());
                break;
            }
            ruleClicks += TrackButton(row.kind, eventOf(*e), rule).click;
        }
        // The rule alone gives the same answer as the widget.
        EXPECT_EQ(rule.state, row.state) << "rule";
        EXPECT_EQ(rule.checked, row.checkedAfter) << "rule";
        EXPECT_EQ(ruleClicks, row.clicks) << "rule";

        EXPECT_EQ(button->GetState(), row.state);
        EXPECT_EQ(button->GetChecked(), row.checkedAfter);
        if (row.clicks) ASSERT_TRUE(owner.waitFor(clickMessage(row.kind), size_t(row.clicks)));
        deliverPosts();
        const auto clicks = owner.messages();
        ASSERT_EQ(clicks.size(), size_t(row.clicks));
        for (const auto& m : clicks) {
            EXPECT_EQ(m.msg, clickMessage(row.kind));
            EXPECT_EQ(m.wParam, WPARAM(1005));
            EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(button.get()));
        }
    }
}

TEST_F(WidgetSetTest, ALatchedCheckedTabStaysCheckedAndStillClicks)
{
    // A tab bar marks its selected tab: latch, checked, pressed.
    qor::testing::RecordingMessageTarget owner;
    CColorButton tab;
    tab.Create(QStringLiteral("Actions"), QRect(10, 10, 180, 40), &host, 1006);
    tab.SetOwner(&owner.window());
    tab.SetMode(kButtonLatch);
    tab.SetChecked(TRUE);
    tab.SetState(kButtonPressed);
    QTest::mouseClick(&tab, Qt::LeftButton);
    QTest::mouseMove(&host, QPoint(395, 295));
    ASSERT_TRUE(owner.waitFor(WM_MSG_COLORBTN_CLICK));
    EXPECT_TRUE(tab.GetChecked());
    EXPECT_EQ(tab.GetState(), kButtonPressed);
    // The bar unselects it: unchecked, normal, armed; the cursor brings the hover look back.
    tab.SetChecked(FALSE);
    tab.SetState(kButtonNormal);
    tab.SetArmed(TRUE);
    QTest::mouseMove(&host, tab.geometry().center());
    EXPECT_EQ(tab.GetState(), kButtonHover);
}

TEST_F(WidgetSetTest, AClickGoesToTheOwnerElseTheParent)
{
    qor::testing::RecordingMessageTarget parentTarget;
    QWidget parent(&host);
    parent.setGeometry(0, 0, 300, 200);
    parent.show();
    qor::messageWindow(&parent)->setDefaultHandler([&](UINT msg, WPARAM w, LPARAM l) {
        return qor::PostMessage(parentTarget.hwnd(), msg, w, l), LRESULT(0);
    });

    CMyButton button;
    button.Create(&parent, 1003);
    button.SetImages(g_sImagesDir + QStringLiteral("check.png"), QString(), QSize(30, 30), 1, 0xFFFFFFFF);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(parentTarget.waitFor(WM_MSG_IMGBUTTON_CLICK));

    // With an owner as well, the owner alone hears it.
    qor::testing::RecordingMessageTarget owner;
    button.SetOwner(&owner.window());
    parentTarget.clear();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(owner.waitFor(WM_MSG_IMGBUTTON_CLICK));
    deliverPosts();
    EXPECT_TRUE(parentTarget.messages().empty());

    // An owner that is gone hears nothing, and the parent does not stand in for it.
    {
        qor::testing::RecordingMessageTarget shortLived;
        button.SetOwner(&shortLived.window());
    }
    QTest::mouseClick(&button, Qt::LeftButton);
    deliverPosts();
    EXPECT_TRUE(parentTarget.messages().empty());
    EXPECT_EQ(button.GetOwner(), nullptr);

    // Clearing the owner gives the clicks back to the parent.
    button.SetOwner(nullptr);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(parentTarget.waitFor(WM_MSG_IMGBUTTON_CLICK));
}

TEST_F(WidgetSetTest, AReleaseAwayFromAPressedButtonStillClicks)
{
    // The press holds the mouse: the release reaches the button wherever it happens.
    qor::testing::RecordingMessageTarget owner;
    CColorButton button;
    button.Create(QStringLiteral("OK"), QRect(50, 50, 100, 40), &host, 1011);
    button.SetOwner(&owner.window());
    QTest::mouseMove(&host, button.geometry().center());
    // Through the window, as the display delivers them.
    QTest::mousePress(host.windowHandle(), Qt::LeftButton, {}, button.geometry().center());
    EXPECT_EQ(button.GetState(), kButtonPressed);
    QTest::mouseRelease(host.windowHandle(), Qt::LeftButton, {}, QPoint(380, 280));
    ASSERT_TRUE(owner.waitFor(WM_MSG_COLORBTN_CLICK));
}

// Frame choice: frames in the strip x state x mode and checked flag.
struct FrameRow {
    int frames;
    int mode;
    int checked;
    int state;
    ButtonFrame frame;
};

const FrameRow kFrames[] = {
    // Push: the state's own frame; the checked flag plays no part.
    {3, kButtonPush, 0, kButtonNormal, {false, 0}},
    {3, kButtonPush, 0, kButtonHover, {false, 1}},
    {3, kButtonPush, 0, kButtonPressed, {false, 2}},
    {3, kButtonPush, 1, kButtonPressed, {false, 2}},
    {2, kButtonPush, 0, kButtonHover, {false, 1}},
    {2, kButtonPush, 0, kButtonPressed, {false, 1}}, // two frames: pressed shows hover
    {1, kButtonPush, 0, kButtonHover, {false, 0}},   // one frame in every state
    {1, kButtonPush, 0, kButtonPressed, {false, 0}},
    // Toggle and latch: the checked strip while checked; pressed shows frame 0.
    {3, kButtonToggle, 1, kButtonNormal, {true, 0}},
    {3, kButtonToggle, 1, kButtonHover, {true, 1}},
    {3, kButtonToggle, 1, kButtonPressed, {true, 0}},
    {3, kButtonToggle, 0, kButtonHover, {false, 1}},
    {3, kButtonToggle, 0, kButtonPressed, {false, 0}},
    {2, kButtonToggle, 1, kButtonHover, {true, 1}},
    {2, kButtonToggle, 0, kButtonPressed, {false, 0}},
    {1, kButtonToggle, 1, kButtonHover, {true, 0}},
    {3, kButtonLatch, 1, kButtonPressed, {true, 0}},
    {3, kButtonLatch, 0, kButtonHover, {false, 1}},
    {2, kButtonLatch, 1, kButtonHover, {true, 1}},
    {1, kButtonLatch, 1, kButtonNormal, {true, 0}},
    // A strip said to have no frames is one frame.
    {0, kButtonPush, 0, kButtonHover, {false, 0}},
};

TEST(ButtonFrameChoice, Table)
{
    for (const FrameRow& r : kFrames) {
        SCOPED_TRACE(testing::Message() << r.frames << " frames, mode " << r.mode << ", checked " << r.checked
                                        << ", state " << r.state);
        EXPECT_EQ(ChooseButtonFrame(r.mode, r.state, r.checked, r.frames), r.frame);
    }
}

TEST_F(WidgetSetTest, AnImageButtonPaintsTheChosenFrame)
{
    const QColor normal(255, 0, 0), hover(0, 255, 0), pressed(0, 0, 255);
    const QColor cNormal(0, 255, 255), cHover(255, 0, 255), cPressed(255, 255, 0);
    const QString plain = strip(QStringLiteral("plain.png"), {normal, hover, pressed});
    const QString checkedStrip = strip(QStringLiteral("checked.png"), {cNormal, cHover, cPressed});
    const QString two = strip(QStringLiteral("two.png"), {normal, hover});

    CMyButton button;
    button.Create(&host, 1001);
    button.SetImages(plain, checkedStrip, QSize(40, 20), 3, 0xFFFFFFFF);
    EXPECT_EQ(button.GetFrameWidth(), 20);
    EXPECT_EQ(button.size(), QSize(40, 20));
    const QPoint mid(20, 10);
    struct Case {
        int mode, checked, state;
        QColor shown;
    };
    const Case cases[] = {
        {kButtonPush, 0, kButtonNormal, normal},     {kButtonPush, 0, kButtonHover, hover},
        {kButtonPush, 0, kButtonPressed, pressed},   {kButtonToggle, 1, kButtonHover, cHover},
        {kButtonToggle, 1, kButtonPressed, cNormal}, {kButtonLatch, 0, kButtonPressed, normal},
    };
    for (const Case& c : cases) {
        button.SetMode(c.mode);
        button.SetChecked(c.checked);
        button.SetState(c.state);
        EXPECT_EQ(QColor(pixel(&button, mid)), c.shown) << c.mode << " " << c.checked << " " << c.state;
    }

    // Two frames: pressed shows hover. The strip is stretched to the display size.
    button.SetImages(two, QString(), QSize(60, 30), 2, 0xFFFFFFFF);
    button.SetMode(kButtonPush);
    button.SetState(kButtonPressed);
    EXPECT_EQ(QColor(pixel(&button, QPoint(55, 25))), hover);

    // A picture that cannot be read draws nothing over the background.
    button.SetImages(tmp.filePath(QStringLiteral("missing.png")), QString(), QSize(30, 30), 3, 0xFF102030);
    EXPECT_EQ(pixel(&button, QPoint(15, 15)), 0xFF102030u);
}

TEST_F(WidgetSetTest, AnImageButtonWidensForItsText)
{
    CMyButton button;
    button.Create(&host, 1003);
    button.SetImages(g_sImagesDir + QStringLiteral("undownload.png"), QString(), QSize(40, 37), 2,
                     0xFFFFFFFF);
    button.move(30, 40);
    const QFont font = CreateLogFont(QStringLiteral("Arial"), 16, 400);
    const COLORREF textColour = RGB(0x46, 0x46, 0x46);
    button.SetText(QStringLiteral("Download"), &font, textColour);

    const int textWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("Download"));
    EXPECT_EQ(button.geometry(), QRect(30, 40, 40 + textWidth + 6, 37));
    EXPECT_EQ(button.font(), font);
    // The text is drawn right of the picture in its colour.
    const QImage shot = button.grab().toImage();
    bool textSeen = false;
    for (int x = 44; x < shot.width() && !textSeen; ++x)
        for (int y = 0; y < shot.height() && !textSeen; ++y)
            textSeen = QColor(shot.pixel(x, y)) == ColorFromRef(textColour);
    EXPECT_TRUE(textSeen);

    // Without a font the button keeps its own; the width follows the picture again.
    button.SetText(QStringLiteral("Go"), nullptr, textColour);
    EXPECT_EQ(button.width(), 40 + QFontMetrics(font).horizontalAdvance(QStringLiteral("Go")) + 6);
}

TEST_F(WidgetSetTest, AColourButtonPaintsTheStyleOfItsState)
{
    ColorButtonStyle styles[3];
    const COLORREF backs[3] = {RGB(255, 255, 255), RGB(220, 235, 250), RGB(0x18, 0x60, 0xC4)};
    for (int i = 0; i < 3; ++i) {
        styles[i].clrBk = backs[i];
        styles[i].clrText = i == 2 ? RGB(255, 255, 255) : RGB(0x18, 0x80, 0xC4);
        styles[i].nBorderWidth = 1;
        styles[i].clrBorder = RGB(0x18, 0x60, 0xC4);
    }
    styles[2].nBorderWidth = 3;
    styles[1].sText = QStringLiteral("Hover text");

    CColorButton button;
    button.Create(QStringLiteral("Window text"), QRect(10, 10, 120, 40), &host, 1011);
    button.SetStateStyles(styles);
    EXPECT_EQ(button.GetStyle(3).clrBk, backs[0]) << "slot 3 keeps the normal style";
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        button.SetState(state);
        const QImage shot = button.grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(0, 0)), ColorFromRef(styles[state].clrBorder));
        EXPECT_EQ(QColor(shot.pixel(styles[state].nBorderWidth, 20)), ColorFromRef(backs[state]));
        EXPECT_EQ(QColor(shot.pixel(2, 2)), ColorFromRef(state == 2 ? styles[2].clrBorder : backs[state]));
    }
    button.SetState(kButtonNormal);
    EXPECT_EQ(button.ShownText(), QStringLiteral("Window text"));
    button.SetState(kButtonHover);
    EXPECT_EQ(button.ShownText(), QStringLiteral("Hover text"));
    button.SetText(QStringLiteral("New"));
    button.SetState(kButtonNormal);
    EXPECT_EQ(button.ShownText(), QStringLiteral("New"));
    EXPECT_EQ(qor::GetDlgCtrlID(&button), 1011);
}

} // namespace
