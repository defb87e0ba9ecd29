// Editors for the action-editing component's tests: a flow-chart editor and an event editor
// that keep their images as bytes, with a plain window each.
#pragma once

#include "common/event_editor.h"
#include "common/flowchart.h"
#include "flowchart/records/flow_chart_records.h"
#include "robotaction/action_document.h"
#include "robotaction/editor_factories.h"

#include <QByteArray>
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace qor::testing
{

// A chart image with count motion boxes named "box 1", "box 2", ... on page 0.
inline QByteArray chartWithBoxes(int count)
{
    qor::records::FlowChartRecords chart;
    for (int i = 0; i < count; ++i) {
        auto box = std::make_unique<qor::records::CBaseBlock>();
        // Boxes stand in one row, 160 apart: a count of 3 puts them at x 40, 200 and 360. A count
        // of 0 gives the image of a chart without boxes.
        box->x = 40 + 160 * i;
        box->y = 80;
        box->setNameText(QStringLiteral("box %1").arg(i + 1));
        chart.addBox(0, std::move(box));
    }
    return chart.writeImage();
}

// An event image enabling the given handler types, each with a threshold and a chart.
inline QByteArray eventsWith(const std::vector<int>& types, const QByteArray& chart)
{
    auto word = [](QByteArray& b, uint32_t v) {
        char w[4];
        qToLittleEndian(v, w);
        b.append(w, 4);
    };
    // The first eight bytes are the total length and the entry count, filled in at the end when
    // both are settled. One type with a chart of n bytes gives 8 + 8 + 20 + n = 36 + n bytes. A
    // type given twice is written and counted twice.
    QByteArray out(8, '\0');
    for (int type : types) {
        QByteArray handler;
        // Holds the place of the record's own length, which includes this word and is known once
        // the chart is appended: 20 + n for a chart of n bytes.
        word(handler, 0);
        word(handler, 8);
        // The threshold record's own length: this word and the value 30 after it make up its 8
        // bytes.
        word(handler, 8);
        word(handler, 30);
        word(handler, uint32_t(chart.size()));
        handler.append(chart);
        qToLittleEndian(uint32_t(handler.size()), handler.data());
        word(out, uint32_t(type));
        word(out, uint32_t(handler.size()));
        out.append(handler);
    }
    qToLittleEndian(uint32_t(out.size()), out.data());
    qToLittleEndian(uint32_t(types.size()), out.data() + 4);
    return out;
}

// Shared by pointer among the fake editors made under one FakeEditorsInForce, so that a test can
// count and steer editors the component makes by itself. It must outlive them, since Release still
// writes to it. An event editor makes an inner chart in Create, so one chart editor and one
// created event editor add 2 to chartsMade.
struct FakeEditorLog {
    int chartsMade = 0;
    int chartsReleased = 0;
    int eventEditorsMade = 0;
    int eventEditorsReleased = 0;
    bool chartGivesNoBytes = false; // GetData hands out nothing
    int chartRefusals = 0;          // SetData refuses this many images to come
};

// Keeps its image byte for byte, and what the component sets in public fields for tests to read.
// The destructor is private, so an instance lives on the heap and ends through Release.
class FakeFlowControl final : public IQORFlowControl
{
public:
    explicit FakeFlowControl(FakeEditorLog* log) : m_log(log) { ++m_log->chartsMade; }

    bool Create(QWidget* parent, int) override
    {
        if (m_wnd) return false;
        m_wnd = new QLabel(QStringLiteral("chart"), parent);
        m_wnd->setObjectName(QStringLiteral("fakeChart"));
        m_wnd->show();
        return true;
    }
    bool Release() override
    {
        ++m_log->chartsReleased;
        // The QPointer is null if the parent widget has already destroyed the label, and the
        // delete then does nothing.
        delete m_wnd.data();
        delete this;
        return true;
    }
    QWidget* GetCWnd() override { return m_wnd; }
    void SetRobot3dView(IQORRobot3dView* view) override { view3d = view; }
    void SetHost(IFlowChartHost* h) override { host = h; }
    void Relayout() override {}
    // Constant, as the component finds changes by comparing document bytes; a test alters image to
    // make the document differ.
    BOOL IsModified() override { return FALSE; }
    void StopPlay() override { playing = false; }
    BOOL IsPlaying() override { return playing ? TRUE : FALSE; }
    void GetData(char** data, int* length) override
    {
        if (m_log->chartGivesNoBytes) {
            *data = nullptr;
            *length = 0;
            return;
        }
        *data = new char[size_t(image.size())];
        // The buffer comes from new[] and passes to the caller, who has to free it with delete[].
        std::memcpy(*data, image.constData(), size_t(image.size()));
        *length = int(image.size());
    }
    bool SetData(const char* data, int length) override
    {
        qor::records::FlowChartRecords check;
        // A refusal asked for by the test comes first and skips the reading, so check is still
        // empty and image becomes an empty chart. With chartRefusals at 1, the next image is
        // refused and the one after it is read normally. Either kind of refusal loses the image
        // held before, so a caller who wants it back must load it again.
        if (m_log->chartRefusals > 0 || !check.readImage(data, length)) {
            if (m_log->chartRefusals > 0) --m_log->chartRefusals;
            image = check.writeImage();
            return false;
        }
        // Stored as handed in, not as check would write it, so GetData gives back the very same
        // bytes.
        image = QByteArray(data, length);
        return true;
    }
    bool Drop(const char* data, int length, const QPoint*, QString path) override
    {
        // Asked at the moment of the drop, because the host's answer changes as motion views open
        // and close. Without a host the drop is recorded as one to the chart.
        const bool toMotion = host && host->IsMotionEditorActive();
        drops.push_back({toMotion, QByteArray(data, length), path});
        return true;
    }
    void SetRobotSession(CIQORSocketSession* s) override { session = s; }
    void SetMotionFolderKey(const QString& key) override { motionFolderKey = key; }

    struct DropRecord {
        bool toMotionEditor;
        QByteArray data;
        QString path;
    };
    QByteArray image = qor::actiondoc::emptyChartImage();
    IFlowChartHost* host = nullptr;
    IQORRobot3dView* view3d = nullptr;
    CIQORSocketSession* session = nullptr;
    QString motionFolderKey;
    bool playing = false;
    std::vector<DropRecord> drops;

private:
    ~FakeFlowControl() = default;
    FakeEditorLog* m_log;
    QPointer<QLabel> m_wnd;
};

// Holds an events image of its own, apart from the inner chart: the chart receives the host, view
// and session, but SetData passes no image on to it.
class FakeEventEditor final : public IQOREventEditor
{
public:
    explicit FakeEventEditor(FakeEditorLog* log) : m_log(log) { ++m_log->eventEditorsMade; }

    bool Create(QWidget* parent) override
    {
        if (m_wnd) return false;
        m_wnd = new QLabel(QStringLiteral("events"), parent);
        m_wnd->setObjectName(QStringLiteral("fakeEvents"));
        // The handler's chart editor.
        m_chart = new FakeFlowControl(m_log);
        m_chart->Create(m_wnd, 0);
        return true;
    }
    void Release() override
    {
        ++m_log->eventEditorsReleased;
        // The inner chart is not a QObject: deleting the window would destroy its label but leave
        // the object itself, so it is released explicitly.
        if (m_chart) m_chart->Release();
        delete m_wnd.data();
        delete this;
    }
    QWidget* GetCWnd() override { return m_wnd; }
    void GetData(char** data, int* length) override
    {
        *data = new char[size_t(image.size())];
        std::memcpy(*data, image.constData(), size_t(image.size()));
        *length = int(image.size());
    }
    void SetData(const char* data, int length) override
    {
        // The length is tested first so that a shorter buffer is not read. The first word must
        // equal the length, as in the empty image, 8 bytes that begin with 8. Other input leaves
        // the old image in place, and the caller gets no sign of it.
        if (length >= 8 && qFromLittleEndian<uint32_t>(data) == uint32_t(length))
            image = QByteArray(data, length);
    }
    void SetRobot3dView(IQORRobot3dView* view) override
    {
        view3d = view;
        // Before Create there is no inner chart, and Create passes on nothing set earlier, so the
        // view, like the host and the session, reaches the chart only when set after Create.
        if (m_chart) m_chart->SetRobot3dView(view);
    }
    void SetHost(IFlowChartHost* h) override
    {
        host = h;
        if (m_chart) m_chart->SetHost(h);
    }
    void Relayout() override {}
    IQORFlowControl* GetFlowControl() override { return m_chart; }
    void SetRobotSession(CIQORSocketSession* s) override
    {
        session = s;
        if (m_chart) m_chart->SetRobotSession(s);
    }

    FakeFlowControl* chart() const { return m_chart; }
    QByteArray image = qor::actiondoc::emptyEventsImage();
    IFlowChartHost* host = nullptr;
    IQORRobot3dView* view3d = nullptr;
    CIQORSocketSession* session = nullptr;

private:
    ~FakeEventEditor() = default;
    FakeEditorLog* m_log;
    QPointer<QLabel> m_wnd;
    FakeFlowControl* m_chart = nullptr;
};

// Components made while this lives get the fake editors.
class FakeEditorsInForce
{
public:
    FakeEditorsInForce()
    {
        // The factories capture this object and the editors point to its log, so components that
        // got these editors must be released before it goes.
        qor::setRobotActionEditorsForTesting({[this](IQORFlowControl** out) {
                                                  *out = new FakeFlowControl(&log);
                                                  return true;
                                              },
                                              [this](IQOREventEditor** out) {
                                                  *out = new FakeEventEditor(&log);
                                                  return true;
                                              }});
    }
    // Puts back the default factories, not those in force before, so two of these objects should
    // not overlap.
    ~FakeEditorsInForce() { qor::setRobotActionEditorsForTesting(qor::defaultRobotActionEditors()); }
    // A copy would carry a log the factories do not write to, and its destructor would end the
    // fakes early.
    FakeEditorsInForce(const FakeEditorsInForce&) = delete;
    FakeEditorsInForce& operator=(const FakeEditorsInForce&) = delete;

    FakeEditorLog log;
};

} // namespace qor::testing
