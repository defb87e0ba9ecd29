// The main window: the menu bar of menu 80, the "Standard" toolbar, the status bar with the
// lock indicators, four docking panes around the view, and the frame's components (robot
// session, discovery, USB/ADB detection, online-info pane, 3D view, template tree, login),
// released in order when the window closes. The layout and the command bars are kept in the
// application profile ("NormalLayout", "CommandBars").
// User-interface thread only.
#pragma once

#include "app/frame_components.h"
#include "common/qor_types.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class COrvelRobotApp;
class FrameCommandBars;
class FrameConnect;
class ConnectionHub;
class COrvelRobotView;
class FramePanes;
class FrameServices;
class IRobotAction;
class QDockWidget;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr UINT kResourceId = 80;
    // Commands of menu 80 that this window or the application handle.
    static constexpr UINT ID_FILE_NEW = 57600, ID_FILE_OPEN = 57601, ID_FILE_SAVE = 57603,
                          ID_FILE_SAVE_AS = 57604, ID_FILE_MRU_FILE1 = 57616, ID_APP_EXIT = 57665,
                          ID_APP_ABOUT = 57664, ID_VIEW_TOOLBAR = 59392, ID_VIEW_STATUS_BAR = 59393,
                          ID_SYSTEM_SETTING = 32780, ID_CUSTOMIZE = 35001;

    // The components come from the application's factories (its environment).
    explicit CMainFrame(COrvelRobotApp* app);
    ~CMainFrame() override;

    // The frame's creation, under the caller's resource guard: the service address into
    // g_sServer, the status bar, the menu bar from menu resource menuId, the toolbar, the panes
    // with the saved layout, the components, the window mark and the captions. False refuses
    // the creation (an empty "Server" setting, no menu).
    bool Create(UINT menuId = kResourceId);

    // The name of the window property that marks the main window of the program.
    static const char* windowMark();

    FrameComponents& components() { return *m_components; }
    // The connect dialog and the device popups.
    FrameConnect& connection() { return *m_connect; }
    // The robot link: session status, reconnect, USB presence, Device commands.
    ConnectionHub& hub() { return *m_hub; }
    // Login, logout, the library window, remote robots, app requests, template drops.
    FrameServices& services() { return *m_services; }
    QToolBar* toolbar() const;
    QDockWidget* pane(int paneId) const;
    // The menu items and toolbar buttons of a command.
    QList<QAction*> commandActions(UINT id) const;
    // Runs a command as its menu item or toolbar button does.
    void onCommand(UINT id);
    // The bars' context menu: the toolbar and "Customize..." (command 35001).
    QMenu* createPopupMenu() override;

    // The view in the middle, which hosts the action-editing component.
    COrvelRobotView* view() const { return m_view; }
    // The active view's action-editing component, which the close asks (the view's unless a
    // test sets another).
    void setActionSource(std::function<IRobotAction*()> source) { m_actionSource = std::move(source); }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool createMenuBar(UINT menuId);
    void createView();
    void relabelCaptions();
    void relabelLoginMenu(const QString& menuCaption, const QString& itemCaption);
    void updateChecks();
    // Connect is enabled while not connected, Stop playing while connected, Disconnect while
    // connected, connecting or waiting to reconnect.
    void updateDeviceCommands();
    // Logout is enabled while logged in.
    void updateLoginCommands();
    void showStatus(const QString& text);
    void fillRecentFiles(QMenu* file);

    COrvelRobotApp* m_app;
    std::unique_ptr<FrameComponents> m_components;
    std::unique_ptr<FrameConnect> m_connect;
    std::unique_ptr<ConnectionHub> m_hub;
    std::unique_ptr<FrameServices> m_services;
    QString m_idleText;
    std::unique_ptr<QMenu> m_menuResource; // owns the popups shown in the menu bar
    FrameCommandBars* m_bars = nullptr;
    FramePanes* m_panes = nullptr;
    std::function<IRobotAction*()> m_actionSource;
    COrvelRobotView* m_view = nullptr;
};
