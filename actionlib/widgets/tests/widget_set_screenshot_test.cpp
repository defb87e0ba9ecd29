// Under Xvfb with the xcb platform: the widget set as a person sees it, in English and in
// Chinese: a borderless dialog with its caption buttons, colour buttons in their three looks,
// image buttons from one-, two- and three-frame strips (one a checked toggle) and a transparent
// label over a colour panel. Written as build/screenshots/actionlib/widget-set-<language>.png.
#include "widget_set_fixture.h"

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/color_panel.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/my_color_dialog.h"
#include "actionlib/widgets/static_ex.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <vector>

namespace
{

// One language's wording. file goes into both the picture's name and the test's name, so it has to
// differ between languages and keep to letters, digits and underscores.
struct Texts {
    const char* file;
    QString title, colourRow, imageRow, panelRow;
    QString looks[3];
    QString selectAll, download, praise, label, more;
};

// COLORREF keeps red in the low byte, so this blue is the number 0x00C48018. The image buttons
// take a QRgb instead, where the same blue reads 0xFF1880C4; the two forms must not be swapped.
const COLORREF kBlue = RGB(0x18, 0x80, 0xC4);
const COLORREF kText = RGB(0x46, 0x46, 0x46);

// The library's showcase dialog: built on the borderless dialog, with every control made in its
// initialisation.
class ShowcaseDialog : public CMyColorDialog
{
public:
    // Only copies the texts; the controls are made in OnInitDialog.
    explicit ShowcaseDialog(const Texts& t) : m_t(t) {}

    BOOL OnInitDialog() override
    {
        CMyColorDialog::OnInitDialog();
        GetMinimizeButton()->show();
        GetMaximizeButton()->show();
        // The fonts come before the first control because label() and the button styles copy them.
        // 16 and 20 are cell heights, so the pixel size ends at or below them.
        m_font = CreateLogFont(QStringLiteral("Arial"), 16, 400);
        m_titleFont = CreateLogFont(QStringLiteral("Arial"), 20, 700);

        label(m_t.title, QRect(16, 14, 400, 26), RGB(255, 255, 255), m_titleFont);
        label(m_t.colourRow, QRect(20, 70, 580, 20), kText, m_font);
        // Indexed by button state. The loop sets what the looks share, and the lines after it give
        // each its own colours.
        ColorButtonStyle looks[3];
        for (ColorButtonStyle& s : looks) {
            s.font = m_font;
            s.nBorderWidth = 1;
            s.clrBorder = kBlue;
        }
        looks[0].clrBk = kBlue;
        looks[0].clrText = RGB(255, 255, 255);
        looks[1].clrBk = RGB(0x3A, 0x9A, 0xD9);
        looks[1].clrText = RGB(255, 255, 255);
        looks[2].clrBk = RGB(255, 255, 255);
        looks[2].clrText = kBlue;
        for (int state = 0; state < 3; ++state) {
            // The buttons start at x 20, 210 and 400, which leaves 10 pixels between them. Each
            // gets all three looks and is then held in one state, so the row shows every look
            // without a mouse.
            auto* b = new CColorButton(this);
            b->Create(m_t.looks[state], QRect(20 + state * 190, 96, 180, 40), this, 1030 + state);
            b->SetStateStyles(looks);
            b->SetState(state);
        }

        label(m_t.imageRow, QRect(20, 156, 580, 20), kText, m_font);
        // One frame: a check box, checked.
        auto* check = image(QStringLiteral("uncheck.png"), QStringLiteral("check.png"), QSize(30, 30), 1,
                            1040, QPoint(20, 190), 0xFFFFFFFF);
        // The checked flag is what brings up check.png; the test below compares a pixel of this
        // button with that file.
        check->SetMode(kButtonToggle);
        check->SetChecked(TRUE);
        check->SetText(m_t.selectAll, &m_font, kText);
        // Two frames: the download button resting, the praise button hovered and pressed.
        image(QStringLiteral("undownload.png"), QString(), QSize(40, 37), 2, 1041, QPoint(150, 186),
              0xFFFFFFFF)
            ->SetText(m_t.download, &m_font, kText);
        auto* praise = image(QStringLiteral("unparise.png"), QString(), QSize(40, 37), 2, 1042,
                             QPoint(300, 186), 0xFFFFFFFF);
        // Set by hand, since no mouse event reaches the dialog on purpose here.
        praise->SetState(kButtonHover);
        praise->SetText(m_t.praise, &m_font, kText);
        image(QStringLiteral("pageleft.png"), QString(), QSize(39, 70), 2, 1043, QPoint(440, 170),
              0xFFEEEEEE);
        image(QStringLiteral("pageright.png"), QString(), QSize(39, 70), 2, 1044, QPoint(484, 170),
              0xFFEEEEEE)
            ->SetState(kButtonPressed);
        // Three frames on the caption colour: normal, hover and pressed.
        for (int state = 0; state < 3; ++state)
            image(QStringLiteral("close.png"), QString(), QSize(25, 25), 3, 1045 + state,
                  QPoint(540 + state * 30, 192), 0xFF1880C4)
                ->SetState(state);

        label(m_t.panelRow, QRect(20, 254, 580, 20), kText, m_font);
        // The constructor is given only the colour, so the parent is set separately; through it
        // the dialog deletes the panel.
        auto* panel = new CColorPanel(RGB(0xE6, 0xF0, 0xF8));
        panel->setParent(this);
        panel->Create(QRect(20, 280, 620, 70), this, 1050);
        // A child of the panel, so its rectangle counts from the panel's corner: (16, 10) here is
        // (36, 290) in the dialog.
        auto* over = new CStaticEx(panel);
        over->setFont(m_titleFont);
        over->SetTextColor(kBlue);
        over->Create(m_t.label, QRect(16, 10, 420, 50), panel, 1051, Qt::AlignLeft | Qt::AlignVCenter);
        auto* more = new CColorButton(panel);
        // All three looks are equal, so the link does not change under the mouse, and its
        // background is the panel's own colour so that it blends in.
        ColorButtonStyle link[3];
        for (ColorButtonStyle& s : link) {
            s.font = m_font;
            s.font.setUnderline(true);
            s.clrBk = RGB(0xE6, 0xF0, 0xF8);
            s.clrText = kBlue;
        }
        more->Create(m_t.more, QRect(500, 15, 100, 40), panel, 1052);
        more->SetStateStyles(link);

        // The test's expected close button position is worked out from this width of 660.
        resize(660, 370);
        return TRUE;
    }

private:
    // All labels share the id 1020, so a label cannot be told from another by its id.
    void label(const QString& text, const QRect& rect, COLORREF colour, const QFont& font)
    {
        auto* l = new CStaticEx(this);
        l->setFont(font);
        l->SetTextColor(colour);
        l->Create(text, rect, this, 1020);
    }
    // Returns the button so that the caller can chain its state or text. Create takes no position,
    // hence the separate move.
    CMyButton* image(const QString& picture, const QString& checked, QSize size, int frames, UINT id,
                     QPoint at, QRgb back)
    {
        auto* b = new CMyButton(this);
        b->Create(this, id);
        // An absent checked picture must stay an empty string: with the folder put before it, it
        // would become the path of the folder itself.
        b->SetImages(g_sImagesDir + picture, checked.isEmpty() ? QString() : g_sImagesDir + checked, size,
                     frames, back);
        b->move(at);
        return b;
    }

