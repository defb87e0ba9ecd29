// The rows of the layer-control column, one per layer: the four data-layer rows (name, delete
// button, play/stop button) and the time ruler's row (one button that opens the time-scale
// dialog). A row reports its buttons to the row manager that is its window's parent.
//
// Rules:
// - User-interface thread only.
// - The row manager makes a row, calls Create with itself as parent and ends the row with
//   Release; a row whose window could not be made has none (GetCWnd null).
// - A data row's play button toggles: play (the row starts its layer) and stop (the row stops
//   the play). After a stop the delete button stays disabled until ResetPlayState. The motion
//   row's delete button has no action and is never disabled.
#pragma once

#include "common/qor_types.h"
#include "motioneditor/interfaces/layer_control.h"

#include <QPointer>

class QToolButton;

namespace qor::motion
{

class ChildPanel;
class CUILayerControlManager;

// A row of any kind; adds nothing to the interface.
class CUILayerControlImpl : public IUILayerControl
{
public:
    virtual ~CUILayerControlImpl() = default;
};

// What tells the four data-layer rows apart.
struct DataRowKind {
    int type;
    UINT templateId;
    int labelId;
    const char* labelKey;
    int deleteId;
    int playId;
};

class CUIDataLayerControl : public CUILayerControlImpl
{
public:
    static constexpr UINT kDeleteIcon = 10043;
    static constexpr UINT kPlayIcon = 10039;
    static constexpr UINT kStopIcon = 10073;

    bool Create(QWidget* parent) override;
    void Release() override;
    int GetType() override { return m_kind.type; }
    QWidget* GetCWnd() override;
    void ResetPlayState() override;

    bool IsPlaying() const { return m_bPlaying != FALSE; }
    QToolButton* DeleteButton() const { return m_pDelete; }
    QToolButton* PlayButton() const { return m_pPlay; }

protected:
    explicit CUIDataLayerControl(const DataRowKind& kind);
    ~CUIDataLayerControl() override;

private:
    void OnInitDialog();
    void OnDeleteClicked();
    void OnPlayClicked();
    // Only the eyes, ears and music layers can be deleted from their row.
    bool Deletable() const;

    DataRowKind m_kind;
    BOOL m_bPlaying = FALSE; // started from this row and not yet reported finished
    QToolButton* m_pDelete = nullptr;
    QToolButton* m_pPlay = nullptr;
    QPointer<ChildPanel> m_window;
    CUILayerControlManager* m_pManager = nullptr; // the window's parent
};

class CUIMotionLayerControl final : public CUIDataLayerControl
{
public:
    static constexpr UINT IDD = 18007;
    CUIMotionLayerControl();
};

class CUIEyesLayerControl final : public CUIDataLayerControl
{
public:
    static constexpr UINT IDD = 18017;
    CUIEyesLayerControl();
};

class CUIEarsLayerControl final : public CUIDataLayerControl
{
public:
    static constexpr UINT IDD = 18018;
    CUIEarsLayerControl();
};

class CUIMusicLayerControl final : public CUIDataLayerControl
{
public:
    static constexpr UINT IDD = 18019;
    CUIMusicLayerControl();
};

// The time ruler's row: its scale button opens the time-scale dialog on the column's time scale
// and hands the value back when the user confirms it. The column disables the row while a
// layer plays.
class CUITimeLayerControl final : public CUILayerControlImpl
{
public:
    static constexpr UINT IDD = 18024;
    static constexpr int IDC_BUTTON_SCALE = 18025;
    static constexpr UINT kScaleIcon = 10040;

    CUITimeLayerControl() = default;

    bool Create(QWidget* parent) override;
    void Release() override;
    int GetType() override { return 0; }
    QWidget* GetCWnd() override;
    void ResetPlayState() override;

    QToolButton* ScaleButton() const { return m_pScale; }

private:
    ~CUITimeLayerControl() override;
    void OnScaleClicked();

    QToolButton* m_pScale = nullptr;
    QPointer<ChildPanel> m_window;
    CUILayerControlManager* m_pManager = nullptr;
};

// A new row of that layer type, or null for a type outside 0 to 4.
CUILayerControlImpl* MakeLayerRow(int layerType);

} // namespace qor::motion
