// The four docking panes of the main frame: laid out around the view, filled on their first
// show from the frame's components, toggled by the View commands, saved and restored as the
// layout "NormalLayout".
//
// Rules: user-interface thread. A pane's window comes from FrameComponents::paneWindow when the
// pane is shown and holds none yet; a pane whose component cannot give one stays empty until it
// is shown again.
#pragma once

#include "app/frame_components.h"
#include "app/menu_relabel.h"

#include <QByteArray>
#include <QObject>

#include <map>

class QDockWidget;
class QMainWindow;

class FramePanes : public QObject
{
    Q_OBJECT

public:
    FramePanes(QMainWindow* frame, FrameComponents& components);

    // Creates the panes in their places, with widths for a screen screenWidth pixels wide.
    void create(int screenWidth);

    QDockWidget* dock(int paneId) const;
    // Neither closed nor hidden.
    bool isOpen(int paneId) const;
    // A View > Panes command: an open pane is closed, any other shown and activated. False for
    // a command that toggles no pane.
    bool toggle(UINT command);
    // Pane titles always take the text (a name without one empties the title).
    void setTitles(const qor::TextLookup& text);

    // The frame ends: the panes' signals no longer reach the components or the frame.
    void shutDown();

    QByteArray saveLayout() const;
    // False (layout unchanged) for bytes that are not a layout of this frame.
    bool restoreLayout(const QByteArray& bytes);

signals:
    // A pane opened or closed: the View commands' checks follow.
    void openChanged();

private:
    void onShown(int paneId);

    QMainWindow* m_frame;
    FrameComponents& m_components;
    std::map<int, QDockWidget*> m_docks;
};
