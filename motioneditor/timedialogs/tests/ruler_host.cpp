// A library of an outside program that puts QORMotionEditor's exported time ruler into one of
// its windows: it links the class from the shared library, as such a host does.
#include "motioneditor/timedialogs/time_line_dlg.h"

#define RULER_HOST_EXPORT extern "C" __attribute__((visibility("default")))

// The ruler, created and shown as a child of host; null when it cannot be created.
RULER_HOST_EXPORT QWidget* RulerHostCreate(QWidget* host)
{
    auto* ruler = new CQORTimeLineDlg(host);
    if (!ruler->Create()) {
        delete ruler;
        return nullptr;
    }
    return ruler;
}

// Sets the range when range is positive, then reads it back; -1 when ruler is no time ruler.
RULER_HOST_EXPORT int RulerHostRange(QWidget* ruler, int range)
{
    auto* timeLine = qobject_cast<CQORTimeLineDlg*>(ruler);
    if (!timeLine) return -1;
    if (range > 0) timeLine->SetTimeLineRange(range);
    int read = -1;
    timeLine->GetTimeLineRange(read);
    return read;
}
