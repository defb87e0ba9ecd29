/*
 * Holds the widget set's shared values and makes its fonts. The message numbers are registered
 * during static initialisation, while the pictures folder is filled in by a hook that runs when
 * the application object is constructed. Until then g_sImagesDir is empty.
 */
#include "actionlib/widgets/widget_globals.h"

#include "actionlib/web/web_helpers.h"
#include "platform/message.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <algorithm>

QString g_sImagesDir;

const UINT WM_MSG_COLORBTN_CLICK = qor::RegisterWindowMessage(QStringLiteral("WM_MSG_COLORBTN_CLICK"));
const UINT WM_MSG_IMGBUTTON_CLICK = qor::RegisterWindowMessage(QStringLiteral("WM_MSG_IMGBUTTON_CLICK"));
const UINT WM_MSG_GETPICTASKPARAM = qor::RegisterWindowMessage(QStringLiteral("WM_MSG_GETPICTASKPARAM"));

QString LibraryImagesDir()
{
    return GetModuleDir() + QStringLiteral("Robot/images/");
}

QFont CreateLogFont(const QString& face, int height, int weight)
{
    QFont font(face);
    // 400 and 700 are Qt's Normal and Bold; the scale is the same.
    font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // The largest character height whose line still fits the cell.
        int px = height;
        // Starts at the full height and shrinks by a pixel until the line fits: for 16, a line of
        // 19 fails and 15 is tried next. It stops at 1.
        font.setPixelSize(px);
        while (px > 1 && QFontMetrics(font).height() > height)
            font.setPixelSize(--px);
    }
    return font;
}

namespace
{

void setImagesDir()
{
    g_sImagesDir = LibraryImagesDir();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(setImagesDir)
