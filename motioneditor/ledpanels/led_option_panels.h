// The option panels of the eyes and ears LED layers: the block-list panel with an LED block
// dialog on its right. The dialog's Add, Modify and Insert come back here; the play engine's LED
// players reach the dialog's preview through this panel (ILedBlockPreview).
//
//     auto* panel = new COptionsEyesLedDlg;   // made by the eyes layer
//     panel->Create(nullptr, layer);          // the option area adopts GetCWnd()
//     panel->SetData(layer->GetBlockDataManager(), -1);
//     ...
//     panel->Release();                       // the dialog's preview is stopped first
//
// Rules:
// - Window thread only, except StartPreview and StopPreview, which a play thread calls while the
//   layer plays (the panel and its dialog live until the layer releases the panel, after its
//   play has ended).
// - A block's LED values reach the dialog only when its extension holds a whole record of the
//   panel's kind (the ears panel also reads a 16-byte eyes record, at the ears offsets).
// - A new block is named by the dialog's description, or "DefaultName<n>" when that is empty or
//   holds "Default"; n counts every add and insert.
#pragma once

#include "motioneditor/ledpanels/block_list_panel.h"
#include "motioneditor/ledpanels/led_block_dialog.h"

#include <QByteArray>

namespace qor::motion
{

class CLedOptionPanel : public CBlockListPanel, public ILedBlockPreview, public ILedBlockDialogHost
{
    Q_OBJECT

public:
    // ILedBlockDialogHost
    void AddBlockFromDialog() override;
    void ModifyBlockFromDialog() override;
    void InsertBlockFromDialog() override;

    // ILedBlockPreview: forwarded to the block dialog.
    void StartPreview(BYTE leftMask, BYTE rightMask, BYTE colour, int runTicks, int stopTicks,
                      int brightTicks, int darkTicks, int msPerTick) override;
    void StopPreview() override;

    ILedBlockDialog* BlockDialog() const { return m_pDialog; }
    int NameCounter() const { return m_nNameCounter; }
    // The name a new block takes from the description, by the default-name rule.
    QString DefaultBlockName(const QString& description) const;

protected:
    CLedOptionPanel(const Traits& traits, int layerType);

    QWidget* CreateEditor(QWidget* panelWindow) override;
    void ReleaseEditor() override;
    void ShowBlock(const CActionBlockData& block) override;
    // The LED values of a whole record of the panel's kind over those given; false (leds
    // untouched) when ext does not hold one.
    virtual bool ReadLedRecord(const QByteArray& ext, LedValues* leds) const = 0;

private:
    // A new block (id -1) from the dialog's values, named by the default-name rule.
    CActionBlockData* MakeBlock() const;
    void TakeDialogRecord(CActionBlockData* block) const;

    int m_nLayerType;
    ILedBlockDialog* m_pDialog = nullptr;
    int m_nNameCounter = 0;
};

class COptionsEyesLedDlg final : public CLedOptionPanel
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 18020;
    static constexpr int IDC_LIST_BLOCK = 18026;

    COptionsEyesLedDlg();

protected:
    bool ReadLedRecord(const QByteArray& ext, LedValues* leds) const override;
};

class COptionsEarsLedDlg final : public CLedOptionPanel
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 18021;
    static constexpr int IDC_LIST_BLOCK = 18027;

    COptionsEarsLedDlg();

protected:
    bool ReadLedRecord(const QByteArray& ext, LedValues* leds) const override;
};

} // namespace qor::motion
