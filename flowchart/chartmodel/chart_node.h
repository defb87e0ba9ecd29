// One node of a chart page: a command box (its own copy of the box record) or one of the page's two
// terminals, with its caption, place, colour, connection points, sub-page and embedded window.
//
// Rules: nodes belong to their page and change only through the ChartModel, which reports every
// change; readers hold them by const pointer for no longer than the node lives (nodeRemoved).
#pragma once

#include "flowchart/chartmodel/chart_types.h"
#include "flowchart/flowcontrol/interfaces/logic_block.h"
#include "flowchart/records/base_block.h"

#include <QPoint>
#include <QSize>

#include <memory>
#include <vector>

class QWidget;

namespace qor::flow
{

class ChartNode
{
public:
    ChartNode() = default;
    ~ChartNode();
    ChartNode(const ChartNode&) = delete;
    ChartNode& operator=(const ChartNode&) = delete;

    int32_t id() const { return m_id; }
    // The two terminals (-1 entry, -2 exit) carry no box.
    bool isTerminal() const { return !m_box; }
    const records::CBaseBlock* box() const { return m_box.get(); }
    // The page this node opens; 0 for none.
    int32_t subPageId() const { return m_subPageId; }

    const QString& caption() const { return m_caption; }
    const QString& tooltip() const { return m_tooltip; }
    COLORREF colour() const { return m_colour; }
    QPoint location() const { return m_location; }

    const std::vector<ChartPoint>& points() const { return m_points; }
    const ChartPoint* findPoint(int32_t pointId) const;
    const ChartPoint* findPointByCaption(const QString& caption) const;

    // The embedded settings window of a logic or voice node, and the size the node gives it
    // (empty when it has none).
    IQORLogicBlock* logicBlock() const { return m_logic; }
    IQORVoiceBlock* voiceBlock() const { return m_voice; }
    QWidget* window() const;
    QSize windowSize() const { return m_windowSize; }

    // A logic or voice box whose data is not a payload: it has no window, caption or points, and
    // is written back as it was read.
    bool hasUnreadableData() const { return m_unreadable; }

private:
    friend class ChartModel;
    friend class ChartPage;

    void releaseWindow();
    ChartPoint* point(int32_t pointId);

    int32_t m_id = 0;
    std::unique_ptr<records::CBaseBlock> m_box;
    int32_t m_subPageId = 0;
    QString m_caption;
    QString m_tooltip;
    COLORREF m_colour = kTerminalNodeColour;
    QPoint m_location;
    std::vector<ChartPoint> m_points;
    IQORLogicBlock* m_logic = nullptr;
    IQORVoiceBlock* m_voice = nullptr;
    QSize m_windowSize;
    bool m_unreadable = false;
};

} // namespace qor::flow
