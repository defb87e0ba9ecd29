/*
 * Builds the template pane: one tab of built-in template trees and one of user templates, each
 * refilled from a folder under the program folder. A page fills its tree through reload and is the
 * tree's drop sink, so a dropped item's path goes from the tree to the page, then to the pane,
 * which reads the file and hands its bytes to the event receiver. Saving runs the other way: the
 * pane passes the buffer to the user page, which writes the file and then reloads so the new item
 * shows. Create must come before GetWnd returns a widget, and Release ends the pane.
 */
#include "app/templatetree/tree_dialogs.h"

#include "app/templatetree/builtin_names.h"
#include "uibase/autolock_res.h"
#include "uibase/helpers.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QFile>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <new>

using namespace qor::templatetree;

namespace
{
constexpr int kButtonStrip = 30;

QIcon itemIcon()
{
    // Bitmap 10010 holds two 16 x 16 images; every item shows the first.
    CAutolockRes guard;
    // A missing bitmap gives an empty icon, so the trees still work without pictures.
    const QImage strip(qor::findResource(QStringLiteral("icon"), 10010));
    if (strip.isNull()) return QIcon();
    return QIcon(QPixmap::fromImage(strip.copy(0, 0, 16, 16)));
}

void setIcons(QTreeWidgetItem* item, const QIcon& icon)
{
    item->setIcon(0, icon);
    for (int i = 0; i < item->childCount(); ++i)
        setIcons(item->child(i), icon);
}

bool isEnterOrEsc(QKeyEvent* e)
{
    // Key_Return is the main key and Key_Enter the keypad one, so both are tested.
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape;
}
} // namespace

// ---- pages

CTemplatePage::CTemplatePage(CQORTreeCtrlDialog* pane, UINT templateId, int treeId) : m_pane(pane)
{
    {
        CAutolockRes guard;
        qor::buildFromTemplate(this, templateId);
    }
    m_tree = new CXTreeCtrl(this);
    // When the template has no item to replace, the tree still gets the id, so lookups by treeId
    // find it either way.
    if (!qor::replaceDlgItem(this, treeId, m_tree)) qor::SetDlgCtrlID(m_tree, treeId);
    m_tree->setDropSink(this);
    m_tree->setIconSize(QSize(16, 16));
}

// Clearing deletes the items, so the control drops its pointers first and m_fill starts afresh
// instead of keeping a root that no longer exists. If filling yields no root, the tree stays
// empty. expandChild counts from 0 under the root; one past the last child, such as 2 with two
// children, expands just the root.
void CTemplatePage::reload(const QString& folder, const QString& rootText, int expandChild)
{
    m_tree->forgetItems();
    m_tree->clear();
    m_fill = FillState();
    FillTemplateTree(m_tree, GetFileNameFromExePath(folder), rootText, m_fill);
    if (!m_fill.root) return;
    setIcons(m_fill.root, itemIcon());
    if (m_fill.root->childCount() > 0) m_fill.root->setExpanded(true);
    if (expandChild < m_fill.root->childCount()) {
        QTreeWidgetItem* child = m_fill.root->child(expandChild);
        if (child->childCount() > 0) child->setExpanded(true);
    }
}

LRESULT CTemplatePage::OnTemplateDrop(const QString& path, const QPoint* screenPoint)
{
    return m_pane ? m_pane->OnTemplateDropped(path, screenPoint) : 0;
}

void CTemplatePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bottom 30 pixels are kept free for the button strip. At height 200 the tree gets 170;
    // below 30 the clamp gives 0 instead of a negative height.
    m_tree->setGeometry(0, 0, width(), std::max(0, height() - kButtonStrip));
}

void CTemplatePage::keyPressEvent(QKeyEvent* event)
{
    // Returning without the base call leaves the event accepted, so the key does not travel on to
    // the parent widget.
    if (isEnterOrEsc(event)) return;
    QWidget::keyPressEvent(event);
}

CDefTreeDialog::CDefTreeDialog(CQORTreeCtrlDialog* pane) : CTemplatePage(pane, kTemplateId, kTreeId)
{
    ShowFlowLayerTree();
}

void CDefTreeDialog::ShowFlowLayerTree()
{
    // The texts are set on the items reload has just made, so this order matters; each reload
    // needs the second call again.
    reload(QLatin1String(kFlowLayerDir), QStringLiteral("FlowLayer"));
    ShowBuiltInTemplateTexts(m_fill.root);
}

