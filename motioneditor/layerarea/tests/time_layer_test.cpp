// The time ruler: its record of the time scale, and the ruler as the layer area paints it (cells,
// labels every fifth cell, the current-cell marker and the cursor line over the bands below).
#include "layer_area_fixture.h"

#include <QImage>

#include <cmath>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kLightRed = qRgb(255, 153, 153);

// A pixel of a label: grey to black, not a marker colour.
bool isText(QRgb p)
{
    return qRed(p) < 160 && std::abs(qRed(p) - qGreen(p)) < 24 && std::abs(qGreen(p) - qBlue(p)) < 24;
}

// The horizontal centres of the labels: runs of columns with text in the rows above the ticks,
// digits less than five columns apart belonging to one label.
std::vector<double> labelCentres(const QImage& image)
{
    std::vector<double> centres;
    int runStart = -1;
    int runEnd = -1;
    for (int x = 0; x < image.width(); ++x) {
        bool text = false;
        for (int y = 0; y <= 15 && !text; ++y)
            text = isText(image.pixel(x, y));
        if (!text) continue;
        if (runStart >= 0 && x - runEnd > 4) {
            centres.push_back((runStart + runEnd) / 2.0);
            runStart = -1;
        }
        if (runStart < 0) runStart = x;
        runEnd = x;
    }
    if (runStart >= 0) centres.push_back((runStart + runEnd) / 2.0);
    return centres;
}

} // namespace

class TimeRulerTest : public LayerAreaTest
{
protected:
    TimeRulerTest()
    {
        manager->AddLayer(0);
        manager->AddLayer(1);
    }
    // The layer area as its paint leaves it.
    QImage painted() { return window()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(TimeRulerTest, RecordsTheManagersTimeScaleAndLength)
{
    ILayerUI* layer = manager->GetLayerByType(0);
    EXPECT_EQ(layer->GetType(), 0);
    EXPECT_EQ(layer->GetName(), QString());
    EXPECT_EQ(layer->GetBlockDataManager(), nullptr);
    EXPECT_EQ(layer->GetOptionHandler(), nullptr);
    manager->SetMsPerCell(120);
    manager->SetCellCount(777);
    char* data = nullptr;
    int len = 0;
    ASSERT_TRUE(layer->GetData(&data, &len));
    EXPECT_EQ(QByteArray(data, len).toHex(), rulerBytes(120, 777).toHex());
    delete[] data;
    EXPECT_FALSE(layer->GetData(nullptr, &len));

    const QByteArray legacy = QByteArray::fromHex("e8030000"); // 1000 ms in all
    EXPECT_TRUE(layer->SetData(legacy.constData(), 4));
    EXPECT_EQ(manager->GetMsPerCell(), 20);
    EXPECT_EQ(manager->GetCellCount(), 50);
    for (int length : {1, 3, 5, 7}) {
        const QByteArray part = rulerBytes(90, 90).left(length);
        EXPECT_FALSE(layer->SetData(part.constData(), length)) << length;
    }
    EXPECT_FALSE(layer->SetData(nullptr, 8));
    EXPECT_EQ(manager->GetMsPerCell(), 20);
    EXPECT_EQ(manager->GetCellCount(), 50);
}

TEST_F(TimeRulerTest, ReportsTheCommonPlaceWhateverItIsGiven)
{
    ILayerUI* layer = manager->GetLayerByType(0);
    layer->SetPosition(30, 40);
    int x = -1, y = -1;
    layer->GetPosition(&x, &y);
    EXPECT_EQ(QPoint(x, y), QPoint(0, 0));
    EXPECT_EQ(layer->GetHeight(), 20);
}

TEST_F(TimeRulerTest, FirstFiftyCellsWithLabelsAndTheMarkerOverTheFirstCell)
{
    ASSERT_EQ(window()->width(), 450);
    const QImage image = painted();

    // The base line runs under every cell drawn: cells 0 to 50 reach past the 450 pixels.
    for (int x = 0; x < 450; ++x)
        ASSERT_EQ(image.pixel(x, 19), kBlack) << "x " << x;
    // A tick at the left of every cell, nothing between ticks below the labels.
    for (int cell = 1; cell < 50; ++cell) {
        EXPECT_EQ(image.pixel(9 * cell, 17), kBlack) << "cell " << cell;
        EXPECT_EQ(image.pixel(9 * cell + 4, 17), kWhite) << "cell " << cell;
    }
    // Labels 5, 10, ..., 50 centred over cells 4, 9, ..., 49.
    const std::vector<double> centres = labelCentres(image);
    ASSERT_EQ(centres.size(), 10u);
    for (size_t k = 0; k < centres.size(); ++k) {
        const int cell = 5 * int(k + 1) - 1;
        EXPECT_NEAR(centres[k], 9 * cell + 4, cell == 49 ? 2.5 : 1.5) << "label " << 5 * (k + 1);
    }
    // The marker over cell 0 (current cell 1), its line across the motion band below.
    EXPECT_EQ(manager->GetCurrentCell(), 1);
    EXPECT_EQ(image.pixel(9, 8), kRed);
    EXPECT_EQ(image.pixel(0, 0), kRed);
    EXPECT_EQ(image.pixel(2, 8), kLightRed);
    EXPECT_EQ(image.pixel(7, 12), kLightRed);
    for (int y = 21; y < 100; y += 6)
        EXPECT_EQ(image.pixel(4, y), kRed) << "y " << y;
    EXPECT_NE(image.pixel(13, 30), kRed);
}

TEST_F(TimeRulerTest, TheMarkerFollowsTheCurrentCell)
{
    ruler()->SetCurrentCell(7);
    const QImage image = painted();
    EXPECT_EQ(image.pixel(6 * 9 + 2, 8), kLightRed);
    EXPECT_EQ(image.pixel(6 * 9 + 4, 60), kRed);
    EXPECT_EQ(image.pixel(2, 8), kWhite);
    EXPECT_NE(image.pixel(4, 60), kRed);
}

TEST_F(TimeRulerTest, ScrolledToTheEndDrawsTheLastCellsAndClosesWithATick)
{
    manager->ScrollToCell(296);
    const QImage image = painted();
    // Cells 296 to 300: five cells, the last one without a label.
    for (int x = 0; x < 45; ++x)
        ASSERT_EQ(image.pixel(x, 19), kBlack) << "x " << x;
    for (int x = 45; x < 450; x += 3)
        ASSERT_EQ(image.pixel(x, 19), kWhite) << "x " << x;
    EXPECT_EQ(image.pixel(36, 17), kBlack); // the tick of cell 300
    const std::vector<double> centres = labelCentres(image);
    ASSERT_EQ(centres.size(), 1u); // 300, over cell 299
    EXPECT_NEAR(centres[0], 3 * 9 + 4, 1.5);
    // The current cell (1) is scrolled out of sight: no marker.
    for (int x = 0; x < 450; x += 2)
        ASSERT_NE(image.pixel(x, 10), kRed) << "x " << x;
}

TEST_F(TimeRulerTest, NothingIsDrawnFromANegativeFirstCell)
{
    manager->ScrollToCell(-3);
    const QImage image = painted();
    for (int x = 0; x < 450; x += 2)
        ASSERT_EQ(image.pixel(x, 19), kWhite) << "x " << x;
}
