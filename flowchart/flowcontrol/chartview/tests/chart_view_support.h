// The chart dialog and the breadcrumb bar put together as the component puts them (the bar on top,
// the chart below), with a mock motion editor that keeps the bytes it is given and a fake host.
#pragma once

#include "common/testing/fake_flowchart_host.h"
#include "common/testing/mock_editors.h"
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"
#include "flowchart/canvas/chart_canvas.h"
#include "flowchart/chartmodel/chart_model.h"
#include "flowchart/chartmodel/tests/chart_test_support.h"
#include "flowchart/flowcontrol/chartview/breadcrumb_bar.h"
#include "flowchart/flowcontrol/chartview/breadcrumb_strip.h"
#include "flowchart/flowcontrol/chartview/flow_chart_dialog.h"
#include "flowchart/flowcontrol/chartview/flow_chart_view.h"
#include "uibase/navigation_button.h"
#include "uibase/resources.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsProxyWidget>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <map>

namespace qor::flow::testing
{

// A motion editor double: its window is a plain child of the parent it is given; SetData keeps
// the bytes, GetData hands out the bytes it keeps.
class FakeEditorState
{
public:
    explicit FakeEditorState(::testing::NiceMock<qor::testing::MockIQORMotionEditor>& mock)
    {
        using ::testing::_;
        ON_CALL(mock, Create(_)).WillByDefault([this](QWidget* parent) {
            window = new QWidget(parent);
            return true;
        });
        ON_CALL(mock, GetCWnd()).WillByDefault([this] { return window.data(); });
        ON_CALL(mock, SetData(_, _)).WillByDefault([this](const char* data, int length) {
            bytes = QByteArray(data, length);
            return false;
        });
        ON_CALL(mock, GetData(_, _)).WillByDefault([this](char** data, int* length) {
            *length = int(bytes.size());
            *data = new char[size_t(bytes.size())];
            std::memcpy(*data, bytes.constData(), size_t(bytes.size()));
            return true;
        });
    }
    QPointer<QWidget> window;
    QByteArray bytes;
};

// What a popup menu showed: each command's caption and whether it could be chosen.
struct MenuSeen {
    bool shown = false;
    std::map<UINT, std::pair<QString, bool>> items;
};

class ChartViewTest : public qor::testing::UiTest
{
public:
    void SetUp() override
    {
        setMotionEditorFactoryForTesting([this](IQORMotionEditor** out) {
            if (!withEditor) return false;
            *out = &editor;
            return true;
        });
    }
    // Made by the test (after it chose withEditor or realEditor).
    void make()
    {
        if (realEditor) setMotionEditorFactoryForTesting({});
        top.resize(900, 600);
        bar = new CQORModuleLinkDialog;
        dialog = new CQORFlowChartDialog(&top);
        ASSERT_TRUE(dialog->build());
        dialog->show();
        ASSERT_TRUE(bar->Create(&top, view()->GetNavigationNotify()));
        view()->SetNavigation(bar);
        view()->SetHost(&host);
        bar->setGeometry(0, 0, top.width(), 50);
        dialog->setGeometry(0, 54, top.width(), top.height() - 54);
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
        // The user works in this window (on a display other windows share, another one may keep
        // the focus: keys are typed to this window, which hands them to its focus widget).
        top.activateWindow();
        (void)QTest::qWaitForWindowActive(&top, 1000);
    }
    void TearDown() override
    {
        delete dialog;
        dialog = nullptr;
        if (bar) bar->Release();
        bar = nullptr;
        setMotionEditorFactoryForTesting({});
    }

    CQORFlowChartDialogUI* view() const { return dialog->chartViewWindow(); }
    ChartModel& model() const { return *view()->model(); }
    ChartCanvas& canvas() const { return *view()->canvas(); }

    int32_t addAt(std::unique_ptr<records::CBaseBlock> box, int x, int y)
    {
        box->x = x;
        box->y = y;
        return model().addBox(std::move(box));
    }
    // A point on the node's caption band, in the canvas's viewport.
    QPoint onNode(int nodeId) const
    {
        const QRectF r = canvas().nodeRect(nodeId);
        return canvas().mapFromScene(QPointF(r.center().x(), r.top() + 6));
    }
    // The viewport point over the centre of a widget inside a node's embedded window.
    QPoint onEmbedded(int nodeId, QWidget* inside) const
    {
        QGraphicsProxyWidget* proxy = canvas().windowProxy(nodeId);
        const QPoint local = inside->mapTo(proxy->widget(), inside->rect().center());
        return canvas().mapFromScene(proxy->mapToScene(QPointF(local)));
    }
    // A key typed as the platform delivers it: to the window, which hands it to its focus widget.
    void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(top.windowHandle(), key, modifiers);
    }
    void doubleClick(int nodeId)
    {
        const QPoint at = onNode(nodeId);
        QTest::mouseClick(canvas().viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(canvas().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(canvas().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(canvas().viewport(), Qt::LeftButton, {}, at);
    }
    // Right-clicks at a viewport point; `choose` picks a command (0: the menu is closed).
    MenuSeen rightClick(QPoint at, UINT choose = 0)
    {
        MenuSeen seen;
        QObject scope; // the wait ends with this call
        qor::testing::whenPopupMenuOpens(
            [&](QMenu* menu) {
                seen.shown = true;
                for (QAction* a : menu->actions())
                    if (UINT id = qor::menuCommandId(a)) seen.items[id] = {a->text(), a->isEnabled()};
                QAction* pick = choose ? qor::findMenuCommand(menu, choose) : nullptr;
                if (pick) {
                    menu->setActiveAction(pick);
                    QTest::keyClick(menu, Qt::Key_Return);
                } else {
                    menu->close();
                }
            },
            &scope);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas().viewport()->mapToGlobal(at));
        QApplication::sendEvent(canvas().viewport(), &event);
        return seen;
    }

    // The breadcrumbs as (id, caption).
    std::vector<std::pair<int, QString>> crumbs() const
    {
        std::vector<std::pair<int, QString>> v;
        for (QORNavigationButton* b : bar->strip()->buttons())
            v.push_back({b->GetId(), b->text()});
        return v;
    }
    void clickCrumb(int index)
    {
        QTest::mouseClick(bar->strip()->buttons().at(size_t(index)), Qt::LeftButton);
    }

    bool withEditor = true;
    bool realEditor = false; // CreateQORMotionEditor instead of the mock
    ::testing::NiceMock<qor::testing::MockIQORMotionEditor> editor;
    FakeEditorState fake{editor};
    qor::testing::FakeFlowChartHost host;
    QWidget top;
    CQORModuleLinkDialog* bar = nullptr;
    CQORFlowChartDialog* dialog = nullptr;
};

} // namespace qor::flow::testing
