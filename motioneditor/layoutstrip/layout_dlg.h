// CQORLayoutDlg: a strip of blocks on a time axis that QORMotionEditor exports for hosts outside
// the program (nothing of the program uses it). The host owns the data; the strip keeps a light
// list of entries (id, span, name) to draw and hit, reports every user action through
// IUIlayoutNotify and is changed by the host through IUIlayout.
//
//     auto* strip = new CQORLayoutDlg(hostWindow);
//     strip->Connect(hostWindow, &notify);   // template 18004 of the resource library; shown
//     strip->SetLayoutRange(0, 3000);
//     strip->AddBlock(group);                // the host answers the reports with such calls
//     ...
//     strip->Disconnect();                   // deletes the strip
//
// Rules:
// - User-interface thread only. Times are the timeline's units; the strip draws two pixels a
//   unit and keeps its entries in pixels. Reports carry pixel values halved toward zero.
// - AddBlock, ModifyBlock and the other changes check nothing; IsEnableAddBlock and
//   IsEnableModifyBlock are the checks a host asks first (they show their message box).
// - The mouse: a press in an entry moves it, in its end zone (with Ctrl held while moving)
//   stretches it, in empty space draws a new one; releases snap to 40 pixels. The context menu
//   is the layer menu (10005) with the host's custom items.
// - Reports are skipped while no notify is connected.
#pragma once

#include "common/qor_types.h"
#include "motioneditor/layoutstrip/layout_rules.h"
#include "motioneditor/motioneditor_export.h"
#include "motioneditor/records/action_block_data.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QRubberBand;

// The host's side: the strip calls these in slot order.
class IUIlayoutNotify
{
public:
    virtual void OnSelectLayerBlock(int id) = 0;
    virtual void OnSimulationBlockInfo(int id) = 0;
    virtual void OnDragLayerBlock(int id, int start, int end) = 0;
    virtual void OnExtrudeLayerBlock(int id, int start, int end) = 0;
    // A proposal: the strip adds nothing itself.
    virtual void OnAddLayerBlockByDrag(int newId, int start, int end) = 0;
    virtual void OnAddLayerBlockByDbClick(int newId, int time, int zero) = 0;
    virtual void OnModifyLayerBlock(int id, int start, int end, QString name) = 0;
    // The entry is already gone from the strip.
    virtual void OnDeleteLayerBlock(int id) = 0;
    virtual void OnSaveBlockInfo(int id) = 0;
    // The new entry is already in the strip.
    virtual void OnPasteLayerBlock(int newId, int start, int end, QString name, int sourceId) = 0;

protected:
    ~IUIlayoutNotify() = default;
};

// The strip's side, called by the host (slot order fixed).
class IUIlayout
{
public:
    // False when the window exists already; otherwise the strip becomes a shown child of parent.
    virtual bool Connect(QWidget* parent, IUIlayoutNotify* notify) = 0;
    // Destroys the window and deletes the object.
    virtual void Disconnect() = 0;
    virtual QWidget* GetCWnd() = 0;
    // An entry of twice the block's run and stop time (the host chooses the overload).
    virtual bool AddBlock(qor::records::CActionBlockData* block) = 0;
    // An entry of twice the group's start and end time.
    virtual bool AddBlock(qor::records::CActionBlockGroupManager* group) = 0;
    // Empties the list and the selection; the ids seen and the copied block stay.
    virtual void ClearAllLayerBlock() = 0;
    // "ID_MENU_COPY" adds a save item, "ID_MENU_SIMULATION" a simulation item to the menu.
    virtual void CustomizeMyMenuItem(QString key) = 0;
    // The entry with the id comes out and {id, start, end, name} goes in at the end, selected.
    virtual bool ModifyBlock(int id, int start, int end, QString name) = 0;
    virtual void OnDeleteBlockById(int id) = 0;
    virtual void SetSelectedLayerBlock(int id, int start, int end, QString name) = 0;
    virtual void GetLayoutRange(int& start, int& end) = 0;
    virtual void SetLayoutRange(int start, int end) = 0;
    virtual bool IsEnableAddBlock(int start, int end) = 0;
    virtual bool IsEnableModifyBlock(int start, int end) = 0;
    // Each value raised to a multiple of 20, unless the span leaves the range.
    virtual void AdjustDisplayOffset(int start, int end, int& outStart, int& outEnd) = 0;
    virtual void DeleteAllLayerBlock() = 0;

protected:
    ~IUIlayout() = default;
};

