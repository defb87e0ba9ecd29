/*
 * Carries values between the blocks of a group and an LED block dialog, in both directions.
 * ShowBlock fills the dialog from a block; a dialog button calls back into the add, modify or
 * insert method, which reads the dialog's values and record, changes the group's data and reports
 * through Events. The eyes and ears classes supply the traits, the layer type and the decoding of
 * their record. The dialog pointer is set in CreateEditor, cleared in ReleaseEditor and may be
 * null, so the entry points test it; MakeBlock and TakeDialogRecord rely on that test.
 */
#include "motioneditor/ledpanels/led_option_panels.h"

#include "common/motion_editor.h"
#include "motioneditor/ledpanels/headed_list.h"
#include "motioneditor/records/extension_records.h"

#include <cstdint>
#include <memory>

namespace qor::motion
{

namespace
{

constexpr CBlockListPanel::Traits kEyesTraits{COptionsEyesLedDlg::IDD,
                                              COptionsEyesLedDlg::IDC_LIST_BLOCK,
                                              "ID_TEXT_EYE_GROUP",
                                              "ID_TEXT_EYE_BLOCK",
                                              /*emptyNameAsBlockName=*/true,
                                              /*groupListRedrawOff=*/false,
                                              /*groupMenu=*/true};
constexpr CBlockListPanel::Traits kEarsTraits{COptionsEarsLedDlg::IDD,
                                              COptionsEarsLedDlg::IDC_LIST_BLOCK,
                                              "ID_TEXT_EAR_GROUP",
                                              "ID_TEXT_EAR_BLOCK",
                                              /*emptyNameAsBlockName=*/false,
                                              /*groupListRedrawOff=*/true,
                                              /*groupMenu=*/true};

} // namespace

CLedOptionPanel::CLedOptionPanel(const Traits& traits, int layerType)
    : CBlockListPanel(traits), m_nLayerType(layerType)
{
}

QWidget* CLedOptionPanel::CreateEditor(QWidget* panelWindow)
{
    // The panel passes itself as the host, which is how the dialog's buttons reach the FromDialog
    // methods below.
    m_pDialog = MakeLedBlockDialog(m_nLayerType, panelWindow, this);
    return m_pDialog ? m_pDialog->GetCWnd() : nullptr;
}

void CLedOptionPanel::ReleaseEditor()
{
    // The member is cleared before the dialog closes, so a call back into the panel meanwhile
    // finds null and does nothing, and a second release returns at once.
    ILedBlockDialog* dialog = std::exchange(m_pDialog, nullptr);
    if (!dialog) return;
    dialog->StopPreview();
    dialog->Release();
}

void CLedOptionPanel::StartPreview(BYTE leftMask, BYTE rightMask, BYTE colour, int runTicks, int stopTicks,
                                   int brightTicks, int darkTicks, int msPerTick)
{
    if (m_pDialog)
        m_pDialog->StartPreview(leftMask, rightMask, colour, runTicks, stopTicks, brightTicks, darkTicks,
                                msPerTick);
}

void CLedOptionPanel::StopPreview()
{
    if (m_pDialog) m_pDialog->StopPreview();
}

void CLedOptionPanel::ShowBlock(const CActionBlockData& block)
{
    if (!m_pDialog) return;
    m_pDialog->SetBlockTimes(block.runTime, block.stopTime, block.name().left(kBlockNameUnits));
    if (!block.extData().isEmpty()) {
        // Reading starts from the dialog's present values because a record need not set every
        // field: the ears reader leaves the colour as it is here.
        LedValues leds = m_pDialog->Values().leds;
        if (ReadLedRecord(block.extData(), &leds)) m_pDialog->SetLedValues(leds);
        m_pDialog->RefreshControls();
    }
    m_pDialog->UpdateEdits();
}

QString CLedOptionPanel::DefaultBlockName(const QString& description) const
{
    // The match is case-sensitive and anywhere in the text: with the counter at 3, both an empty
    // text and "MyDefault" give "DefaultName3". The counter does not move here; the callers
    // advance it.
    if (description.isEmpty() || description.contains(QStringLiteral("Default")))
        return QStringLiteral("DefaultName%1").arg(m_nNameCounter);
    return description;
}

CActionBlockData* CLedOptionPanel::MakeBlock() const
{
    const LedBlockValues values = m_pDialog->Values();
    // The caller owns the returned block until a group or the layer takes it.
    auto* block = new CActionBlockData;
    block->id = -1;
    block->runTime = values.runTime;
    block->stopTime = values.stopTime;
    block->setName(DefaultBlockName(values.description).left(kBlockNameUnits));
    TakeDialogRecord(block);
    return block;
}

void CLedOptionPanel::TakeDialogRecord(CActionBlockData* block) const
{
    // The dialog allocates the record with new[], and the holder frees it on return. When no
    // record comes back the block keeps the extension it had, which for Modify is the old one.
    char* bytes = nullptr;
    const int length = m_pDialog->BuildLedRecord(&bytes);
    std::unique_ptr<char[]> owned(bytes);
    if (length > 0 && owned) block->SetExtData(owned.get(), length);
}

void CLedOptionPanel::AddBlockFromDialog()
{
    if (!Events() || !m_pDialog) return;
    const int groupId = SelectedGroupId();
    // The layer owns the block from here, and frees one it cannot place: it is not read again.
    // With -1 the layer shows the new group here; the refill below lists the new block last
    // and selects it.
    Events()->AddBlock(groupId, MakeBlock());
    if (CActionBlockGroupManager* group = SelectedGroup()) FillBlockList(group);
    ++m_nNameCounter;
}

void CLedOptionPanel::ModifyBlockFromDialog()
{
    CHeadedListWidget* list = BlockList();
    if (!m_pDialog || BlockRow() == -1 || GroupRow() == -1 || !list || list->count() == 0) return;
    CActionBlockGroupManager* group = SelectedGroup();
    const QListWidgetItem* item = list->item(BlockRow());
    // The row is turned into a block through the id stored in its item, not used as an index into
    // the group.
    CActionBlockData* block = group && item ? group->FindBlock(item->data(Qt::UserRole).toInt()) : nullptr;
    if (!block) return;
    // Stored and typed times may lie near the int limits: the change is taken in 64 bits.
    const int64_t old = int64_t(block->runTime) + block->stopTime;
    const LedBlockValues values = m_pDialog->Values();
    block->runTime = values.runTime;
    block->stopTime = values.stopTime;
    // The default-name rule is not applied to an existing block: an empty or "Default" description
    // is stored as typed, and the counter stays.
    block->setName(values.description.left(kBlockNameUnits));
    TakeDialogRecord(block);
    // The id and row are saved before the event, and the group is looked up again by id
    // afterwards, so nothing relies on the old pointer or selection once the layer has reacted. A
    // block going from 10 + 2 to 15 + 0 reports 3; unchanged times still report 0.
    const int groupId = group->id;
    const int row = BlockRow();
    if (Events())
        Events()->OnGroupTimeChanged(groupId,
                                     records::heldInInt(int64_t(values.runTime) + values.stopTime - old));
    FillBlockList(Data() ? Data()->FindGroup(groupId) : nullptr);
    if (row < list->count()) SelectBlockRow(row);
}

void CLedOptionPanel::InsertBlockFromDialog()
{
    CHeadedListWidget* list = BlockList();
    if (!m_pDialog || GroupRow() == -1 || BlockRow() == -1 || !list || list->count() == 0) return;
    const QListWidgetItem* item = list->item(BlockRow());
    CActionBlockGroupManager* group = SelectedGroup();
    if (!item || !group) return;
    // The holder frees the block on the early return below; once the group has taken it, ownership
    // is let go.
    std::unique_ptr<CActionBlockData> block(MakeBlock());
    const int length = records::heldInInt(int64_t(block->runTime) + block->stopTime);
    // A block that finds no place is dropped, and the group's time stays as it was.
    if (!InsertBlockBefore(group, item->data(Qt::UserRole).toInt(), block.get())) return;
    block.release();
    const int groupId = group->id;
    ForgetGroupId(); // the layer's SetData that follows refills the panel
    if (Events()) Events()->OnGroupTimeChanged(groupId, length);
    // Reached only after the block was placed, so a failed insert uses up no default name.
    ++m_nNameCounter;
}

// --- eyes ---

COptionsEyesLedDlg::COptionsEyesLedDlg() : CLedOptionPanel(kEyesTraits, LAYER_EYES_LED) {}

bool COptionsEyesLedDlg::ReadLedRecord(const QByteArray& ext, LedValues* leds) const
{
    // Reading into a local record first keeps the caller's values untouched when the read fails.
    records::EyesLedRecord record;
    if (!record.read(ext.constData(), int(ext.size()))) return false;
    leds->leftMask = record.leftMask;
    leds->rightMask = record.rightMask;
    leds->brightness = record.brightness;
    leds->colour = record.colour;
    leds->brightTime = int(record.brightTime);
    leds->darkTime = int(record.darkTime);
    return true;
}

// --- ears ---

COptionsEarsLedDlg::COptionsEarsLedDlg() : CLedOptionPanel(kEarsTraits, LAYER_EARS_LED) {}

bool COptionsEarsLedDlg::ReadLedRecord(const QByteArray& ext, LedValues* leds) const
{
    // A 16-byte eyes record passes too: its first word is its length, and it holds 15 bytes.
    records::EarsLedRecord record;
    if (!record.read(ext.constData(), int(ext.size()))) return false;
    leds->leftMask = record.leftMask;
    leds->rightMask = record.rightMask;
    leds->brightness = record.brightness;
    // An eyes record is one byte out of step from here, as its colour sits where this time begins.
    // With colour 5 and both times 5, the bytes 05 05 00 00 read as 1285 and the next four, 00 05
    // 00 00, as 1280.
    leds->brightTime = int(record.brightTime);
    leds->darkTime = int(record.darkTime);
    return true;
}

} // namespace qor::motion
