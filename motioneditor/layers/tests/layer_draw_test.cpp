// Drawing a band into an image as the layer area's back buffer: the shaded columns, the group
// boxes in their colours with their names, and which groups are left out. Pictures of two bands
// with English and Chinese group names go to build/screenshots/motioneditor/.
#include "layer_fixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

const QRgb kShade = qRgb(240, 240, 240);
const QRgb kBackground = qRgb(254, 254, 254);
const QRgb kGrid = qRgb(128, 128, 128);
const QRgb kGroup = qRgb(213, 213, 213);
const QRgb kSelected = qRgb(213, 215, 251);

class LayerDrawTest : public LayerFixture
{
protected:
    // The band drawn on white, as the layer area paints it, the image as wide as the window.
    QImage drawn(ILayerUI& layer, int height = 20)
    {
        QImage image(manager.GetCWnd()->width(), height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        layer.Draw(&painter);
        return image;
    }
    // Pixels darker than the group colours inside a rectangle: the name's text.
    static int textPixels(const QImage& image, const QRect& r)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(image.pixel(x, y)) < 150;
        return n;
    }
};

TEST_F(LayerDrawTest, ShadesEveryFifthColumnAndDrawsTheVisibleGrid)
{
    manager.setWindowWidth(100);
    CUIMotionLayer* layer = addLayer<CUIMotionLayer>();
    EXPECT_EQ(layer->GetLastVisibleCell(), 11);
    const QImage image = drawn(*layer);

    // Column k spans x = 9k + 1 to 9k + 8 after its grid line at x = 9k.
    for (int column = 0; column <= 10; ++column) {
        const QRgb expected = column % 5 == 0 ? kShade : kBackground;
        EXPECT_EQ(image.pixel(9 * column + 4, 8), expected) << "column " << column;
        EXPECT_EQ(image.pixel(9 * column, 8), kGrid) << "line before column " << column;
    }
    // The bottom line runs along the band.
    EXPECT_EQ(image.pixel(40, 19), kGrid);
    EXPECT_EQ(image.pixel(13, 18), kBackground);
}

TEST_F(LayerDrawTest, SelectedAndOtherGroupsInTheirColoursWithTheirNames)
{
    manager.setWindowWidth(300);
    CUIMotionLayer* layer = addLayer<CUIMotionLayer>();
    std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
    groups.push_back(makeGroup(1, 0, {{12, 0}}, QStringLiteral("Wave")));
    groups.push_back(makeGroup(2, 14, {{12, 0}}, QStringLiteral("Bow")));
    groups.push_back(makeGroup(3, 27, {{5, 0}}));
    layOut(layer, std::move(groups));
    layer->SelectGroup(2);
    const QImage image = drawn(*layer);

    // Boxes from the group's start line to its end line; the top rows hold no text.
    EXPECT_EQ(image.pixel(2, 2), kGroup);
    EXPECT_EQ(image.pixel(14 * 9 + 2, 2), kSelected);
    EXPECT_EQ(image.pixel(27 * 9 + 2, 2), kGroup);
    // The frame is black.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(12 * 9, 8), qRgb(0, 0, 0));
    // Names are drawn inside their boxes; the unnamed group shows none.
    EXPECT_GT(textPixels(image, QRect(1, 1, 12 * 9 - 1, 18)), 10);
    EXPECT_GT(textPixels(image, QRect(14 * 9 + 1, 1, 12 * 9 - 1, 18)), 10);
    EXPECT_EQ(textPixels(image, QRect(27 * 9 + 1, 1, 5 * 9 - 1, 18)), 0);
}

