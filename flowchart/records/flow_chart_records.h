// The records of a whole chart, without windows: its pages with their boxes, the root box, page and
// node id bookkeeping, and the two byte images built from them (the whole chart, and one command
// box with every page nested under it). The chart control draws from these and keeps them current.
// Used on the editor's window thread only.
#pragma once

#include "flowchart/records/flow_page.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace qor::records
{

// Sub-charts nest at most this deep below a page; deeper images are refused.
constexpr int kMaxPageNesting = 64;

// The first bytes of a command box image after its length.
inline constexpr char kCommandBoxMarker[] = "qor-customize";
constexpr int kCommandBoxMarkerSize = 13;
constexpr uint32_t kCommandBoxVersion = 1;

// What removeBox took away.
struct RemovedBoxTree {
    bool removed = false;
    // The box's sub-page and every page nested below it, depth first.
    std::vector<int32_t> pages;
    // Motion boxes that went: the box itself, or those on the removed pages.
    std::vector<int32_t> motionBoxes;
};

class FlowChartRecords
{
public:
    // A new chart.
    FlowChartRecords();

    // Every page removed; page 0 with a copy of the root box's ports.
    void newChart();
    const CBaseBlock& rootBox() const { return root_; }

    const std::vector<std::unique_ptr<FlowPageRecord>>& pages() const { return pages_; }
    FlowPageRecord* findPage(int32_t pageId) const;
    // Smallest page id from 0 up that no page uses.
    int32_t nextPageId() const;
    // Smallest node id from 1 up that no box on any page uses.
    int32_t nextNodeId() const;
    // The page and box of a node id, or nulls.
    CBaseBlock* findBox(int32_t nodeId, FlowPageRecord** page = nullptr) const;
    // The pages nested below a page, depth first in box order (the page itself not included).
    std::vector<int32_t> nestedPages(int32_t pageId) const;
    // How many sub-chart levels lie between a page and the page at the top of its tree.
    int pageDepth(int32_t pageId) const;

    // Appends a box to a page and returns its node id (0 when there is no such page, or for a
    // FlowChart box on a page already nested as deep as allowed). A box with node id 0 or a
    // terminal's id gets a new one. A FlowChart box gets a new, empty sub-page whose ports are a
    // copy of the box's.
    int32_t addBox(int32_t pageId, std::unique_ptr<CBaseBlock> box);
    // Removes a box, the connections of its page that touch it and, for a sub-chart box, its
    // sub-page with every page nested below it; their page and node ids become free again.
    RemovedBoxTree removeBox(int32_t nodeId);

    // ---- the whole chart: u32 total, u32 page count, per page u32 length and the page record ----
    QByteArray writeImage() const;
    // Replaces every page. A refused image (wrong first word, a length or count that does not fit,
    // no page 0, two pages with one id, nesting deeper than the bound) leaves a new chart and
    // returns false. Boxes with node id 0, -1 or -2 get new ids; a sub-page link that names a
    // missing page, page 0, the box's own page or a page already owned is dropped.
    bool readImage(const char* data, int len);
    bool GetData(char** data, int* len) const;
    bool SetData(const char* data, int len) { return readImage(data, len); }

    // ---- one command box: clipboard data, saved command boxes and ".abc" templates ----
    // The image of a Motion or FlowChart box of a page with every page nested under it; empty
    // when the page has no such box.
    QByteArray writeCommandBox(int32_t pageId, int32_t nodeId) const;
    // Size, marker, version and type checks only.
    static bool isCommandBoxImage(const char* data, int len);
    // Places the image's box on a page at (x, y) with a new node id; a FlowChart box brings its
    // pages along under new page ids, in the same tree. Returns the new node id, or 0 when the
    // image is refused, there is no such page or the pages would nest deeper than the bound;
    // nothing changes then.
    int32_t readCommandBox(const char* data, int len, int32_t pageId, int32_t x, int32_t y);

private:
    CBaseBlock root_ = CBaseBlock::makeRoot();
    std::vector<std::unique_ptr<FlowPageRecord>> pages_;
};

// Completes a logic or voice box as its node does when it is built: the default name, the ports
// of its kind and, where it has none yet, the default payload. Boxes of other types, and boxes
// whose data is not a payload, are left alone.
void settleLogicBox(CBaseBlock& box);

} // namespace qor::records
