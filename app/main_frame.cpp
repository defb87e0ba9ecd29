#include "app/main_frame.h"

#include "app/menu_relabel.h"
#include "app/orvel_robot_app.h"
#include "platform/uibase/language.h"
#include "platform/uibase/resources.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace
{
constexpr UINT kIdleMessage = 57345;
}

CMainFrame::CMainFrame(COrvelRobotApp* app) : m_app(app) {}

CMainFrame::~CMainFrame() = default;

const char* CMainFrame::windowMark()
{
    return "ActionStudio";
}

bool CMainFrame::Create(UINT menuId)
{
    m_menuResource.reset(qor::loadMenu(menuId));
    if (!m_menuResource) return false;
    for (QAction* popup : m_menuResource->actions())
        menuBar()->addAction(popup);

    // Commands: those with a handler are enabled, the others wait for theirs.
    const std::initializer_list<UINT> handled = {ID_FILE_NEW,      ID_FILE_OPEN,       ID_APP_EXIT,
                                                 ID_APP_ABOUT,     ID_VIEW_STATUS_BAR, ID_SYSTEM_SETTING,
                                                 ID_FILE_MRU_FILE1};
    const QList<QAction*> popups = m_menuResource->actions();
    std::function<void(QMenu*)> wire = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (QMenu* sub = a->menu()) {
                wire(sub);
                continue;
            }
            const UINT id = qor::menuCommandId(a);
            if (id == 0) continue;
            a->setEnabled(std::find(handled.begin(), handled.end(), id) != handled.end());
            connect(a, &QAction::triggered, this, [this, id] { onCommand(id); });
        }
    };
    wire(m_menuResource.get());
    if (QAction* status = qor::findMenuCommand(m_menuResource.get(), ID_VIEW_STATUS_BAR)) {
        status->setCheckable(true);
        status->setChecked(true);
    }
    if (QMenu* file = qor::GetSubMenu(m_menuResource.get(), 0))
        connect(file, &QMenu::aboutToShow, this, [this, file] { fillRecentFiles(file); });

    QString idle = language_loadstringa("AFX_IDS_IDLEMESSAGE");
    if (idle.isEmpty()) idle = qor::loadString(kIdleMessage);
    statusBar()->showMessage(idle);

    QIcon icon = qor::loadIcon(kResourceId);
    if (!icon.isNull()) setWindowIcon(icon);
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("view"));
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, Qt::white);
    view->setPalette(p);
    setCentralWidget(view);

    setProperty(windowMark(), 1);
    qor::RelabelMainMenu(menuBar()->actions(),
                         [](const QString& name) { return GetLanguageMangr()->GetText(name); });
    return true;
}

void CMainFrame::fillRecentFiles(QMenu* file)
{
    // The placeholder item stands (disabled) while the list is empty; the entries go before it.
    QAction* placeholder = nullptr;
    for (QAction* a : file->actions()) {
        if (a->property("recentFile").isValid())
            delete a;
        else if (qor::menuCommandId(a) == ID_FILE_MRU_FILE1)
            placeholder = a;
    }
    if (!placeholder) return;
    const QStringList files = m_app->recentFiles().files();
    placeholder->setVisible(files.isEmpty());
    placeholder->setEnabled(false);
    for (int i = 0; i < files.size(); ++i) {
        auto* entry =
            new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])), file);
        entry->setProperty("recentFile", files[i]);
        const QString path = files[i];
        connect(entry, &QAction::triggered, this, [this, path] { m_app->OpenDocumentFile(path); });
        file->insertAction(placeholder, entry);
    }
}

void CMainFrame::onCommand(UINT id)
{
    switch (id) {
    case ID_FILE_NEW:
        m_app->OnFileNew();
        break;
    case ID_FILE_OPEN:
        m_app->OnFileOpen();
        break;
    case ID_APP_EXIT:
        close();
        break;
    case ID_APP_ABOUT:
        m_app->OnAppAbout();
        break;
    case ID_SYSTEM_SETTING:
        m_app->OnSettings();
        break;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisible());
        if (QAction* a = qor::findMenuCommand(m_menuResource.get(), ID_VIEW_STATUS_BAR))
            a->setChecked(statusBar()->isVisible());
        break;
    default:
        break;
    }
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    setProperty(windowMark(), QVariant());
    QMainWindow::closeEvent(e);
}
