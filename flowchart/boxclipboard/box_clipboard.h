// Copy, save, paste and drop of command boxes on a page of the chart model. A command box moves
// as a CommandBoxImage: the box with every page nested under it, or (from a template) a logic or
// voice kind alone. The clipboard carries it unchanged under the named format "PAGE_CLIPBOARD".
//
// Rules:
// - User-interface thread only (the clipboard is served by that thread's event loop).
// - The page point comes from the caller (the view maps the mouse pointer or the drop point).
// - Bytes from the clipboard or a drop are outside input: the records check all of them before
//   the chart changes; a refused image changes nothing (a paste still clears the selection).
#pragma once

#include "flowchart/chartmodel/chart_model.h"

#include <QByteArray>
#include <QPoint>

namespace qor::flow
{

inline constexpr char kPageClipboardFormat[] = "PAGE_CLIPBOARD";

// The CommandBoxImage of the page's first selected element when it is a Motion or FlowChart
// node (the page's records synchronised first); empty otherwise.
QByteArray commandBoxOfSelection(ChartModel& model, int32_t pageId);

// Puts that image on the clipboard; false (the clipboard untouched) when there is none or the
// clipboard cannot take it.
bool copyBox(ChartModel& model, int32_t pageId);

// The same bytes in a new[] array for IFlowChartHost::SaveCommandBox; false, with *data null and
// *length 0, when there is none.
bool saveToCommandBox(ChartModel& model, int32_t pageId, char** data, int* length);

// Reads the clipboard's "PAGE_CLIPBOARD" image onto the page at a page point. When the clipboard
// holds data of that format the selection is cleared first. The new node id, or 0.
int32_t pasteBox(ChartModel& model, int32_t pageId, QPoint pagePoint);

// Reads a dropped image onto the page at a page point. The new node id, or 0 when refused.
int32_t dropBox(ChartModel& model, int32_t pageId, const char* data, int length, QPoint pagePoint);

} // namespace qor::flow