void CDefTreeDialog::ShowMotionLayerTree()
{
    reload(QLatin1String(kMotionLayerDir), QStringLiteral("motionLayer"));
    ShowBuiltInTemplateTexts(m_fill.root);
}

CNewAddTreeDialog::CNewAddTreeDialog(CQORTreeCtrlDialog* pane) : CTemplatePage(pane, kTemplateId, kTreeId)
{
    // The id is what makes the button a drop target: the tree recognises it by kRecycleButtonId,
    // so a button made here must carry it too. resizeEvent uses m_recycle without a null test and
    // relies on it being set here.
    m_recycle = qobject_cast<QToolButton*>(qor::GetDlgItem(this, qor::templatetree::kRecycleButtonId));
    if (!m_recycle) {
        m_recycle = new QToolButton(this);
        qor::SetDlgCtrlID(m_recycle, qor::templatetree::kRecycleButtonId);
        m_recycle->setAutoRaise(true);
    }
    {
        CAutolockRes guard;
        m_recycle->setIcon(qor::loadIcon(10091));
    }
    m_recycle->setIconSize(QSize(24, 24));
    m_recycle->setToolTip(language_loadstringa("IDS_ACTIONTREE_BTNRECYCLE"));
    ShowNewFlowTree();
}

void CNewAddTreeDialog::resizeEvent(QResizeEvent* event)
{
    CTemplatePage::resizeEvent(event);
    m_recycle->setGeometry(0, std::max(0, height() - kButtonStrip), width(), kButtonStrip);
}

void CNewAddTreeDialog::ShowNewFlowTree()
{
    reload(QLatin1String(kNewFlowDir), QStringLiteral("newFlow"));
}

void CNewAddTreeDialog::ShowNewMotionTree(int expandChild)
{
    reload(QLatin1String(kNewMotionDir), QStringLiteral("newMotion"), expandChild);
}

bool CNewAddTreeDialog::SaveCommandBoxTemplate(char* data, int32_t length, const QString& name)
{
    // Takes ownership of data, which must come from new char[]; it is freed on every return,
    // failed writes included.
    const std::unique_ptr<char[]> owned(data);
    if (!writeTemplateFile(QLatin1String(kNewFlowDir) + QLatin1String("/motion"), name,
                           QStringLiteral(".abc"), data, length))
        return false;
    // The page shows the flow set afterwards, whichever set it showed before.
    ShowNewFlowTree();
    return true;
}

// layerType 1 to 3 picks the folder and the branch to open. For example 2 writes a .bbc file under
// newMotion/eye and then expands child 1. Other values return false, yet data is still freed
// because ownership is taken before the check.
bool CNewAddTreeDialog::SaveActionTemplate(char* data, int32_t length, const QString& name, int32_t layerType)
{
    const std::unique_ptr<char[]> owned(data);
    static const char* const kFolders[] = {"action", "eye", "ear"};
    if (layerType < 1 || layerType > 3) return false;
    if (!writeTemplateFile(QLatin1String(kNewMotionDir) + u'/' + QLatin1String(kFolders[layerType - 1]), name,
                           QStringLiteral(".bbc"), data, length))
        return false;
    ShowNewMotionTree(layerType - 1);
    return true;
}

// With /a.b/Layer/newFlow/motion.abc the last dot follows the last slash, so the base ends in
// /Layer/newFlow/motion and the result is true. For .../newFlow/motion/jump.abc the base ends in
// motion/jump, so a real template passes. In /a.b/Layer/newFlow the dot lies before the last slash
// and the path is kept whole.
bool CNewAddTreeDialog::isFlowSetItemPath(const QString& path)
{
    // The root "newFlow" gives .../Layer/newFlow.abc, its folder item .../Layer/newFlow/motion.abc.
    // Only the file name loses its extension: the program folder may hold dots of its own.
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString base = dot > path.lastIndexOf(u'/') ? path.left(dot) : path;
    return base.endsWith(QLatin1String("/Layer/newFlow")) ||
           base.endsWith(QLatin1String("/Layer/newFlow/motion"));
}

LRESULT CNewAddTreeDialog::OnTemplateDrop(const QString& path, const QPoint* screenPoint)
{
    if (isFlowSetItemPath(path)) return 0;
    return CTemplatePage::OnTemplateDrop(path, screenPoint);
}

// ---- the pane

