/*
 * Owns the handlers and moves their state to and from one byte image. addHandler looks a type up
 * before it appends, so types are unique in the list and readImage can find an entry's handler by
 * type alone. Only enabled handlers are written and reading only ever enables, so an image does
 * not carry a disabled state.
 */
#include "flowchart/eventeditor/event_manager.h"

#include "uibase/texts_locale.h"

#include <QCollator>
#include <QString>

#include <algorithm>

namespace qor::events
{

CEventManager::~CEventManager() = default;

void CEventManager::clearHandlers()
{
    m_handlers.clear();
}

CIEventHandler* CEventManager::addHandler(std::unique_ptr<CIEventHandler> handler)
{
    if (!handler) return nullptr;
    if (CIEventHandler* existing = handlerOfType(handler->GetType())) return existing;
    m_handlers.push_back(std::move(handler));
    return m_handlers.back().get();
}

CIEventHandler* CEventManager::handlerOfType(int type) const
{
    for (const auto& h : m_handlers)
        if (h->GetType() == type) return h.get();
    return nullptr;
}

std::vector<CIEventHandler*> CEventManager::enabledByName() const
{
    std::vector<CIEventHandler*> out;
    for (const auto& h : m_handlers)
        if (h->IsEnabled()) out.push_back(h.get());
    // As a reader of the texts' language sorts them (Chinese names by their reading), any case.
    QCollator collator(qor::textsLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable: names that compare equal, such as two that differ only in case, keep
    // their list order.
    std::stable_sort(out.begin(), out.end(), [&collator](CIEventHandler* a, CIEventHandler* b) {
        return collator.compare(QString::fromUtf16(a->GetName()), QString::fromUtf16(b->GetName())) < 0;
    });
    return out;
}

QByteArray CEventManager::writeImage() const
{
    std::vector<ImageEntry> entries;
    for (const auto& h : m_handlers) {
        if (!h->IsEnabled()) continue;
        char* data = nullptr;
        int length = 0;
        h->GetData(&data, &length);
        // The QByteArray takes its own copy, so the array can be deleted right after; a null array
        // counts as an empty record.
        entries.push_back({uint32_t(h->GetType()), QByteArray(data, data ? length : 0)});
        delete[] data;
    }
    return writeEventEditorImage(entries);
}

bool CEventManager::readImage(const char* data, int length)
{
    // A list that breaks off is still applied: with a count of 2 and bytes for one entry, that
    // entry is read and the result is true.
    const auto image = readEventEditorImage(data, length);
    if (!image) return false;
    for (const ImageEntry& entry : image->entries) {
        if (entry.record.isEmpty()) continue;
        CIEventHandler* handler = handlerOfType(int(entry.type));
        if (!handler) continue;
        handler->SetData(entry.record.constData(), int(entry.record.size()));
        handler->SetEnabled(true);
    }
    return true;
}

} // namespace qor::events
