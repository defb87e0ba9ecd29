// Pictures of the 3D view and its panel, as the main window docks them side by side, standing
// and with the right arm raised, in English and Chinese: build/screenshots/robot3dview/.
#include "view_fixture.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>

using namespace view3dtest;

namespace
{

class View3dScreenshots : public ViewTest, public ::testing::WithParamInterface<int>
{
protected:
    // The window as the user sees it: the widgets, with the renderer's picture where its window
    // is (a grab of the widgets cannot see into the renderer's own window).
    QImage picture()
    {
        QImage image = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPainter painter(&image);
        painter.drawImage(view->GetCWnd()->mapTo(&host, QPoint(0, 0)), viewport());
        return image;
    }
    void save(const QImage& image, const QString& name)
    {
        const QString dir = QStringLiteral(ROBOT3DVIEW_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name)) << name.toStdString();
    }
    // Pixels in rect that are not the clear colour.
    static int drawn(const QImage& image, const QRect& rect)
    {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (QColor(image.pixel(x, y)) != QColor(180, 180, 180)) ++n;
        return n;
    }
};

TEST_P(View3dScreenshots, StandingAndArmRaised)
{
    const bool chinese = GetParam() == qor::kLanguageChinese;
    folder.useLanguage(GetParam());
    create(QSize(400, 300), false);
    QWidget* panelWindow = view->GetControlPanelWnd();
    ASSERT_NE(panelWindow, nullptr);
    panelWindow->setParent(&host);
    panelWindow->move(404, 0);
    panelWindow->show();
    host.resize(404 + panelWindow->width(), 300);
    showHost();
    waitLoaded();
    ASSERT_TRUE(QTest::qWaitFor([] { return fbxrender::Scene()->width() == 400; }, 20000));
    auto* readAll = qobject_cast<QPushButton*>(qor::GetDlgItem(panelWindow, Panel::IDC_READ_ALL));
    ASSERT_NE(readAll, nullptr);
    EXPECT_EQ(readAll->text(), chinese ? QStringLiteral("读取全部") : QStringLiteral("Read all"));
    const QString suffix = chinese ? QStringLiteral("-chs.png") : QStringLiteral("-eng.png");

    const QImage standing = picture();
    save(standing, QStringLiteral("view-standing") + suffix);

    // The right arm raised, and the elbow selected in the panel as a read-back would.
    const auto raised = armRaisedPairs();
    const QByteArray frame = pose(raised);
    view->SetMotorAngles(frame.constData(), int(frame.size()), 0);
    view->SetMotorAngle(4, 160);
    ASSERT_TRUE(waitForNodes(raised));
    const QImage armRaised = picture();
    save(armRaised, QStringLiteral("view-arm-raised") + suffix);

    // Above the robot's right shoulder (the viewer's left) there is an arm only when raised.
    const QRect aboveShoulder(60, 40, 90, 70);
    EXPECT_EQ(drawn(standing, aboveShoulder), 0);
    EXPECT_GT(drawn(armRaised, aboveShoulder), 300);
}

INSTANTIATE_TEST_SUITE_P(Languages, View3dScreenshots,
                         ::testing::Values(qor::kLanguageEnglish, qor::kLanguageChinese),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == qor::kLanguageChinese ? std::string("Chinese")
                                                                        : std::string("English");
                         });

} // namespace