TEST_F(LayerDrawTest, GroupsOutsideTheVisibleColumnsAreNotDrawn)
{
    manager.setWindowWidth(100);
    CUIMotionLayer* layer = addLayer<CUIMotionLayer>();
    layer->SetFirstVisibleCell(10);
    ASSERT_EQ(layer->GetLastVisibleCell(), 21);
    std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
    groups.push_back(makeGroup(1, 12, {{4, 0}}));
    layOut(layer, std::move(groups));
    const QImage without = drawn(*layer);
    EXPECT_EQ(without.pixel((12 - 10) * 9 + 2, 2), kGroup);

    auto* data = layer->GetBlockDataManager();
    data->AddGroup(makeGroup(2, 0, {{9, 0}}).release());  // ends before the first visible column
    data->AddGroup(makeGroup(3, 21, {{6, 0}}).release()); // starts at the last visible cell
    EXPECT_EQ(drawn(*layer), without);

    // A group reaching into the view from the left is drawn from the left edge.
    data->AddGroup(makeGroup(4, 5, {{6, 0}}).release());
    const QImage reaching = drawn(*layer);
    EXPECT_EQ(reaching.pixel(2, 2), kGroup);
    EXPECT_EQ(reaching.pixel(9, 8), qRgb(0, 0, 0)); // its end, one column into the view
    EXPECT_EQ(reaching.pixel(9 + 4, 8), kBackground);
}

TEST_F(LayerDrawTest, LongGroupIsCutAtTheLastVisibleCell)
{
    manager.setWindowWidth(100);
    CUIMotionLayer* layer = addLayer<CUIMotionLayer>();
    std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
    groups.push_back(makeGroup(1, 2, {{40, 0}}));
    layOut(layer, std::move(groups));
    const QImage image = drawn(*layer);
    EXPECT_EQ(image.pixel(2 * 9 + 2, 2), kGroup);
    EXPECT_EQ(image.pixel(10 * 9 + 2, 2), kGroup);
    EXPECT_EQ(image.pixel(11 * 9, 8), qRgb(0, 0, 0)); // its right edge at the last visible cell
}

// Two bands stacked as in the layer area, with the names a user typed.
void writeScreenshot(LayerDrawTest* test, FakeLayerManager& manager, CUIMotionLayer* motion,
                     CUIEyesLayer* eyes, const QStringList& names, const QString& file)
{
    auto set = [](ILayerUI* layer, std::vector<std::unique_ptr<CActionBlockGroupManager>> groups) {
        layer->GetBlockDataManager()->ClearAll();
        for (auto& g : groups)
            layer->GetBlockDataManager()->AddGroup(g.release());
    };
    std::vector<std::unique_ptr<CActionBlockGroupManager>> m;
    m.push_back(makeGroup(1, 0, {{10, 2}}, names[0]));
    m.push_back(makeGroup(2, 12, {{14, 4}}, names[1]));
    m.push_back(makeGroup(3, 34, {{9, 0}}, names[2]));
    set(motion, std::move(m));
    std::vector<std::unique_ptr<CActionBlockGroupManager>> e;
    e.push_back(makeGroup(1, 3, {{16, 0}}, names[3]));
    e.push_back(makeGroup(2, 25, {{20, 0}}, names[4]));
    set(eyes, std::move(e));
    motion->SelectGroup(2);

    QImage image(manager.GetCWnd()->width(), 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    motion->Draw(&painter);
    eyes->Draw(&painter);
    painter.end();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(MOTION_SCREENSHOT_DIR)));
    EXPECT_TRUE(image.save(QStringLiteral(MOTION_SCREENSHOT_DIR "/") + file));
}

TEST_F(LayerDrawTest, ScreenshotsInBothLanguages)
{
    manager.setWindowWidth(450);
    CUIMotionLayer* motion = addLayer<CUIMotionLayer>();
    CUIEyesLayer* eyes = addLayer<CUIEyesLayer>();
    eyes->SetPosition(0, 20);
    writeScreenshot(this, manager, motion, eyes,
                    {QStringLiteral("Wave"), QStringLiteral("Bow deeply"), QStringLiteral("name 0"),
                     QStringLiteral("Blink"), QStringLiteral("Glow blue")},
                    QStringLiteral("layer_bands_en.png"));
    writeScreenshot(this, manager, motion, eyes,
                    {QStringLiteral("挥手"), QStringLiteral("深鞠躬"), QStringLiteral("name 0"),
                     QStringLiteral("眨眼"), QStringLiteral("蓝光")},
                    QStringLiteral("layer_bands_zh.png"));
}

} // namespace
