// The list side of the event editor: its handlers (owned, in creation order, at most one of a
// type), the EventEditorImage they are written to and read from, and the three operations the
// tools row calls on the editor.
//
// Rules: user-interface thread only. The handler list only grows; handlers live as long as the
// manager.
#pragma once

#include "flowchart/eventeditor/event_handler.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace qor::events
{

class CEventManager
{
public:
    virtual void SelectHandler(CIEventHandler* handler) = 0;
    // Stores the flag and lays the window out again.
    virtual void ShowHandlerUI(bool show) = 0;
    virtual bool IsHandlerUIShown() = 0;

    // Appends the handler unless the list already holds one of its type (then it is deleted);
    // the handler in the list of that type.
    CIEventHandler* addHandler(std::unique_ptr<CIEventHandler> handler);
    const std::vector<std::unique_ptr<CIEventHandler>>& handlers() const { return m_handlers; }
    CIEventHandler* handlerOfType(int type) const;
    // The enabled handlers in the order the selector lists them: by name in the texts' language,
    // ignoring case.
    std::vector<CIEventHandler*> enabledByName() const;

    // u32 total, u32 number of enabled handlers, then per enabled handler in list order its type,
    // record length and record.
    QByteArray writeImage() const;
    // False (nothing changed) when the first word differs from length. Otherwise each entry whose
    // type names a handler makes it read the record and become enabled (also when it refuses the
    // record); L = 0 and unknown types are skipped; reading stops at an entry that runs past the
    // end. Handlers the image does not mention keep their flag and chart.
    bool readImage(const char* data, int length);

protected:
    CEventManager() = default;
    ~CEventManager();
    // Deletes the handlers with their windows.
    void clearHandlers();

private:
    std::vector<std::unique_ptr<CIEventHandler>> m_handlers;
};

} // namespace qor::events
