// The instruction-box pane: two pages of template trees (built-in, user) in a tab control.
#pragma once

#include "app/templatetree/template_files.h"
#include "app/templatetree/x_tree_ctrl.h"
#include "common/main_frame.h" // WM_MSG_TEMPLATE_DROP(PED): what OnTemplateDrop(ped) stand for
#include "common/tree_navigation.h"

#include <QWidget>

class QTabWidget;
class QToolButton;

class CQORTreeCtrlDialog;

// What the two pages share: a template tree filled from a folder.
class CTemplatePage : public QWidget, public ITemplateDropSink
{
public:
    CTemplatePage(CQORTreeCtrlDialog* pane, UINT templateId, int treeId);
    CXTreeCtrl* tree() const { return m_tree; }
    // Refills the tree from folder (relative to the program folder) under rootText and expands
    // the root and its child expandChild.
    void reload(const QString& folder, const QString& rootText, int expandChild = 0);
    LRESULT OnTemplateDrop(const QString& path, const QPoint* screenPoint) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // Enter and Esc do nothing

    CQORTreeCtrlDialog* m_pane;
    CXTreeCtrl* m_tree = nullptr;
    qor::templatetree::FillState m_fill;
};

class CDefTreeDialog : public CTemplatePage
{
public:
    static constexpr UINT kTemplateId = 134;
    static constexpr int kTreeId = 1004;
    explicit CDefTreeDialog(CQORTreeCtrlDialog* pane);
    void ShowFlowLayerTree();
    void ShowMotionLayerTree();
};

class CNewAddTreeDialog : public CTemplatePage
{
public:
    static constexpr UINT kTemplateId = 135;
    static constexpr int kTreeId = 1007;
    explicit CNewAddTreeDialog(CQORTreeCtrlDialog* pane);
    void ShowNewFlowTree();
    void ShowNewMotionTree(int expandChild = 0);
    bool SaveCommandBoxTemplate(char* data, int32_t length, const QString& name);
    bool SaveActionTemplate(char* data, int32_t length, const QString& name, int32_t layerType);
    QToolButton* recycleButton() const { return m_recycle; }
    // The made-up path of the flow set's root or folder item dropped on its own: not a template.
    static bool isFlowSetItemPath(const QString& path);
    LRESULT OnTemplateDrop(const QString& path, const QPoint* screenPoint) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_recycle = nullptr;
};

class CQORTreeCtrlDialog : public QWidget, public ITreeNavigation
{
public:
    static constexpr UINT kTemplateId = 132;
    static constexpr int kTabId = 10019;

    CQORTreeCtrlDialog();
    ~CQORTreeCtrlDialog() override;

    bool SaveCommandBoxFile(char* data, int32_t length, const char16_t* name) override;
    bool SaveActionFile(char* data, int32_t length, const char16_t* name, int32_t layerType) override;
    bool Create(QWidget* parent, ITreeNavigationEvent* events) override;
    void Release() override;
    QWidget* GetWnd() override;
    void SetIntValue(int32_t value) override { m_value = value; }
    void SetModeFlag() override;
    void ClearModeFlag() override;
    int32_t GetModeFlag() override { return m_modeFlag; }

    // Reads the dropped template and reports it; 1.
    LRESULT OnTemplateDropped(const QString& path, const QPoint* screenPoint);

    CDefTreeDialog* defPage() const { return m_defPage; }
    CNewAddTreeDialog* newPage() const { return m_newPage; }
    QTabWidget* tabs() const { return m_tabs; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDefTreeDialog* m_defPage = nullptr;
    CNewAddTreeDialog* m_newPage = nullptr;
    QTabWidget* m_tabs = nullptr;
    int32_t m_value = 0;
    ITreeNavigationEvent* m_events = nullptr;
    int32_t m_modeFlag = 0;
    bool m_created = false;
};

// Makes the pane (no window shown yet); false when it cannot be made.
bool CreateTreeNavigation(ITreeNavigation** out);
