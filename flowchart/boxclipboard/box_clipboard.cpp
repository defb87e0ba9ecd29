/*
 * Turns the selected command box of a page into bytes and such bytes back into a box. Copy and
 * save both take their image from commandBoxOfSelection, so they hand out the same bytes; paste
 * and drop both end in ChartModel::insertCommandBox, whose result they return. Nothing is kept
 * here between calls.
 */
#include "flowchart/boxclipboard/box_clipboard.h"

#include "common/byte_io.h"
#include "uibase/clipboard.h"

#include <optional>

namespace qor::flow
{

QByteArray commandBoxOfSelection(ChartModel& model, int32_t pageId)
{
    const ChartPage* page = model.findPage(pageId);
    if (!page || page->selection().empty()) return {};
    // Only the front element counts: a link followed by a motion box gives nothing.
    const ChartElement& first = page->selection().front();
    if (first.kind != ChartElement::Node) return {};
    // The records write only Motion and FlowChart boxes.
    return model.writeCommandBox(pageId, first.nodeId);
}

bool copyBox(ChartModel& model, int32_t pageId)
{
    const QByteArray image = commandBoxOfSelection(model, pageId);
    return !image.isEmpty() && setClipboardData(QString::fromLatin1(kPageClipboardFormat), image);
}

bool saveToCommandBox(ChartModel& model, int32_t pageId, char** data, int* length)
{
    const QByteArray image = commandBoxOfSelection(model, pageId);
    *data = image.isEmpty() ? nullptr : records::newArrayCopy(image, length);
    if (!*data) *length = 0;
    return *data != nullptr;
}

int32_t pasteBox(ChartModel& model, int32_t pageId, QPoint pagePoint)
{
    if (!model.findPage(pageId)) return 0;
    const std::optional<QByteArray> bytes = getClipboardData(QString::fromLatin1(kPageClipboardFormat));
    // A missing format stops here, but present and empty data goes on, so the selection is cleared
    // before the model refuses it.
    if (!bytes) return 0;
    model.clearSelection(pageId);
    return model.insertCommandBox(pageId, bytes->constData(), int(bytes->size()), pagePoint);
}

int32_t dropBox(ChartModel& model, int32_t pageId, const char* data, int length, QPoint pagePoint)
{
    if (!data || length <= 0) return 0;
    return model.insertCommandBox(pageId, data, length, pagePoint);
}

} // namespace qor::flow