    Texts m_t;
    QFont m_font;
    QFont m_titleFont;
};

// Filled by position, so the values must follow the order of the fields in Texts.
const Texts kEnglish = {"en",
                        QStringLiteral("Widget set"),
                        QStringLiteral("Colour buttons in their three looks"),
                        QStringLiteral("Image buttons from 1-, 2- and 3-frame strips"),
                        QStringLiteral("A transparent label over a colour panel"),
                        {QStringLiteral("Normal"), QStringLiteral("Hover"), QStringLiteral("Pressed")},
                        QStringLiteral("Select all"),
                        QStringLiteral("Download"),
                        QStringLiteral("Praise"),
                        QStringLiteral("Transparent label"),
                        QStringLiteral("More")};
// The literals are not ASCII, so the compiler has to read this source as UTF-8.
const Texts kChinese = {"zh",
                        QStringLiteral("控件集"),
                        QStringLiteral("彩色按钮的三种外观"),
                        QStringLiteral("一帧、两帧和三帧图片条的图片按钮"),
                        QStringLiteral("彩色面板上的透明标签"),
                        {QStringLiteral("普通"), QStringLiteral("悬停"), QStringLiteral("按下")},
                        QStringLiteral("全选"),
                        QStringLiteral("下载"),
                        QStringLiteral("点赞"),
                        QStringLiteral("透明标签"),
                        QStringLiteral("更多")};

// Built on TestWithParam and not on WidgetSetTest, so no host window is shown beside the dialog.
class Screenshot : public ::testing::TestWithParam<Texts>
{
};

// Runs once per language: shows the dialog, checks one position and two pixels, then saves the
// picture. A failed pixel check does not stop the saving, so the picture is there to look at.
TEST_P(Screenshot, WidgetSet)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    const Texts& t = GetParam();
    ShowcaseDialog dialog(t);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The x comes to 628: the 25 pixel button ends 7 pixels short of the right edge, 2 for the
    // border and 5 for the gap.
    EXPECT_EQ(dialog.GetCloseButton()->geometry(), QRect(660 - 2 - 5 - 25, 5, 25, 25));
    // Keeps the event loop running, so that outstanding paints are done before the grab.
    QTest::qWait(200);

    // Rendered from the window itself: other tests' windows on the same display may cover it.
    const QPixmap shot = dialog.grab();
    ASSERT_FALSE(shot.isNull());
    // Pixels are read at widget coordinates, which holds only at a display scale of 1. The first
    // point, (446, 292), is (410, 2) inside the label, near its right end and clear of the
    // left-aligned text.
    const QImage image = shot.toImage();
    // The label lets the panel's colour through around its text.
    EXPECT_EQ(QColor(image.pixel(20 + 16 + 410, 280 + 12)), QColor(0xE6, 0xF0, 0xF8));
    // The checked toggle shows its checked picture (not the unchecked one).
    const QImage checked(g_sImagesDir + QStringLiteral("check.png"));
    // (35, 205) in the dialog is (15, 15) in the button, so this expects the picture unscaled at
    // the button's corner. The comparison covers alpha too.
    EXPECT_EQ(image.pixel(20 + 15, 190 + 15), checked.pixel(15, 15));

    // The macro must expand to a string literal, as QStringLiteral accepts nothing else. The
    // result of mkpath is not looked at: a missing folder shows up as a failed save.
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/widget-set-%1.png").arg(QLatin1String(t.file));
    ASSERT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", qPrintable(path));
}

// The last argument names the runs by language, giving Languages/Screenshot.WidgetSet/en and the
// same with zh, instead of by index.
INSTANTIATE_TEST_SUITE_P(Languages, Screenshot, ::testing::Values(kEnglish, kChinese),
                         [](const ::testing::TestParamInfo<Texts>& info) {
                             return std::string(info.param.file);
                         });

} // namespace
