// The layer area as a user sees it, in a real window under Xvfb: all five layers with groups, a
// selected group, the cursor at cell 12, clicked and dropped on the way a user would. Pictures in
// both languages (the group names a user typed) go to
// build/screenshots/motioneditor/.
#include "layer_area_fixture.h"

#include "uibase/language.h"

#include <QDir>
#include <QTest>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

class LayerAreaScreenshotTest : public LayerAreaTest
{
protected:
    void shoot(const QStringList& names, const QString& file)
    {
        parent.resize(900, 130);
        window()->setGeometry(0, 0, 900, 130);
        load(imageBytes({{0, rulerBytes(50, 300)},
                         {1, groupListBytes({groupBytes(1, 0, 12, names[0]), groupBytes(2, 14, 18, names[1]),
                                             groupBytes(3, 40, 9)})},
                         {2, groupListBytes({groupBytes(1, 3, 16, names[2])})},
                         {3, groupListBytes({groupBytes(1, 20, 30, names[3])})},
                         {4, groupListBytes({groupBytes(1, 0, 60, names[4])})}}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // A click on the second motion group selects it and moves the cursor to cell 20.
        QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(1 + 19 * 9 + 4, 30));
        // An eyes template dropped at cell 60.
        const QByteArray bbc = groupBytes(9, 0, 14);
        QPoint at = window()->mapToGlobal(QPoint(1 + 59 * 9 + 4, 50));
        manager->DropFile(bbc.constData(), int(bbc.size()), &at, QStringLiteral("eye/") + names[5] + ".bbc");
        ASSERT_EQ(groupsOf(2)->GroupCount(), 2);
        ASSERT_EQ(manager->GetCurrentCell(), 20);

        const QImage image = window()->grab().toImage();
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(MOTION_SCREENSHOT_DIR)));
        EXPECT_TRUE(image.save(QStringLiteral(MOTION_SCREENSHOT_DIR "/") + file));
    }
};

TEST_F(LayerAreaScreenshotTest, English)
{
    shoot({QStringLiteral("Wave"), QStringLiteral("Bow deeply"), QStringLiteral("Blink"),
           QStringLiteral("Glow blue"), QStringLiteral("Birthday song"), QStringLiteral("wink")},
          QStringLiteral("layer_area_en.png"));
}

TEST_F(LayerAreaScreenshotTest, Chinese)
{
    folder.useLanguage(qor::kLanguageChinese);
    shoot({QStringLiteral("挥手"), QStringLiteral("深鞠躬"), QStringLiteral("眨眼"), QStringLiteral("蓝光"),
           QStringLiteral("生日歌"), QStringLiteral("眨一只眼")},
          QStringLiteral("layer_area_zh.png"));
}

} // namespace
