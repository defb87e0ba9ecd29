// The application: start-up (one instance, profile, language, resource library, the ".qor"
// association, the document of the command line, the main window shown maximised) and exit.
// User-interface thread only.
#pragma once

#include "app/frame_components.h"
#include "app/orvel_robot_doc.h"
#include "app/recent_files.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class CMainFrame;

namespace qor
{
class SingleInstance;
}

// Where the program meets its surroundings. fromProcess() reads them from the process; tests
// point them at folders of their own.
struct AppEnvironment {
    QStringList arguments; // without the program path
    QString currentDir;
    QString programPath;        // the running program, for the association
    QString instanceServerPath; // the single-instance socket
    QString profilePath;        // the application profile (INI)
    QString dataHome;           // the user's data folder (association files)
    bool refreshDesktopDatabases = true;
    QLocale systemLocale;
    // The main frame's components (robot session, discovery, detection, panes' components).
    FrameFactories frameFactories = FrameFactories::real();

    static AppEnvironment fromProcess();
};

// The lock that guards the ADB monitor's running flag; exists before any thread starts.
std::recursive_mutex& GlobalLock();

class COrvelRobotApp : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRecentFiles = 4;
    static constexpr unsigned kFailedToOpenDoc = 61697, kFailedToSaveDoc = 61698, kFailedToCreateDoc = 61700;

    explicit COrvelRobotApp(AppEnvironment env);
    ~COrvelRobotApp() override;

    // False ends the program: a later start that handed its command line to the first
    // instance, or a start-up that failed (after its message).
    bool InitInstance();
    // Releases the language manager when start-up completed; saves the profile.
    int ExitInstance();
    // True when InitInstance ended because another instance runs.
    bool handedOver() const { return m_handedOver; }

    // The framework's commands.
    bool OpenDocumentFile(const QString& path);
    bool OnFileNew();
    void OnFileOpen();
    // Saves the document under its name (asking for one when it has none); true when saved.
    bool OnFileSave();
    // Asks for a name and saves the document under it; false when cancelled or not saved.
    bool OnFileSaveAs();
    void OnAppAbout();
    void OnSettings();

    CMainFrame* mainFrame() const { return m_frame.get(); }
    COrvelRobotDoc* document() const { return m_doc.get(); }
    qor::RecentFileList& recentFiles() { return m_recent; }
    int languageId() const { return m_languageId; }
    QString configPath() const { return m_configPath; }
    const AppEnvironment& environment() const { return m_env; }

signals:
    // A later start handed its arguments over and the main window came forward.
    void broughtToFront(const QStringList& arguments);

private:
    bool ensureFrame();
    bool saveDocumentAs(const QString& path);
    void updateTitle();
    void bringToFront(const QStringList& arguments);
    QString frameworkText(const char* name, unsigned stringId) const;

    AppEnvironment m_env;
    QString m_configPath;
    int m_languageId = 0;
    bool m_languageInUse = false;
    bool m_handedOver = false;
    qor::RecentFileList m_recent{kRecentFiles};
    std::unique_ptr<qor::SingleInstance> m_instance;
    std::unique_ptr<COrvelRobotDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};
