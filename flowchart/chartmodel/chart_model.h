// The chart model behind the flow-chart editor's canvas: the pages of a chart with their nodes,
// connections, selection and zoom, kept in step with the chart's records (FlowChartRecords), which
// it holds. A canvas observes it through its signals and edits it through its operations; nothing
// here needs a window (the embedded logic and voice windows come from a BlockWindowFactory).
//
//   records   -- build -->  pages, nodes, points, connections  (after a read, an added box, a paste)
//   nodes     -- synchronise -->  records  (before every write, copy, save and delete)
//
// Rules:
// - User-interface thread only. Signals are emitted synchronously, after the change, except
//   nodeAboutToBeRemoved/pageAboutToBeRemoved, which come while the node or page still exists.
// - chartReset follows newChart and readImage: observers drop everything and rebuild from pages().
// - Box and page ids follow the records: node ids are unique over all pages (terminals -1 and -2
//   on every page), page 0 is the root; freed ids are given again smallest first.
// - Operations that take a page id do nothing (false, 0 or empty) for a page that does not exist.
#pragma once

#include "flowchart/chartmodel/block_windows.h"
#include "flowchart/chartmodel/chart_page.h"
#include "flowchart/records/flow_chart_records.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace qor::flow
{

class ChartModel : public QObject
{
    Q_OBJECT

public:
    // Changes reported by nodeChanged.
    enum NodeChange {
        CaptionChanged = 1, // caption or tooltip
        LocationChanged = 2,
        PointsChanged = 4, // points added, removed or renamed
        DataChanged = 8,   // the box's data (a payload or a timeline)
    };

    // `windows` may be null (no embedded windows); it is not owned and must outlive the model.
    explicit ChartModel(BlockWindowFactory* windows = nullptr, QObject* parent = nullptr);
    ~ChartModel() override;

    // The parent of the embedded windows made from now on (the canvas's widget); not owned.
    void setWindowParent(QWidget* parent) { m_windowParent = parent; }
    // The key of this chart's motion picture folders (common/motion_pictures.h); empty, the
    // action's chart, until set.
    void setMotionFolderKey(const QString& key) { m_motionFolderKey = key; }
    QString motionFolderKey() const { return m_motionFolderKey; }

    // ---- the whole chart ----
    // Every page removed; page 0, active, with its terminals carrying the root box's ports.
    void newChart();
    // Replaces the chart with a FlowChartImage; a refused image leaves a new chart and false.
    bool readImage(const char* data, int length);
    QByteArray writeImage();
    // The records, synchronised from the nodes first.
    const records::FlowChartRecords& records();
    // Brings a page's records up to date from its nodes.
    void synchronise(int32_t pageId);

    // ---- pages ----
    const std::vector<std::unique_ptr<ChartPage>>& pages() const { return m_pages; }
    const ChartPage* findPage(int32_t pageId) const;
    int32_t activePageId() const { return m_active; }
    const ChartPage* activePage() const { return findPage(m_active); }
    bool setActivePage(int32_t pageId);
    // The page and node of a node id anywhere in the chart (terminals are not unique: nulls).
    const ChartNode* findNode(int32_t nodeId, const ChartPage** page = nullptr) const;

    // ---- boxes ----
    // Adds a box to the active page and builds its node (a FlowChart box gets a new sub-page with
    // its terminals). Returns the node id, 0 when refused.
    int32_t addBox(std::unique_ptr<records::CBaseBlock> box);
    bool moveNode(int32_t pageId, int32_t nodeId, QPoint location);
    // Moves the node last in drawing order.
    bool bringToFront(int32_t pageId, int32_t nodeId);
    // The box takes these bytes as its data (a motion box's timeline, for instance).
    bool setBoxData(int32_t pageId, int32_t nodeId, const QByteArray& data);

    // ---- connections ----
    // Adds a connection from an output point to an input point of nodes of the page. Refused
    // (false, nothing changes) when a node or point is missing or of the wrong type, or when an
    // earlier connection of the page already leads from the same output node to the same input
    // node, whatever the points.
    bool connectPoints(int32_t pageId, const ChartConnection& connection);
    bool removeConnection(int32_t pageId, const ChartConnection& connection);

    // ---- selection and the page-level edits ----
    // Elements that do not exist are left out.
    void setSelection(int32_t pageId, const std::vector<ChartElement>& elements);
    void clearSelection(int32_t pageId) { setSelection(pageId, {}); }
    // Removes the selected connections, then the selected nodes that carry a box (terminals stay):
    // a motion box empties its picture folder, a sub-chart box takes its page tree with it (and
    // empties the folders of the motion boxes there), a logic or voice box ends its window.
    void deleteSelection(int32_t pageId);
    // Every selected node gets the text as caption (the box name follows at the next
    // synchronisation, cut to 50 characters).
    void renameSelection(int32_t pageId, const QString& text);

    // ---- zoom ----
    bool setZoomPercent(int32_t pageId, int percent);
    // One mouse-wheel step on the page (chart_zoom.h); the new zoom in percent.
    int wheelZoom(int32_t pageId, int wheelDelta);

    // ---- command boxes ----
    // The CommandBoxImage of a Motion or FlowChart box of the page, synchronised first; empty for
    // another box.
    QByteArray writeCommandBox(int32_t pageId, int32_t nodeId);
    // Places the box of a CommandBoxImage on the page at a page point, with every page it brings;
    // their nodes and connections are built. The new node id, or 0 (nothing changes) when the
    // records refuse the image.
    int32_t insertCommandBox(int32_t pageId, const char* data, int length, QPoint location);

    // The caption of a port's point: "OnStart", "OnCancel", "OnStop", or a named port's name
    // ("General" when empty).
    static QString pointCaption(const records::CPortInfo& port);
    // The colour of a box's node, by its type and stored node id.
    static COLORREF nodeColour(const records::CBaseBlock& box);

signals:
    void chartReset();
    void pageAdded(int pageId);
    void pageAboutToBeRemoved(int pageId);
    void pageRemoved(int pageId);
    void activePageChanged(int pageId);
    void nodeAdded(int pageId, int nodeId);
    void nodeAboutToBeRemoved(int pageId, int nodeId);
    void nodeRemoved(int pageId, int nodeId);
    // `changes` is a combination of NodeChange.
    void nodeChanged(int pageId, int nodeId, int changes);
    void nodeOrderChanged(int pageId);
    void connectionAdded(int pageId, qor::flow::ChartConnection connection);
    void connectionRemoved(int pageId, qor::flow::ChartConnection connection);
    void selectionChanged(int pageId);
    void zoomChanged(int pageId, int percent);

private:
    friend class ChartPage;

    ChartPage* page(int32_t pageId) const;
    ChartPage* addPage(int32_t pageId);
    void rebuild();
    void clearPages();
    void removePage(int32_t pageId);
    // Terminals, nodes and connections of a page from its records.
    void buildPage(ChartPage& page);
    void buildPage(ChartPage& page, const records::FlowPageRecord* rec);
    ChartNode* buildNode(ChartPage& page, const records::CBaseBlock& box);
    void createWindow(ChartPage& page, ChartNode& node, uint32_t kind);
    void removeNode(ChartPage& page, int32_t nodeId);
    void dropConnectionsOf(ChartPage& page, int32_t nodeId);
    void dropFromSelection(ChartPage& page, const ChartElement& e);
    bool validConnection(const ChartPage& page, const ChartConnection& c) const;
    static bool validConnection(const ChartNode* out, const ChartNode* in, const ChartConnection& c);

    // The page notifies.
    void casePortAdded(ChartPage& page, ChartNode& node, const QString& name);
    void casePortRemoved(ChartPage& page, ChartNode& node, const QString& name);
    void casePortRenamed(ChartPage& page, ChartNode& node, const QString& oldName, const QString& newName);
    void takePayload(ChartPage& page, ChartNode& node, IQORLogicBlock* logic, IQORVoiceBlock* voice,
                     int changes);

    BlockWindowFactory* m_windows;
    QWidget* m_windowParent = nullptr;
    QString m_motionFolderKey;
    records::FlowChartRecords m_records;
    std::vector<std::unique_ptr<ChartPage>> m_pages;
    int32_t m_active = 0;
};

} // namespace qor::flow
