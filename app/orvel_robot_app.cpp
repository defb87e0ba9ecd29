/*
 * Runs the program around one frame and one document, which ensureFrame makes on first need.
 * InitInstance claims the single instance, prepares profile and language, then opens the named
 * document or a new one, and that builds the window. Opening and saving end in OpenDocumentFile
 * and saveDocumentAs, which update the recent files and the title on success. main calls
 * ExitInstance after a failed start as well, so it has to cope with a partial one.
 */
#include "app/orvel_robot_app.h"

#include "app/about_dlg.h"
#include "app/accessibility_bus_guard.h"
#include "app/command_line.h"
#include "app/file_association.h"
#include "app/language_choose_dialog.h"
#include "app/language_startup.h"
#include "app/main_frame.h"
#include "app/single_instance.h"
#include "uibase/autolock_res.h"
#include "uibase/file_dialog.h"
#include "uibase/helpers.h"
#include "uibase/language.h"
#include "uibase/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace
{
const QString kProgramName = QStringLiteral("ActionStudio");
const QString kProfileOrganisation = QStringLiteral("Local AppWizard-Generated Applications");
// The dialogs show the description alone, so it names the pattern itself.
const QString kDocumentFilter = QStringLiteral("QOR Files (*.qor)|*.qor||");
} // namespace

AppEnvironment AppEnvironment::fromProcess()
{
    AppEnvironment env;
    // The first argument is the program itself and is dropped.
    env.arguments = QCoreApplication::arguments().mid(1);
    env.currentDir = QDir::currentPath();
    env.programPath = QCoreApplication::applicationFilePath();
    env.instanceServerPath = qor::SingleInstance::defaultServerPath(kProgramName);
    // The temporary settings object is there only to let Qt work out the path of the user's INI
    // file.
    env.profilePath =
        QSettings(QSettings::IniFormat, QSettings::UserScope, kProfileOrganisation, kProgramName).fileName();
    env.dataHome = qor::userDataHome();
    env.systemLocale = QLocale::system();
    env.frameFactories = FrameFactories::real();
    return env;
}

std::recursive_mutex& GlobalLock()
{
    // Made on first use. A recursive lock lets the thread that holds it take it again.
    static std::recursive_mutex lock;
    return lock;
}

COrvelRobotApp::COrvelRobotApp(AppEnvironment env) : m_env(std::move(env)) {}

COrvelRobotApp::~COrvelRobotApp() = default;

bool COrvelRobotApp::InitInstance()
{
    // One instance: a later start hands its command line over and ends.
    m_instance = std::make_unique<qor::SingleInstance>(m_env.instanceServerPath);
    // False means that the running instance took the arguments. The start ends before the profile
    // or language is touched, and m_handedOver turns it into exit code 0.
    if (!m_instance->claim(m_env.arguments)) {
        m_handedOver = true;
        return false;
    }
    connect(m_instance.get(), &qor::SingleInstance::activationRequested, this, &COrvelRobotApp::bringToFront);
    qor::a11y::installBusGuard();

    QSettings profile(m_env.profilePath, QSettings::IniFormat);
    m_recent.Load(profile);
    // Each kind of file chooser opens where the user last chose a file of its kind.
    qor::setFileDialogProfile(m_env.profilePath);

    m_configPath = GetFileNameFromExePath(QStringLiteral("Robot/Config.ini"));
    m_languageId = qor::decideLanguage(m_configPath, m_env.systemLocale);
    // Must come before the document is opened: the frame's creation and the failure messages look
    // their texts up here.
    InitLanguageStrings(m_languageId);

    // From here on the resource library serves the template, the frame and its menus.
    CAutolockRes guard;

    QFile icon(qor::findResource(QStringLiteral("icon"), CMainFrame::kResourceId));
    qor::RegisterFileAssociation(m_env.programPath, m_env.dataHome,
                                 icon.open(QIODevice::ReadOnly) ? icon.readAll() : QByteArray(),
                                 m_env.refreshDesktopDatabases);

    const qor::CommandLineInfo cmd = qor::ParseCommandLine(m_env.arguments, m_env.currentDir);
    // Both ways pass through ensureFrame, so a true result also means that m_frame exists for the
    // lines below.
    const bool ok =
        cmd.shellCommand == qor::CommandLineInfo::FileOpen ? OpenDocumentFile(cmd.fileName) : OnFileNew();
    if (!ok) return false;

    m_frame->showMaximized();
    // Marks a complete start. ExitInstance saves the recent files and releases the language only
    // then, and clears the flag so that a second call skips this part.
    m_languageInUse = true;
    return true;
}

int COrvelRobotApp::ExitInstance()
{
    if (m_languageInUse) {
        QSettings profile(m_env.profilePath, QSettings::IniFormat);
        m_recent.Save(profile);
        qor::setFileDialogProfile(QString());
        ReleaseLanguageMangr();
        m_languageInUse = false;
    }
    m_frame.reset();
    m_instance.reset();
    return 0;
}

QString COrvelRobotApp::frameworkText(const char* name, unsigned stringId) const
{
    QString text = language_loadstringa(name);
    // The language text wins; the string resource fills in when it is empty.
    return text.isEmpty() ? qor::loadString(stringId) : text;
}

