// The common layer view: one band of the layer area that draws the grid and the layer's block
// groups, keeps the selection, and edits the groups so that they stay in time order without
// overlap (later groups move when a group grows, shrinks, is inserted, dropped or deleted). The
// layer kinds add their type, name and option panel; the time ruler replaces drawing and data.
//
// Rules:
// - Window thread only, except OnSimulationFinished and SetPlaying: from another thread they post
//   their work to the thread that made the layer.
// - After every edit the layer manager's cell count is the latest group end over all data
//   layers + 5, at most kMaxCellCount, and the manager's window is repainted.
// - An edit the layer can refuse (a block added, a cell inserted, a group dropped or pasted) is
//   refused when it would end a group past kMaxCellCount - 5. Changes the panel has made already
//   move the groups in 64 bits, held within int: only stored times near the int limits get there.
// - Edits are refused while the layer plays or previews a group (drops, pastes and the menu's
//   commands silently; the context menu disables them and the disabled panel sends none).
// - The context menu, the clipboard and the dialogs are user-interface thread only.
#pragma once

#include "common/motion_editor.h"
#include "common/qor_types.h"
#include "motioneditor/interfaces/group_play.h"
#include "motioneditor/interfaces/layer_manager.h"
#include "motioneditor/interfaces/layer_ui.h"
#include "motioneditor/layers/layer_context_menu.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qor
{
class MessageWindow;
}

namespace qor::motion
{

class CUILayerCommonImpl : public ILayerUI, public ILayerOptionHandler_Event
{
public:
    static constexpr int kTrailingCells = 5; // the timeline runs this far past the latest group end
    // The most cells a timeline holds, whatever a stored ruler claims or an edit asks: each cell
    // is a 9-pixel column of the layer area, whose pixel positions are ints; more than any older
    // 4-byte ruler record gives (2^31 - 1 ms at 20 ms per cell), and 55 hours at 1 ms per cell.
    static constexpr int kMaxCellCount = 200'000'000;

    CUILayerCommonImpl();
    ~CUILayerCommonImpl() override;
    CUILayerCommonImpl(const CUILayerCommonImpl&) = delete;
    CUILayerCommonImpl& operator=(const CUILayerCommonImpl&) = delete;

    // ILayerUI
    bool Init(QWidget* parentWnd) override;
    bool Release() override;
    void SetLayerUIEvent(LayerUI_Event* manager) override { m_manager = manager; }
    LayerUI_Event* GetLayerUIEvent() override { return m_manager; }
    CActionBlockDataManager* GetBlockDataManager() override { return m_data.get(); }
    void ClearSelection() override { m_selection.clear(); }
    void OnLButtonDblClk(int cell) override {}
    void OnLButtonDown(int cell) override;
    void OnRButtonDown(int cell) override;
    void AddBlankCells() override;
    void Draw(QPainter* dc) override;
    bool GetData(char** data, int* len) override;
    bool SetData(const char* data, int len) override;
    int GetType() override { return LAYER_MOTION; }
    void SetPosition(int x, int y) override;
    void GetPosition(int* x, int* y) override;
    void SetScrollOffset(int cell) override;
    void SetMsPerCell(int ms) override;
    int GetMsPerCell() override;
    void GetTotalWidth(int* width) override;
    void SetFirstVisibleCell(int cell) override { m_firstVisibleCell = cell; }
    int GetFirstVisibleCell() override { return m_firstVisibleCell; }
    int GetCellCount() override;
    void SetCellWidth(int width) override;
    int GetCellWidth() override;
    void SetHeight(int height) override { m_height = height; }
    int GetHeight() override { return m_height; }
    void SetLineWidth(int width) override;
    int GetLineWidth() override;
    void CreateOptionHandler() override;
    ILayerOptionHandler* GetOptionHandler() override { return m_panel; }
    int GetEndTime() override;
    void OnSimulationFinished() override;
    void SetPlaying(int playing) override;
    void StopPlay() override;
    void DropGroup(const char* data, int len, const QString& name, int cell) override;
    int GetLastVisibleCell() override;

    // ILayerOptionHandler_Event
    void AddBlock(int groupId, CActionBlockData* block) override;
    void SelectGroup(int groupId) override;
    void OnBlockTimeChanged(int groupId, int blockId, int delta) override;
    void OnGroupTimeChanged(int groupId, int delta) override;
    int GetTimeScale() override { return GetMsPerCell(); }
    void DeleteSelectedGroups() override;

