// One page of a chart as drawn: its nodes (the two terminals first), connections, selection and
// zoom. The embedded logic and voice windows of its nodes report their changes here.
//
// Rules: user-interface thread only. A page belongs to its ChartModel; it changes only through
// the model (or a window's notify), and every change is reported by the model's signals.
#pragma once

#include "flowchart/chartmodel/chart_node.h"

#include <memory>
#include <vector>

namespace qor::flow
{

class ChartModel;

class ChartPage : public IQORLogicBlockNotify, public IQORVoiceBlockNotify
{
public:
    ChartPage(ChartModel* model, int32_t id) : m_model(model), m_id(id) {}
    virtual ~ChartPage() = default;
    ChartPage(const ChartPage&) = delete;
    ChartPage& operator=(const ChartPage&) = delete;

    int32_t id() const { return m_id; }
    // In drawing order (a node brought to the front goes last).
    const std::vector<std::unique_ptr<ChartNode>>& nodes() const { return m_nodes; }
    const ChartNode* findNode(int32_t nodeId) const;
    // Oldest first.
    const std::vector<ChartConnection>& connections() const { return m_connections; }
    // In the order the elements were selected.
    const std::vector<ChartElement>& selection() const { return m_selection; }
    bool isSelected(const ChartElement& e) const;
    int zoomPercent() const { return m_zoom; }

    // ---- IQORLogicBlockNotify ----
    // op 1: a case port (output, named, cut to 20 characters, smallest free id) and its point are
    // added; op 2: the port of that name, its point and the connections leaving it are removed.
    // Names are compared as stored, cut to 20 characters. Then the box takes the window's payload.
    void OnCasePortChanged(int op, int nodeId, QString name, IQORLogicBlock* block) override;
    void OnCasePortTextChanged(QString oldName, int nodeId, QString newName, IQORLogicBlock* block) override;
    void OnLogicDataChanged(int nodeId, IQORLogicBlock* block) override;
    void OnLogicDataChanged2(int nodeId, IQORLogicBlock* block) override;
    // ---- IQORVoiceBlockNotify ----
    void OnVoiceDataChanged(int nodeId, IQORVoiceBlock* block) override;

private:
    friend class ChartModel;

    ChartNode* node(int32_t nodeId);

    ChartModel* m_model;
    int32_t m_id;
    std::vector<std::unique_ptr<ChartNode>> m_nodes;
    std::vector<ChartConnection> m_connections;
    std::vector<ChartElement> m_selection;
    int m_zoom = 100;
};

} // namespace qor::flow