CQORTreeCtrlDialog::CQORTreeCtrlDialog()
{
    {
        CAutolockRes guard;
        qor::buildFromTemplate(this, kTemplateId);
    }
    m_tabs = qobject_cast<QTabWidget*>(qor::GetDlgItem(this, kTabId));
    if (!m_tabs) {
        m_tabs = new QTabWidget(this);
        qor::SetDlgCtrlID(m_tabs, kTabId);
    }
    // The pages are made without a Qt parent; addTab below gives them one, so the tab widget
    // deletes them. The pointer passed here is just their route back for drops.
    m_defPage = new CDefTreeDialog(this);
    m_newPage = new CNewAddTreeDialog(this);
    // Both tabs stay in view in a narrow pane: slim tabs, and text shortened rather than scrolled
    // away when even those do not fit (the whole text is the tab's tooltip).
    m_tabs->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 3px 5px; margin-right: 1px; border: 1px solid palette(mid);"
                       " border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px;"
                       " background: palette(button); }"
                       "QTabBar::tab:selected { background: palette(base); }"
                       "QTabBar::tab:!selected { margin-top: 2px; }"));
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideRight);
    // The tab count selects the page: 0 on the first pass gives the built-in page, 1 on the second
    // the user page.
    for (const char* name : {"IDS_ACTIONTREE_DEFAULTACTION", "IDS_ACTIONTREE_NEWACTION"}) {
        const QString text = language_loadstringa(name);
        const int index =
            m_tabs->addTab(m_tabs->count() == 0 ? static_cast<QWidget*>(m_defPage) : m_newPage, text);
        m_tabs->setTabToolTip(index, text);
    }
    m_tabs->setCurrentIndex(1);
    setMinimumSize(120, 160);
}

CQORTreeCtrlDialog::~CQORTreeCtrlDialog() = default;

// A null name becomes an empty string. The buffer passes to the page, so the caller must not free
// it, whatever is returned.
bool CQORTreeCtrlDialog::SaveCommandBoxFile(char* data, int32_t length, const char16_t* name)
{
    return m_newPage->SaveCommandBoxTemplate(data, length, name ? QString::fromUtf16(name) : QString());
}

bool CQORTreeCtrlDialog::SaveActionFile(char* data, int32_t length, const char16_t* name, int32_t layerType)
{
    return m_newPage->SaveActionTemplate(data, length, name ? QString::fromUtf16(name) : QString(),
                                         layerType);
}

bool CQORTreeCtrlDialog::Create(QWidget* parent, ITreeNavigationEvent* events)
{
    // The receiver is kept as a plain pointer and not owned, so it must outlive its use by the
    // pane. setParent hides the widget, which is why show follows it.
    m_events = events;
    setParent(parent);
    m_created = true;
    show();
    return true;
}

void CQORTreeCtrlDialog::Release()
{
    // The pane must have been made with new, and no pointer to it may be used afterwards. A Qt
    // parent deletes its children too, so Release must not follow the parent's destruction.
    delete this;
}

QWidget* CQORTreeCtrlDialog::GetWnd()
{
    return m_created ? this : nullptr;
}

// Both pages change set together, so the built-in and user trees match the flag: 1 for motion, 0
// for flow.
void CQORTreeCtrlDialog::SetModeFlag()
{
    m_defPage->ShowMotionLayerTree();
    m_newPage->ShowNewMotionTree();
    m_modeFlag = 1;
}

void CQORTreeCtrlDialog::ClearModeFlag()
{
    m_defPage->ShowFlowLayerTree();
    m_newPage->ShowNewFlowTree();
    m_modeFlag = 0;
}

// Returns 1 even when the file cannot be opened or read; the receiver simply hears nothing then.
// An empty file is still reported. The bytes belong to a local object, so the receiver must copy
// what it wants to keep past the call.
LRESULT CQORTreeCtrlDialog::OnTemplateDropped(const QString& path, const QPoint* screenPoint)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return 1;
    file.close();
    if (m_events) {
        const DroppedTemplate dropped = droppedAsShown(path, bytes);
        m_events->OnTemplateChosen(dropped.bytes.constData(), static_cast<int32_t>(dropped.bytes.size()),
                                   screenPoint, dropped.folderAndFile);
    }
    return 1;
}

void CQORTreeCtrlDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_tabs->setGeometry(rect());
}

void CQORTreeCtrlDialog::keyPressEvent(QKeyEvent* event)
{
    if (isEnterOrEsc(event)) return;
    QWidget::keyPressEvent(event);
}

// On failure *out is left untouched. On success the caller holds the pane and ends it with
// Release.
bool CreateTreeNavigation(ITreeNavigation** out)
{
    if (!out) return false;
    auto* pane = new (std::nothrow) CQORTreeCtrlDialog();
    if (!pane) return false;
    *out = pane;
    return true;
}
