// A group copied in one program is pasted in another through the real X clipboard (xcb under
// Xvfb), both ways.
#include "layer_fixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

class LayerClipboardTest : public LayerFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }
};

TEST_F(LayerClipboardTest, AGroupCopiedInOneProgramIsPastedInAnother)
{
    auto* layer = addLayer<CUIMotionLayer>();
    std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
    groups.push_back(makeGroup(1, 0, {{3, 4}}, "bow"));
    groups.push_back(makeGroup(2, 40, {{5, 0}}, "later"));
    layOut(layer, std::move(groups));

    // Copied here, pasted by the other program at its cell 1.
    layer->OnLButtonDown(1);
    ASSERT_TRUE(layer->CopySelectedGroup());
    QProcess paster;
    paster.start(QStringLiteral(LAYER_CLIPBOARD_PEER), {"paste", "1"});
    ASSERT_TRUE(paster.waitForStarted(20000));
    // This process's events keep going, so that it can serve the clipboard.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paster.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(QString::fromUtf8(paster.readLine()).trimmed(), "0 7 bow 1");

    // Copied by the other program, pasted here at cell 21.
    QProcess copier;
    copier.start(QStringLiteral(LAYER_CLIPBOARD_PEER), {"copy"});
    ASSERT_TRUE(copier.waitForStarted(20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return copier.canReadLine(); }, 30000));
    ASSERT_EQ(copier.readLine().trimmed(), QByteArray("ready"));
    // This process learns that it no longer owns the clipboard from an event of the server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer->PasteGroupAt(21); }, 20000));
    EXPECT_EQ((std::vector<Span>{{0, 7}, {20, 30}, {50, 55}}), spans(*layer));
    const CActionBlockGroupManager* pasted = layer->GetBlockDataManager()->GroupAt(1);
    EXPECT_EQ(pasted->name(), "wave");
    ASSERT_EQ(pasted->BlockCount(), 2);
    EXPECT_EQ(pasted->BlockAt(0)->runTime, 4);
    EXPECT_EQ(pasted->BlockAt(1)->runTime, 6);
    copier.closeWriteChannel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return copier.state() == QProcess::NotRunning; }, 30000));
}

} // namespace
