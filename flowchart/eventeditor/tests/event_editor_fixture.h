// The event editor under test: flow-chart editors from a farm of MockIQORFlowControl that keep a
// real chart (FlowChartImage bytes) and a real child window, and helpers to build charts and
// images the way the editor writes them.
#pragma once

#include "event_bytes.h"

#include "common/testing/mock_editors.h"
#include "common/testing/program_folder.h"
#include "flowchart/eventeditor/main_dialog.h"
#include "flowchart/eventeditor/threshold_window.h"
#include "flowchart/eventeditor/tools_dialog.h"
#include "flowchart/records/flow_chart_records.h"
#include "common/byte_io.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include <gmock/gmock.h>

#include <memory>
#include <vector>

namespace qor::events::testing
{

using qor::testing::MockIQORFlowControl;
using ::testing::_;
using ::testing::NiceMock;

// One flow-chart editor the farm made, with what was done to it.
struct FakeFlow {
    std::unique_ptr<NiceMock<MockIQORFlowControl>> mock = std::make_unique<NiceMock<MockIQORFlowControl>>();
    QPointer<QWidget> window;
    QWidget* parent = nullptr;
    QByteArray chart;
    bool released = false;
    // "Create", "SetMotionFolderKey", "SetRobot3dView", "SetHost", "SetRobotSession", "SetData",
    // "Relayout"
    QStringList calls;
    QString motionFolderKey;
    IQORRobot3dView* view = nullptr;
    IFlowChartHost* host = nullptr;
    CIQORSocketSession* session = nullptr;

    // What the user does on the chart: a box more on the root page.
    void addBox(const QString& name)
    {
        records::FlowChartRecords records;
        ASSERT_TRUE(records.readImage(chart.constData(), int(chart.size())));
        auto box = std::make_unique<records::CBaseBlock>();
        box->setNameText(name);
        records.addBox(0, std::move(box));
        chart = records.writeImage();
    }
};

// Makes the flow-chart editors; keeps every one (released or not) until the farm ends.
class FlowControlFarm
{
public:
    FlowControlFactory factory()
    {
        return [this](IQORFlowControl** out) {
            if (failFactory) return false;
            made.push_back(std::make_unique<FakeFlow>());
            FakeFlow* f = made.back().get();
            wire(f);
            *out = f->mock.get();
            return true;
        };
    }
    // The editors not released.
    std::vector<FakeFlow*> live() const
    {
        std::vector<FakeFlow*> out;
        for (const auto& f : made)
            if (!f->released) out.push_back(f.get());
        return out;
    }
    FakeFlow* last() const { return made.empty() ? nullptr : made.back().get(); }

    bool failFactory = false;
    bool failCreate = false;
    std::vector<std::unique_ptr<FakeFlow>> made;

private:
    void wire(FakeFlow* f)
    {
        auto& m = *f->mock;
        ON_CALL(m, Create).WillByDefault([this, f](QWidget* parent, int reserved) {
            f->calls << QStringLiteral("Create");
            EXPECT_EQ(reserved, 0);
            if (failCreate || f->window) return false;
            f->parent = parent;
            f->window = new QWidget(parent);
            f->window->setObjectName(QStringLiteral("flowWindow"));
            f->window->show();
            f->chart = records::FlowChartRecords().writeImage(); // a new chart
            return true;
        });
        ON_CALL(m, Release).WillByDefault([f] {
            EXPECT_FALSE(f->released) << "released twice";
            f->released = true;
            delete f->window.data();
            return true;
        });
        ON_CALL(m, GetCWnd).WillByDefault([f] { return f->window.data(); });
        ON_CALL(m, SetRobot3dView).WillByDefault([f](IQORRobot3dView* v) {
            f->calls << QStringLiteral("SetRobot3dView");
            f->view = v;
        });
        ON_CALL(m, SetHost).WillByDefault([f](IFlowChartHost* h) {
            f->calls << QStringLiteral("SetHost");
            f->host = h;
        });
        ON_CALL(m, SetRobotSession).WillByDefault([f](CIQORSocketSession* s) {
            f->calls << QStringLiteral("SetRobotSession");
            f->session = s;
        });
        ON_CALL(m, SetMotionFolderKey).WillByDefault([f](const QString& key) {
            f->calls << QStringLiteral("SetMotionFolderKey");
            f->motionFolderKey = key;
        });
        ON_CALL(m, Relayout).WillByDefault([f] { f->calls << QStringLiteral("Relayout"); });
        ON_CALL(m, GetData).WillByDefault([f](char** data, int* length) {
            EXPECT_FALSE(f->released) << "used after release";
            if (!f->window) return; // no chart view: nothing is written
            *data = records::newArrayCopy(f->chart, length);
        });
        ON_CALL(m, SetData).WillByDefault([f](const char* data, int length) {
            f->calls << QStringLiteral("SetData");
            records::FlowChartRecords check;
            if (!f->window || !check.readImage(data, length)) return false;
            f->chart = QByteArray(data, length);
            return true;
        });
    }
};

// A host window with the editor created in it and shown.
class EventEditorTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        host.resize(640, 480);
        editor = new CEventEditorMainDialog(farm.factory());
        ASSERT_TRUE(editor->Create(&host));
        editor->setGeometry(0, 0, 640, 480);
        editor->show();
        host.show();
    }
    void TearDown() override
    {
        if (editor) editor->Release();
    }

    QByteArray data()
    {
        char* bytes = nullptr;
        int length = -1;
        editor->GetData(&bytes, &length);
        QByteArray out(bytes, length);
        delete[] bytes;
        return out;
    }
    void setData(const QByteArray& image) { editor->SetData(image.constData(), int(image.size())); }

    CEventHandlerBase* handler(int type) const
    {
        return static_cast<CEventHandlerBase*>(editor->handlerOfType(type));
    }
    QComboBox* selector() const { return editor->toolsRow()->selector(); }
    QStringList selectorItems() const
    {
        QStringList out;
        for (int i = 0; i < selector()->count(); ++i)
            out << selector()->itemText(i);
        return out;
    }
    QLineEdit* distanceEdit(int type) const { return handler(type)->thresholdWindow()->distanceEdit(); }
    // The flow-chart editor the editor holds now, as the farm made it.
    FakeFlow* current() const
    {
        for (const auto& f : farm.made)
            if (f->mock.get() == editor->GetFlowControl()) return f.get();
        return nullptr;
    }
    // The user picks the selector's item with that text, with the arrow keys.
    void choose(const QString& text)
    {
        const int index = selector()->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        selector()->setFocus();
        while (selector()->currentIndex() != index) {
            const int before = selector()->currentIndex();
            QTest::keyClick(selector(), before < index ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(selector()->currentIndex(), before);
        }
    }

    FlowControlFarm farm;
    QWidget host;
    CEventEditorMainDialog* editor = nullptr;
};

} // namespace qor::events::testing
