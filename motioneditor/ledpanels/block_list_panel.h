// The shared base of the panels whose blocks stand in a list: the eyes and ears LED panels and
// the music panel. The layer's groups are listed on the left, the blocks of the selected group in
// the middle, and the panel's block editor fills the right half. A marker (the item's icon)
// shows the group and block shown; the lists' own selection only chooses the blocks that are
// deleted together.
//
// Rules:
// - Window thread only. The panel never owns the layer's data; it reads it and reports changes
//   of time to the layer through ILayerOptionHandler_Event, and the layer hands the data back
//   with SetData. A change of time (this panel's and its derived panels') is summed in 64 bits
//   and reported held within int: stored and typed times near the int limits add up past it.
// - SetData does nothing when asked for the group id it holds, whatever the data; a panel that
//   wants the next SetData to refill sets its group id to -1 first.
// - A derived panel makes its editor in CreateEditor, shows a block in it in ShowBlock and frees
//   the editor in ReleaseEditor, which runs before the window goes.
// - The window may be destroyed by its parent before Release; every operation then does nothing.
#pragma once

#include "common/qor_types.h"
#include "motioneditor/interfaces/layer_ui.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <vector>

class QListWidget;
class QListWidgetItem;

namespace qor::motion
{

class CHeadedListWidget;

// Where a block-list panel of cx x cy puts its windows: the lists share the left half and the
// editor takes the right. An editor narrower than editorWidth (its template's width) takes that
// width, and the lists share what is left, each at least kMinBlockListWidth wide.
struct BlockListPanelLayout {
    QRect groupList;
    QRect blockList;
    QRect editor;
};
constexpr int kMinBlockListWidth = 80;
BlockListPanelLayout blockListPanelLayout(int cx, int cy, int editorWidth);

class CBlockListPanel : public QObject, public ILayerOptionHandler
{
    Q_OBJECT

public:
    static constexpr int IDC_LIST_GROUP = 18024;
    static constexpr UINT IDI_MARKER = 10055;
    static constexpr UINT IDR_MENU_GROUP = 10086;
    static constexpr UINT IDR_MENU_BLOCK = 10011;
    static constexpr UINT ID_MENU_GROUP_DELETE = 32809;
    static constexpr UINT ID_MENU_BLOCK_DELETE = 32790;
    static constexpr int kBlockNameUnits = 30;

    // What tells the panels apart.
    struct Traits {
        UINT templateId;
        int blockListId;
        const char* groupHeader; // language text names of the two headings
        const char* blockHeader;
        bool emptyNameAsBlockName; // a block without description is listed as "BlockName"
        bool groupListRedrawOff;   // the group list does not repaint while it is filled
        bool groupMenu;            // right click on the group list opens the group menu
    };

    explicit CBlockListPanel(const Traits& traits);
    ~CBlockListPanel() override;

    // ILayerOptionHandler
    // Builds the window from the panel's template; false (events not kept) when the template
    // cannot be read or the window exists already.
    bool Create(QWidget* parent, ILayerOptionHandler_Event* events) override;
    // Frees the editor, destroys the window and deletes the panel.
    void Release() override;
    QWidget* GetCWnd() override;
    void SetData(CActionBlockDataManager* data, int groupId) override;
    void SetRobot3dView(IQORRobot3dView*) override {}
    // TRUE when the window was disabled before.
    BOOL EnableWindow(BOOL enable) override;

    // Marks group-list row `row` and lists its blocks (-1: empties the block list).
    void SelectGroupRow(int row);
    // Marks block-list row `row` and shows its block in the editor; only while a group row is.
    void SelectBlockRow(int row);
    // The id of the group in the group row; -1 when there is none.
    int SelectedGroupId() const;
    // The group of the group row; null when there is none.
    CActionBlockGroupManager* SelectedGroup() const;
    // Deletes the blocks of the rows the block list shows selected (command 32790).
    void DeleteSelectedBlocks();
    // A command of the panel's menus.
    void OnCommand(UINT id);

    int GroupRow() const { return m_nGroupRow; }
    int BlockRow() const { return m_nBlockRow; }
    int GroupId() const { return m_nGroupId; }
    CActionBlockDataManager* Data() const { return m_pData; }
    ILayerOptionHandler_Event* Events() const { return m_pEvents; }
    CHeadedListWidget* GroupList() const;
    CHeadedListWidget* BlockList() const;
    // The row's marker: 0 when it carries it, -1 when not (also for a row that does not exist).
    static int RowImage(const QListWidget* list, int row);

protected:
    // The editor's window, made as a child of the panel window; null when there is none.
    virtual QWidget* CreateEditor(QWidget* panelWindow) = 0;
    virtual void ReleaseEditor() = 0;
    // Shows the block in the editor.
    virtual void ShowBlock(const CActionBlockData& block) = 0;
    // After a delete: true selects the row that followed the first deleted one (or the last
    // row); false leaves the last row selected as the refill left it.
    virtual bool ReselectAfterDelete() const { return true; }

    // Lists the blocks of the group (null: none); every block is shown in turn and the last row
    // ends selected.
    void FillBlockList(const CActionBlockGroupManager* group);
    void ForgetGroupId() { m_nGroupId = -1; }
    // Appends a block row and selects it.
    void AppendBlockRow(const QString& text, int blockId);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CHeadedListWidget* MakeList(int id, const char* header);
    void OnSize(int cx, int cy);
    void FillGroupList();
    void OnGroupListClick(const QPoint& pos);
    void OnBlockListClick(const QPoint& pos);
    void OnGroupListRightClick(const QPoint& pos);
    void OnBlockListRightClick(const QPoint& pos);
    void TrackMenu(UINT menuId, UINT commandId, const char* caption);
    void SetRowImage(QListWidget* list, int row, int image);

    Traits m_traits;
    ILayerOptionHandler_Event* m_pEvents = nullptr;
    QPointer<QWidget> m_window;
    QPointer<CHeadedListWidget> m_groupList;
    QPointer<CHeadedListWidget> m_blockList;
    QPointer<QWidget> m_editor;
    int m_editorWidth = 0; // the editor's template width
    QIcon m_marker;
    QIcon m_noMarker;
    int m_nGroupRow = -1;
    int m_nGroupId = -1;
    CActionBlockDataManager* m_pData = nullptr;
    int m_nBlockRow = -1;
};

} // namespace qor::motion