bool COrvelRobotApp::ensureFrame()
{
    if (m_frame) return true;
    // Held locally until Create succeeds, so a refused frame is destroyed on return and m_frame
    // stays null.
    auto frame = std::make_unique<CMainFrame>(this);
    if (!frame->Create()) {
        qor::AfxMessageBox(frameworkText("AFX_IDP_FAILED_TO_CREATE_DOC", kFailedToCreateDoc));
        return false;
    }
    m_frame = std::move(frame);
    // Made together with the frame, so callers may use m_doc once ensureFrame has answered true.
    m_doc = std::make_unique<COrvelRobotDoc>();
    m_doc->setView(m_frame->view());
    // Saves asked for by the document take the same way as the menu command, with its file
    // chooser, recent list and title.
    m_doc->setSaveCommand([this] { return OnFileSave(); });
    return true;
}

void COrvelRobotApp::updateTitle()
{
    if (m_frame && m_doc) m_frame->setWindowTitle(m_doc->GetTitle() + QStringLiteral(" - ") + kProgramName);
}

bool COrvelRobotApp::OnFileNew()
{
    if (!ensureFrame()) return false;
    if (!m_doc->OnNewDocument()) return false;
    updateTitle();
    return true;
}

bool COrvelRobotApp::OpenDocumentFile(const QString& path)
{
    // Noted before ensureFrame, after which m_frame is set either way.
    const bool firstFrame = !m_frame;
    if (!ensureFrame()) return false;
    const COrvelRobotDoc::OpenResult result = m_doc->OnOpenDocument(path);
    if (result != COrvelRobotDoc::OpenResult::Opened) {
        // A result that is neither Opened nor Failed returns false without a message and leaves
        // the recent list and title alone.
        if (result == COrvelRobotDoc::OpenResult::Failed) {
            qor::AfxMessageBox(frameworkText("AFX_IDP_FAILED_TO_OPEN_DOC", kFailedToOpenDoc) +
                               QStringLiteral("\n") + QDir::toNativeSeparators(path));
            m_recent.Remove(QFileInfo(path).absoluteFilePath());
            updateTitle();
        }
        // A start-up whose document failed ends without a window.
        if (firstFrame) {
            // The document was given the frame's view, so it goes first.
            m_doc.reset();
            m_frame.reset();
        }
        return false;
    }
    m_recent.Add(m_doc->GetPathName());
    updateTitle();
    return true;
}

void COrvelRobotApp::OnFileOpen()
{
    qor::FileDialogOptions options;
    options.filter = kDocumentFilter;
    options.defaultExtension = QStringLiteral("qor");
    options.rememberAs = QStringLiteral("Document");
    const QString path = qor::getOpenFileName(m_frame.get(), options);
    if (!path.isEmpty()) OpenDocumentFile(path);
}

bool COrvelRobotApp::OnFileSave()
{
    if (!m_doc) return false;
    // A document without a path has never been saved to a file and needs the chooser; otherwise it
    // is written to its own path.
    return m_doc->GetPathName().isEmpty() ? OnFileSaveAs() : saveDocumentAs(m_doc->GetPathName());
}

bool COrvelRobotApp::OnFileSaveAs()
{
    if (!m_doc) return false;
    qor::FileDialogOptions options;
    options.filter = kDocumentFilter;
    options.defaultExtension = QStringLiteral("qor");
    if (!m_doc->GetPathName().isEmpty())
        options.initialFolder = QFileInfo(m_doc->GetPathName()).absolutePath();
    options.fileName = m_doc->GetTitle();
    options.rememberAs = QStringLiteral("Document");
    const QString path = qor::getSaveFileName(m_frame.get(), options);
    // A cancelled chooser gives an empty path and counts as not saved, which the close sequence
    // gets to see.
    return !path.isEmpty() && saveDocumentAs(path);
}

bool COrvelRobotApp::saveDocumentAs(const QString& path)
{
    if (!m_doc->OnSaveDocument(path)) {
        qor::AfxMessageBox(frameworkText("AFX_IDP_FAILED_TO_SAVE_DOC", kFailedToSaveDoc) +
                           QStringLiteral("\n") + QDir::toNativeSeparators(path));
        return false;
    }
    m_recent.Add(m_doc->GetPathName());
    updateTitle();
    return true;
}

void COrvelRobotApp::OnAppAbout()
{
    CAboutDlg dialog(m_frame.get());
    // A dialog that could not be built is not shown.
    if (dialog.isBuilt()) dialog.exec();
}

void COrvelRobotApp::OnSettings()
{
    CAutolockRes guard;
    CLanguageChooseDialog dialog(m_configPath, m_frame.get());
    if (dialog.isBuilt()) dialog.exec();
}

void COrvelRobotApp::bringToFront(const QStringList& arguments)
{
    // The main window is the top-level window that carries the program's mark.
    QWidget* main = nullptr;
    // The mark tells the main window from dialogs and other top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property(CMainFrame::windowMark()).isValid()) {
            main = w;
            break;
        }
    if (main) {
        // Takes away the minimized bit alone: a window that is minimized and maximized comes back
        // maximized.
        if (main->isMinimized()) main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
        main->show();
        main->raise();
        main->activateWindow();
        // An open modal dialog is raised after the main window, which would otherwise cover it.
        if (QWidget* popup = QApplication::activeModalWidget()) {
            popup->raise();
            popup->activateWindow();
        }
    }
    // Sent even when no marked window was found.
    emit broughtToFront(arguments);
}
