// Shared pieces of the widget set's tests: a shown top-level window to put widgets in and move
// the mouse over, and picture strips whose frames are plain colours, written for a test.
#pragma once

#include "actionlib/widgets/widget_globals.h"
#include "common/testing/recording_message_target.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace widgettest
{

// Delivers what the widgets posted to windows of this thread so far.
inline void deliverPosts()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class WidgetSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.setGeometry(100, 100, 400, 300);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_TRUE(tmp.isValid());
        // Start with the cursor away from every widget.
        QTest::mouseMove(&host, QPoint(395, 295));
    }

    // A strip of frames w x h side by side, one plain colour each; its path.
    QString strip(const QString& name, const std::vector<QColor>& frames, int w = 20, int h = 10) const
    {
        QImage image(w * int(frames.size()), h, QImage::Format_ARGB32);
        QPainter p(&image);
        for (size_t i = 0; i < frames.size(); ++i)
            p.fillRect(QRect(int(i) * w, 0, w, h), frames[i]);
        p.end();
        const QString path = tmp.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // The colour of a widget's pixel as it paints itself.
    static QRgb pixel(QWidget* w, QPoint at) { return w->grab().toImage().pixel(at); }

    QWidget host;
    QTemporaryDir tmp;
};

} // namespace widgettest
