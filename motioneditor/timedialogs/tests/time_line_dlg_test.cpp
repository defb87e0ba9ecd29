// The exported time ruler in a test host window: the first label from the scroll offset, the
// marker before and after clicks, clicks outside the ruler rectangle, the range and the width it
// gives the ruler, and the colours of the back buffer.
#include "common/testing/program_folder.h"
#include "motioneditor/timedialogs/time_line_dlg.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <QTextItem>

#include <gmock/gmock.h>

#include <vector>

namespace
{

// Records the texts and lines a painter draws, in device coordinates.
class DrawingRecorder : public QPaintDevice
{
public:
    struct Text {
        QPointF at; // the baseline's left end
        QString text;
    };
    DrawingRecorder(int width, int height) : m_width(width), m_height(height) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<Text>& texts() const { return m_engine.texts; }
    const std::vector<QLineF>& lines() const { return m_engine.lines; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            texts.push_back({p, item.text()});
        }
        void drawLines(const QLineF* l, int count) override { lines.insert(lines.end(), l, l + count); }
        Type type() const override { return User; }
        std::vector<Text> texts;
        std::vector<QLineF> lines;
    };
    int m_width, m_height;
    mutable Engine m_engine;
};

// The ruler as the host sees it, with its drawing reachable by the test.
class TestRuler : public CQORTimeLineDlg
{
public:
    using CQORTimeLineDlg::CQORTimeLineDlg;
    using CQORTimeLineDlg::OnDraw;
};

class TimeLineTest : public qor::testing::UiTest
{
protected:
    static constexpr QRgb kHostBackground = 0xff203080;

    void SetUp() override
    {
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(kHostBackground));
        host.setPalette(palette);
        host.resize(640, 120);
        ruler = new TestRuler(&host);
        ASSERT_TRUE(ruler->Create());
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    int time()
    {
        int t = -1;
        ruler->GetCurrentTimePoint(t);
        return t;
    }
    // The ruler painted, as the host's window shows it.
    QImage painted() { return ruler->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // What one paint draws, recorded.
    std::unique_ptr<DrawingRecorder> recorded()
    {
        auto recorder = std::make_unique<DrawingRecorder>(ruler->width(), ruler->height());
        QPainter painter(recorder.get());
        ruler->OnDraw(&painter);
        return recorder;
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(ruler, button, {}, at);
    }
    // The x of the marker line in a painted ruler: the dark column through y 35 to 50, below the labels.
    static std::vector<int> markerColumns(const QImage& image)
    {
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x) {
            bool line = true;
            for (int y = 36; y < 50; ++y)
                line = line && qGray(image.pixel(x, y)) < 100;
            if (line) columns.push_back(x);
        }
        return columns;
    }

    QWidget host;
    TestRuler* ruler = nullptr;
};

TEST_F(TimeLineTest, IsAChildOfItsHostSizedByItsTemplate)
{
    EXPECT_EQ(ruler->parentWidget(), &host);
    EXPECT_FALSE(ruler->isWindow());
    EXPECT_TRUE(ruler->isVisible());
    EXPECT_EQ(ruler->size(), QSize(480, 58)); // 320 x 36 dialog units
    int range = 0;
    ruler->GetTimeLineRange(range);
    EXPECT_EQ(range, 3000);
}

TEST_F(TimeLineTest, BeforeAnyClickTheMarkerStandsAt200AndGivesTheFirstLabelPlus100)
{
    EXPECT_EQ(time(), 100); // marker x 200, nothing painted yet
    ruler->SetHScrollOffset(40);
    EXPECT_EQ(time(), 100); // the offset counts from the next paint on
    const QImage image = painted();
    EXPECT_THAT(markerColumns(image), ::testing::ElementsAre(200));
    EXPECT_EQ(time(), 140);
}

struct FirstLabel {
    int offset;
    int first;
};