    // The context menu (OnRButtonDown) and its commands, each callable without the menu.
    // The items' states for the selection and flags as they are.
    LayerMenuStates MenuStates();
    // Runs the command of a menu item at the cell; other ids do nothing.
    void OnMenuCommand(UINT id, int cell);
    // Puts the selected group on the clipboard under "COMMONLAYER_CLIPBOARD"; false when nothing
    // went onto it.
    bool CopySelectedGroup();
    // Copies, then deletes the selected groups, but only when the copy went onto the clipboard.
    bool CutSelectedGroup();
    // The clipboard's group of this layer's type as a new group starting at the cell; the later
    // groups move by its length and it is selected and shown. False (nothing changed) while the
    // layer plays, for a cell in a group, or without a readable block of this type.
    bool PasteGroupAt(int cell);
    // Moves the selected group and every later group one cell later.
    void InsertCellBeforeSelection();
    // Plays the selected group alone on a player thread of its own (no robot session), the panel
    // disabled until the preview ends or StopPlay; false when there is nothing to preview.
    bool PreviewSelectedGroup();
    // Asks for a name (CQORActionSaveBoxDlg) and hands the selected group to the host.
    void SaveSelectedGroupAsAction();
    // The selected group's record goes to the host's SaveAction with the name as UTF-16 and the
    // layer type; the host frees the record. False (nothing allocated) without a group or host.
    bool SaveSelectedGroupAs(const QString& name);
    // The manager's cell count grows by cells (AddBlankCells without its dialog), never below the
    // latest group end + 5; repaint and relayout.
    void GrowCellCount(int cells);
    // The selected group (the selection's first id), -1 when nothing is selected.
    int SelectedGroupId() const { return m_selection.empty() ? -1 : m_selection.front(); }
    const std::vector<int>& Selection() const { return m_selection; }

    // Group preview: the player (owned, kept after its preview ends) and the layer's state.
    // BeginPreview takes a started player, releasing any other, disables the panel and sets
    // the playing and previewing flags.
    void BeginPreview(IGroupDataPlay* player);
    void ReleasePreviewPlayer();
    bool IsPlaying() const { return m_playing != 0; }
    bool IsPreviewing() const { return m_previewing != 0; }

protected:
    // Seams of the clipboard and the preview player (tests put failing or recording ones in).
    virtual bool PutOnClipboard(const QByteArray& block);
    virtual std::optional<QByteArray> GetFromClipboard();
    // A new player of the layer type, not yet Init; null for none.
    virtual IGroupDataPlay* MakePreviewPlayer(int layerType);

    // The pitch of a column: the manager's cell width + line width.
    int Pitch();
    // Appends the first group holding the cell (start < cell <= end) to the selection.
    void SelectGroupAtCell(int cell);
    // After a group grew, shrank, was inserted or moved: every group after it in the list moves
    // by delta; the manager's cell count follows the latest end; repaint and relayout.
    void MoveGroupsAfter(int groupId, int64_t delta);
    // Whether the groups from list index `index` on can end delta ticks later and the timeline
    // still hold them (the latest end + 5 within kMaxCellCount); a delta <= 0 always fits.
    bool FitsLater(int index, int64_t delta) const;
    void Repaint();
    // Releases the panel held and makes the kind's panel (MakeOptionPanel of GetType), created
    // with no parent and this layer as its events.
    void MakeKindOptionPanel();

private:
    bool IsOwnThread() const;
    void FreeOwned();
    void SetCellCountFrom(int lastEnd);
    // The first cell at or after cell that no group covers.
    int64_t FirstFreeCell(int cell) const;
    bool CellInGroup(int cell) const;
    void EnablePanel(BOOL enable);

    COLORREF m_gridColor = RGB(128, 128, 128);
    int m_x = 0;
    int m_y = 0;
    int m_height = 20;
    int m_shadeInterval = 5;
    int m_scrollOffset = 0; // pixels
    int m_firstVisibleCell = 0;
    QString m_fontFace = QStringLiteral("Arial");
    int m_fontSize = 80; // tenths of a point
    COLORREF m_textColor = RGB(10, 10, 10);
    COLORREF m_groupColor = RGB(213, 213, 213);
    COLORREF m_selectedColor = RGB(213, 215, 251);
    std::vector<int> m_selection;
    std::unique_ptr<CActionBlockDataManager> m_data;
    ILayerOptionHandler* m_panel = nullptr; // ended with its Release
    LayerUI_Event* m_manager = nullptr;
    IGroupDataPlay* m_preview = nullptr; // ended with its Release
    QPointer<QWidget> m_parent;
    int m_playing = 0;
    int m_previewing = 0;
    // Receives the work of OnSimulationFinished and SetPlaying called from a play thread.
    std::unique_ptr<qor::MessageWindow> m_messages;
};

} // namespace qor::motion
