// A host of the editors that takes over and frees the bytes handed to it, keeping a copy of
// each, for tests of the flow-chart and motion editors.
#pragma once

#include "common/flowchart.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace qor::testing
{

struct SavedTemplate {
    QByteArray data;
    QString name;
    int layerType; // kCommandBox for SaveCommandBox
};

class FakeFlowChartHost : public IFlowChartHost
{
public:
    static constexpr int kCommandBox = -1;

    void setMotionEditorActive(bool active) { m_active = active; }

    const std::vector<SavedTemplate>& saved() const { return m_saved; }
    int motionViewOpenedCount() const { return m_opened; }
    int motionViewClosedCount() const { return m_closed; }
    int activeQueries() const { return m_queries; }

    // Both take the new[] buffer over: a copy is kept and the buffer delete[]d.
    void SaveCommandBox(char* data, int length, const char16_t* name) override
    {
        keep(data, length, name, kCommandBox);
    }
    void SaveAction(char* data, int length, const char16_t* name, int layerType) override
    {
        keep(data, length, name, layerType);
    }
    void OnMotionViewOpened() override { ++m_opened; }
    void OnMotionViewClosed() override { ++m_closed; }
    BOOL IsMotionEditorActive() override
    {
        ++m_queries;
        return m_active ? TRUE : FALSE;
    }

private:
    void keep(char* data, int length, const char16_t* name, int layerType)
    {
        m_saved.push_back({QByteArray(data, data && length > 0 ? length : 0),
                           name ? QString::fromUtf16(name) : QString(), layerType});
        delete[] data;
    }

    std::vector<SavedTemplate> m_saved;
    bool m_active = false;
    int m_opened = 0;
    int m_closed = 0;
    int m_queries = 0;
};

} // namespace qor::testing
