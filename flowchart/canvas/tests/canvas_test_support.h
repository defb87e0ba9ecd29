// A chart canvas over a model with the real embedded windows, shown under test, and a few helpers
// that act on it as a user would.
#pragma once

#include "common/testing/program_folder.h"
#include "flowchart/canvas/chart_canvas.h"
#include "flowchart/chartmodel/dialog_block_windows.h"
#include "flowchart/chartmodel/tests/chart_test_support.h"

#include <QApplication>
#include <QTest>

namespace qor::flow::testing
{

class CanvasTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        canvas.resize(800, 600);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    }

    // A box of the active page at a page point.
    int32_t addAt(std::unique_ptr<records::CBaseBlock> box, int x, int y)
    {
        box->x = x;
        box->y = y;
        return model.addBox(std::move(box));
    }
    QPoint toView(QPointF scenePoint) const { return canvas.mapFromScene(scenePoint); }
    QRect viewRect(int nodeId) const { return canvas.mapFromScene(canvas.nodeRect(nodeId)).boundingRect(); }
    QImage grab() { return canvas.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The first point of a node whose type is `type`, skipping `skip` of them.
    int32_t pointOf(int32_t nodeId, int type, int skip = 0) const
    {
        for (const auto& p : model.activePage()->findNode(nodeId)->points())
            if (p.type == type && skip-- == 0) return p.id;
        return -1000;
    }
    // A left-button drag in the viewport, with moves on the way.
    void drag(QPoint from, QPoint to)
    {
        QWidget* vp = canvas.viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            const QPoint at = from + (to - from) * i / 4;
            QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(vp, &move);
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    }

    DialogBlockWindows windows;
    ChartModel model{&windows};
    ChartCanvas canvas{&model};
};

} // namespace qor::flow::testing
