// The main window. For now it carries the menu bar of menu 80 (captions from the language
// texts) and the status bar around an empty view; the panes and components join it later.
// User-interface thread only.
#pragma once

#include "common/qor_types.h"

#include <QMainWindow>

#include <memory>

class COrvelRobotApp;
class QMenu;

class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr UINT kResourceId = 80;
    // Commands of menu 80 that this window or the application handle.
    static constexpr UINT ID_FILE_NEW = 57600, ID_FILE_OPEN = 57601, ID_FILE_MRU_FILE1 = 57616,
                          ID_APP_EXIT = 57665, ID_APP_ABOUT = 57664, ID_VIEW_STATUS_BAR = 59393,
                          ID_SYSTEM_SETTING = 32780;

    explicit CMainFrame(COrvelRobotApp* app);
    ~CMainFrame() override;

    // Builds the menu bar from menu resource menuId (under the caller's resource guard), the
    // status bar, the window mark and the captions. False refuses the creation (no menu).
    bool Create(UINT menuId = kResourceId);

    // The name of the window property that marks the main window of the program.
    static const char* windowMark();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void onCommand(UINT id);
    void fillRecentFiles(QMenu* file);

    COrvelRobotApp* m_app;
    std::unique_ptr<QMenu> m_menuResource; // owns the popups shown in the menu bar
};
