/*
 * Sets up the library's shared fonts, colours and tab styles when the application object starts,
 * and drops the fonts when it ends. Qt calls startModule, which fills the globals and registers
 * releaseFonts as a post routine. If the library is unloaded first, ForgetRelease withdraws that
 * routine.
 */
#include "actionlib/lib/module_resources.h"

#include "actionlib/web/web_helpers.h"
#include "actionlib/widgets/widget_globals.h"

#include <QCoreApplication>
#include <QGuiApplication>

QString g_sDefaultActHead;
QFont g_fontLib;
COLORREF g_clrLibText = 0;
ColorButtonStyle g_tabStyleNormal;
ColorButtonStyle g_tabStyleHover;
ColorButtonStyle g_tabStylePressed;

namespace
{

void makeModuleResources()
{
    g_sDefaultActHead = LibraryImagesDir() + QStringLiteral("defaultacthead.png");
    g_clrLibText = ParseColorText(QStringLiteral("#464646"));

    ColorButtonStyle tab;
    tab.clrBk = ParseColorText(QStringLiteral("#1880C4"));
    tab.clrText = ParseColorText(QStringLiteral("#FFFFFF"));
    tab.nBorderWidth = 0;
    // Under an application without a GUI, the colours and the picture path are still set and the
    // fonts stay default.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        g_fontLib = CreateLogFont(QStringLiteral("Arial"), 16, 400);
        tab.font = CreateLogFont(QStringLiteral("Arial"), 20, 700);
    }
    g_tabStyleNormal = tab;
    g_tabStyleHover = tab;
    g_tabStylePressed = tab;
    // Begins as a copy of the normal look, so only the two swapped colours differ.
    g_tabStylePressed.clrBk = ParseColorText(QStringLiteral("#FFFFFF"));
    g_tabStylePressed.clrText = ParseColorText(QStringLiteral("#1880C4"));
}

// The fonts go with the application object (their faces belong to it).
void releaseFonts()
{
    g_fontLib = QFont();
    g_tabStyleNormal.font = g_tabStyleHover.font = g_tabStylePressed.font = QFont();
}

void startModule()
{
    makeModuleResources();
    qAddPostRoutine(releaseFonts);
}

// Should the library go before the application object, the application forgets the routine.
struct ForgetRelease {
    ~ForgetRelease() { qRemovePostRoutine(releaseFonts); }
} g_forgetRelease;

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startModule)
