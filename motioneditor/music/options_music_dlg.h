// The option panel of the music layer: the block-list panel with the music chooser on its
// right. A music block names its file: its description holds the file name, its record the full
// path. Every add, modify and insert copies the chosen file into the program's music folder
// (replacing a file of the same name), so that the folder holds the files of all music blocks.
//
// Rules: window thread only. A copy that fails is reported to the user; the block is made all
// the same. Deleting blocks leaves the music folder alone.
#pragma once

#include "motioneditor/ledpanels/block_list_panel.h"
#include "motioneditor/music/music_choose_dialog.h"

namespace qor::motion
{

class COptionsMusicDlg final : public CBlockListPanel, public IMusicChooserHost
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 18022;
    static constexpr int IDC_LIST_BLOCK = 18028;

    COptionsMusicDlg();

    // IMusicChooserHost
    void AddBlockFromDialog() override;
    void ModifyBlockFromDialog() override;
    void InsertBlockFromDialog() override;
    int GetTimeScale() override;

    CMusicChooseDialog& Chooser() { return m_chooser; }

protected:
    QWidget* CreateEditor(QWidget* panelWindow) override;
    void ReleaseEditor() override {}
    void ShowBlock(const CActionBlockData& block) override;
    bool ReselectAfterDelete() const override { return false; }

private:
    CActionBlockData* MakeBlock() const;
    void TakeChooserRecord(CActionBlockData* block) const;
    // Copies the chosen file into the music folder; a failure is shown to the user.
    void CopyChosenMusic(const QString& path);

    CMusicChooseDialog m_chooser;
};

} // namespace qor::motion