TEST_F(TimeLineTest, TheFirstLabelIsTheFirstMultipleOf20FromTheScrollOffset)
{
    const FirstLabel cases[] = {{0, 0}, {5, 20}, {20, 20}, {21, 40}, {40, 40}, {-5, 0}, {-25, -20}};
    for (const FirstLabel& c : cases) {
        SCOPED_TRACE(c.offset);
        ruler->SetHScrollOffset(c.offset);
        const auto drawing = recorded();
        const auto& texts = drawing->texts();
        // Labels every 40 pixels, 20 units apart, for i = 0 to width / 20, then the marker's time.
        const int labels = ruler->width() / 20 + 1;
        ASSERT_EQ(int(texts.size()), labels + 1);
        for (int i = 0; i < labels; ++i) {
            EXPECT_EQ(texts[i].text, QString::number(c.first + 20 * i)) << i;
            EXPECT_EQ(texts[i].at.x(), 40 * i) << i;
            EXPECT_GT(texts[i].at.y(), 20) << i;
        }
        EXPECT_EQ(texts.back().text, QString::number(100 + c.first));
        EXPECT_EQ(texts.back().at.x(), 203);
        EXPECT_LT(texts.back().at.y(), 15);
        EXPECT_EQ(time(), 100 + c.first);
        ASSERT_EQ(drawing->lines().size(), 1u);
        EXPECT_EQ(drawing->lines()[0].x1(), 200);
        EXPECT_EQ(drawing->lines()[0].x2(), 200);
    }
}

TEST_F(TimeLineTest, AClickMovesTheMarkerAndItsTimeFollowsTheFirstLabel)
{
    ruler->SetHScrollOffset(40);
    painted();
    click({100, 10});
    EXPECT_EQ(time(), 50); // the click's x alone until the ruler paints
    const QImage image = painted();
    EXPECT_THAT(markerColumns(image), ::testing::ElementsAre(100));
    EXPECT_EQ(time(), 90); // 40 + 100 / 2
    EXPECT_EQ(recorded()->texts().back().text, "90");
    EXPECT_EQ(recorded()->texts().back().at.x(), 103);
}

TEST_F(TimeLineTest, ASecondClickAtTheSameXMovesOnlyTheLabel)
{
    ruler->SetHScrollOffset(40);
    click({100, 10});
    painted();
    ASSERT_EQ(time(), 90);
    click({100, 40});
    EXPECT_EQ(time(), 90); // the marker keeps the time of the last paint
    EXPECT_THAT(markerColumns(painted()), ::testing::ElementsAre(100));
    EXPECT_EQ(time(), 90);
    click({101, 40});
    EXPECT_EQ(time(), 50); // a new x: the marker goes there
}

struct Click {
    int range; // 0: the start range
    QPoint at;
    bool counts;
};

TEST_F(TimeLineTest, OnlyLeftClicksInsideTheRulerRectangleCount)
{
    const Click cases[] = {
        {100, {219, 10}, true}, // 2 x 100 + 20 pixels wide
        {100, {220, 10}, false},
        {0, {470, 57}, true},
        {0, {0, 1}, true}, // QTest takes (0, 0) for the centre
    };
    for (const Click& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " " << c.at.x() << "," << c.at.y());
        ruler->SetTimeLineRange(c.range ? c.range : 3000);
        ruler->SetHScrollOffset(0);
        click({10, 5}); // a known marker first
        painted();
        ASSERT_EQ(time(), 5);
        click(c.at);
        EXPECT_EQ(time(), c.counts ? c.at.x() / 2 : 5);
    }
}

TEST_F(TimeLineTest, ClicksBelowTheHeightItWasCreatedWithAndRightClicksChangeNothing)
{
    ruler->resize(480, 100); // the ruler rectangle keeps the client height of its creation
    click({50, 80});
    EXPECT_EQ(time(), 100);
    click({50, 30}, Qt::RightButton);
    EXPECT_EQ(time(), 100);
    click({50, 30});
    EXPECT_EQ(time(), 25);
}

TEST_F(TimeLineTest, ARangeOf100MakesTheRuler220PixelsWide)
{
    ruler->SetTimeLineRange(100);
    int range = 0;
    ruler->GetTimeLineRange(range);
    EXPECT_EQ(range, 100);
    const QImage image = painted();
    EXPECT_EQ(image.pixel(219, 50), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(220, 50), kHostBackground); // the rest shows the window behind
    EXPECT_EQ(image.pixel(479, 50), kHostBackground);
}

TEST_F(TimeLineTest, PaintsWhiteWhenEnabledAndGreyWhenDisabled)
{
    // The start range (3000) is wider than the window: the buffer is the window's width.
    EXPECT_EQ(painted().pixel(470, 50), qRgb(255, 255, 255));
    ruler->setEnabled(false);
    EXPECT_EQ(painted().pixel(470, 50), qRgb(169, 169, 169));
    EXPECT_EQ(painted().pixel(5, 50), qRgb(169, 169, 169));
}

TEST_F(TimeLineTest, SetCurrentTimePointMovesNothing)
{
    ruler->SetCurrentTimePoint(500);
    EXPECT_EQ(time(), 100);
    EXPECT_THAT(markerColumns(painted()), ::testing::ElementsAre(200));
    EXPECT_EQ(time(), 100);
}

} // namespace