class QOR_MOTIONEDITOR_EXPORT CQORLayoutDlg : public QDialog, public IUIlayout
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 18004;
    static constexpr UINT IDR_MENU_LAYER = 10005;
    static constexpr UINT ID_MENU_DELETE = 32786;
    static constexpr UINT ID_MENU_PASTE = 32787;
    static constexpr UINT ID_MENU_COPY = 32788;
    static constexpr UINT ID_MENU_SAVE = 32783;
    static constexpr UINT ID_MENU_SIMULATION = 32795;
    static constexpr UINT IDS_PASTE_OVERLAP = 139;
    static constexpr UINT IDS_ADD_OVERLAP = 140;

    explicit CQORLayoutDlg(QWidget* parent = nullptr);
    ~CQORLayoutDlg() override;

    // IUIlayout
    bool Connect(QWidget* parent, IUIlayoutNotify* notify) override;
    void Disconnect() override;
    QWidget* GetCWnd() override { return this; }
    bool AddBlock(qor::records::CActionBlockData* block) override;
    bool AddBlock(qor::records::CActionBlockGroupManager* group) override;
    void ClearAllLayerBlock() override;
    void CustomizeMyMenuItem(QString key) override;
    bool ModifyBlock(int id, int start, int end, QString name) override;
    void OnDeleteBlockById(int id) override;
    void SetSelectedLayerBlock(int id, int start, int end, QString name) override;
    void GetLayoutRange(int& start, int& end) override;
    void SetLayoutRange(int start, int end) override;
    bool IsEnableAddBlock(int start, int end) override;
    bool IsEnableModifyBlock(int start, int end) override;
    void AdjustDisplayOffset(int start, int end, int& outStart, int& outEnd) override;
    void DeleteAllLayerBlock() override { ClearAllLayerBlock(); }

    // The host scrolled: the time unit at the left edge. Repaints.
    void SetHScrollOffset(int offset);

    // The message handlers and internal operations, exported with the class.
    virtual BOOL OnInitDialog();
    // The smallest id from 1 up that the strip has not seen.
    int ProduceBlockID() const;
    // The free gap around a pixel position among the range and the entries.
    void FindNearbyBlock(int& lower, int& upper, int p) const;
    void OnMenuCopy();
    // Pastes the copied block near the cursor.
    void OnMenuPaste();
    // Pastes the copied block near a point of the client area.
    void PasteAt(const QPoint& clientPoint);
    void OnMenuDelete();
    void OnMenuSave();
    void OnMenuSimulation();
    // Runs a command of the context menu; the menu's other ids do nothing here.
    void OnCommand(UINT id);

    // What the strip holds, for its host's checks.
    const std::vector<LayoutBlock>& Blocks() const { return m_blocks; }
    const LayoutBlock& Selected() const { return m_selected; }
    const LayoutBlock& Copied() const { return m_copied; }
    int ScrollOffset() const { return m_nScrollOffset; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void OnPaint();
    void OnLButtonDown(Qt::KeyboardModifiers modifiers, QPoint point);
    void OnMouseMove(Qt::KeyboardModifiers modifiers, QPoint point);
    void OnLButtonUp(QPoint point);
    void OnLButtonDblClk(QPoint point);
    void OnRButtonDown(QPoint point);

private:
    // Twice the scroll step: window x + shift is block x.
    int Shift() const;
    bool InContent(int blockX, int y) const;
    // Index of the first entry whose inner part (left + 3 to right - 3), end zone (right - 5 to
    // right + 5) or whole rectangle holds the block point; -1 for none.
    int EntryWithInnerPart(int blockX, int y) const;
    int EntryWithEndZone(int blockX, int y) const;
    int EntryWithRect(int blockX, int y) const;
    // Takes the first entry with that left or id out of the list; false when none has it.
    bool TakeOutByLeft(int left, LayoutBlock* taken);
    bool TakeOutById(int id, LayoutBlock* taken);
    bool AppendEntry(const LayoutBlock& entry);
    void ShowRubberBand(const QPoint& to);
    void HideRubberBand();
    void ShowMessage(const QString& text);

    int m_nRangeEnd = 3000;
    int m_nRangeStart = 0;
    // Where presses count, in block coordinates; left and top inside, right and bottom outside.
    int m_nContentLeft = 0;
    int m_nContentTop = 0;
    int m_nContentRight = 0;
    int m_nContentBottom = 0;
    bool m_bDrawArmed = false;
    QPoint m_ptPress;
    QPoint m_ptLast;
    std::vector<LayoutBlock> m_blocks;
    bool m_bMoving = false;
    bool m_bResizing = false;
    bool m_bPressInContent = false;
    bool m_bPressSelect = false;
    std::vector<int> m_ids; // every id seen; only grows
    int m_nDragLeft = 0;
    int m_nDragRight = 0;
    LayoutBlock m_selected{-1, -1, -1, QString()};
    LayoutBlock m_copied{-1, 0, 0, QString()};
    int m_nScrollOffset = 0; // time units
    IUIlayoutNotify* m_pNotify = nullptr;
    QStringList m_menuKeys;
    int m_nScrollAdded = 0; // what painting added to the offset to reach its step
    bool m_bConnected = false;
    QRubberBand* m_rubberBand = nullptr;
};
