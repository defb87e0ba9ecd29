#include "motioneditor/music/options_music_dlg.h"

#include "motioneditor/ledpanels/headed_list.h"
#include "motioneditor/music/music_files.h"
#include "uibase/language.h"
#include "uibase/message_box.h"

#include <cstdint>
#include <memory>

namespace qor::motion
{

namespace
{

constexpr CBlockListPanel::Traits kMusicTraits{COptionsMusicDlg::IDD,
                                               COptionsMusicDlg::IDC_LIST_BLOCK,
                                               "ID_TEXT_MUSIC_GROUP",
                                               "ID_TEXT_MUSIC_BLOCK",
                                               /*emptyNameAsBlockName=*/false,
                                               /*groupListRedrawOff=*/false,
                                               /*groupMenu=*/false};

} // namespace

COptionsMusicDlg::COptionsMusicDlg() : CBlockListPanel(kMusicTraits), m_chooser(this) {}

QWidget* COptionsMusicDlg::CreateEditor(QWidget* panelWindow)
{
    return m_chooser.Create(panelWindow) ? m_chooser.GetCWnd() : nullptr;
}

int COptionsMusicDlg::GetTimeScale()
{
    return Events() ? Events()->GetTimeScale() : 0;
}

void COptionsMusicDlg::ShowBlock(const CActionBlockData& block)
{
    m_chooser.m_nPlayTime = block.runTime;
    m_chooser.m_nPauseTime = block.stopTime;
    m_chooser.m_strPath = block.name().left(kBlockNameUnits);
    const QByteArray& ext = block.extData();
    if (!ext.isEmpty()) m_chooser.LoadMusicRecord(ext.constData(), int(ext.size()));
    m_chooser.UpdateFields();
}

CActionBlockData* COptionsMusicDlg::MakeBlock() const
{
    auto* block = new CActionBlockData;
    block->id = -1;
    block->runTime = m_chooser.m_nPlayTime;
    block->stopTime = m_chooser.m_nPauseTime;
    block->setName(FileNameOfPath(m_chooser.m_strPath).left(kBlockNameUnits));
    TakeChooserRecord(block);
    return block;
}

void COptionsMusicDlg::TakeChooserRecord(CActionBlockData* block) const
{
    char* bytes = nullptr;
    const int length = m_chooser.BuildMusicRecord(&bytes);
    std::unique_ptr<char[]> owned(bytes);
    if (length > 0 && owned) block->SetExtData(owned.get(), length);
}

void COptionsMusicDlg::CopyChosenMusic(const QString& path)
{
    QString error;
    if (CopyMusicToFolder(path, &error)) return;
    const QString text = language_loadstringa("ID_TEXT_MUSIC_COPY_FAILED").arg(path);
    qor::MessageBox(GetCWnd(), text + QStringLiteral("\n") + error, QString(), MB_OK | MB_ICONWARNING);
}

void COptionsMusicDlg::AddBlockFromDialog()
{
    if (!Events() || !m_chooser.GetCWnd()) return;
    // The layer shows the block it placed, which puts the block's name in the chooser: the
    // chosen path is taken first.
    const QString path = m_chooser.m_strPath;
    // The layer owns the block from here and frees one it cannot place: it is not read again.
    Events()->AddBlock(SelectedGroupId(), MakeBlock());
    CopyChosenMusic(path);
    // The refill lists the new block last and selects it.
    if (CActionBlockGroupManager* group = SelectedGroup()) FillBlockList(group);
}

void COptionsMusicDlg::ModifyBlockFromDialog()
{
    CHeadedListWidget* list = BlockList();
    if (BlockRow() == -1 || GroupRow() == -1 || !list || list->count() == 0) return;
    CActionBlockGroupManager* group = SelectedGroup();
    const QListWidgetItem* item = list->item(BlockRow());
    CActionBlockData* block = group && item ? group->FindBlock(item->data(Qt::UserRole).toInt()) : nullptr;
    if (!block) return;
    // Stored times may lie near the int limits: the change is taken in 64 bits.
    const int64_t old = int64_t(block->runTime) + block->stopTime;
    block->runTime = m_chooser.m_nPlayTime;
    block->stopTime = m_chooser.m_nPauseTime;
    block->setName(FileNameOfPath(m_chooser.m_strPath).left(kBlockNameUnits));
    TakeChooserRecord(block);
    const int delta = records::heldInInt(int64_t(block->runTime) + block->stopTime - old);
    const int groupId = group->id;
    CopyChosenMusic(m_chooser.m_strPath);
    // The rows keep their texts until the group is shown again.
    if (Events()) Events()->OnGroupTimeChanged(groupId, delta);
}

void COptionsMusicDlg::InsertBlockFromDialog()
{
    CHeadedListWidget* list = BlockList();
    if (GroupRow() == -1 || BlockRow() == -1 || !list || list->count() == 0) return;
    const QListWidgetItem* item = list->item(BlockRow());
    CActionBlockGroupManager* group = SelectedGroup();
    if (!item || !group) return;
    const QString path = m_chooser.m_strPath; // the layer's refill shows another block
    std::unique_ptr<CActionBlockData> block(MakeBlock());
    const int length = records::heldInInt(int64_t(block->runTime) + block->stopTime);
    // A block that finds no place is dropped, and the group's time stays as it was.
    if (!InsertBlockBefore(group, item->data(Qt::UserRole).toInt(), block.get())) return;
    block.release();
    const int groupId = group->id;
    ForgetGroupId(); // the layer's SetData that follows refills the panel
    if (Events()) Events()->OnGroupTimeChanged(groupId, length);
    CopyChosenMusic(path);
}

} // namespace qor::motion
