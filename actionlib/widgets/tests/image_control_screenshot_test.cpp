// Under Xvfb with the xcb platform: image controls as a person sees them (a web picture fitted
// into a wider control, a resource picture, the default picture) beside every picture of the
// library's set, written as build/screenshots/actionlib/image-controls.png. The pictures carry
// no language texts; the captions are file names.
#include "image_control_fixture.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace
{

using Screenshot = imagetest::ImageControlTest;

QWidget* cell(QWidget* parent, CIMGViewCtrl* ctrl, const QString& caption)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(ctrl, 0, Qt::AlignHCenter);
    auto* label = new QLabel(caption, box);
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label);
    return box;
}

TEST_F(Screenshot, ImageControlsAndThePictureSet)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";

    QWidget window;
    window.setWindowTitle(QStringLiteral("Image controls"));
    window.setStyleSheet(QStringLiteral("background: #FFFFFF; color: #464646;"));
    auto* column = new QVBoxLayout(&window);
    auto* top = new QHBoxLayout;
    auto* grid = new QGridLayout;
    column->addLayout(top);
    column->addLayout(grid);

    // Top row: the three kinds of picture in controls wider than the pictures.
    const QRgb band = 0xFFF2F7F8;
    auto* web = new CIMGViewCtrl;
    auto* resource = new CIMGViewCtrl;
    auto* fallback = new CIMGViewCtrl;
    for (CIMGViewCtrl* c : {web, resource, fallback}) {
        c->setFixedSize(260, 150);
        c->SetBackColor(band);
        c->LoadDefaultImage(g_sImagesDir + QStringLiteral("defaultacthead.png"));
    }
    QString folderAndResult = folder();
    ASSERT_TRUE(web->LoadImage(picture(101), &folderAndResult));
    ASSERT_TRUE(resource->LoadResourceImage(1203, QStringLiteral("PNG")));
    top->addWidget(cell(&window, web, QStringLiteral("web picture, fitted")));
    top->addWidget(cell(&window, resource, QStringLiteral("resource png/1203")));
    top->addWidget(cell(&window, fallback, QStringLiteral("default picture")));

    // Below: the picture set at its own size, strips with all their frames.
    const QStringList files = QDir(g_sImagesDir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    ASSERT_FALSE(files.isEmpty());
    int i = 0;
    for (const QString& file : files) {
        auto* c = new CIMGViewCtrl;
        QSize size = QImageReader(g_sImagesDir + file).size();
        if (size.width() > 200) size.scale(200, 100, Qt::KeepAspectRatio);
        c->setFixedSize(size.expandedTo(QSize(1, 1)));
        // White glyphs are made for the caption colour.
        const bool onCaption = file.startsWith(QLatin1String("min")) ||
                               file.startsWith(QLatin1String("max")) || file == QLatin1String("close.png") ||
                               file == QLatin1String("restore.png") ||
                               file == QLatin1String("Orvel2logo.png");
        c->SetBackColor(onCaption ? 0xFF1880C4 : 0xFFEEEEEE);
        EXPECT_TRUE(c->LoadImage(g_sImagesDir + file)) << file.toStdString();
        grid->addWidget(cell(&window, c, file), i / 9, i % 9);
        ++i;
    }

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitFetched(picture(101)));
    ASSERT_NE(web->GetImage(), nullptr);
    EXPECT_EQ(resource->GetImage()->size(), QSize(64, 48));
    EXPECT_EQ(fallback->GetImage(), nullptr);
    QTest::qWait(300);

    // Rendered from the window itself: other tests' windows on the same display may cover it.
    const QPixmap shot = window.grab();
    ASSERT_FALSE(shot.isNull());
    // The fetched picture fills the middle of its control, the bands beside it keep the
    // control's background.
    const QImage image = shot.toImage();
    const QPoint webOrigin = web->mapTo(&window, QPoint(0, 0));
    const QImage fetched(folder() + QStringLiteral("101.png"));
    EXPECT_EQ(image.pixel(webOrigin + web->rect().center()), fetched.pixel(fetched.rect().center()));
    EXPECT_EQ(image.pixel(webOrigin + QPoint(3, 75)), QColor::fromRgba(band).rgb());

    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/image-controls.png")));
    std::printf("screenshot: %s\n", qPrintable(dir + QStringLiteral("/image-controls.png")));
}

} // namespace
