// The play half of the layer manager: the play flags, stopping, the end of a play and the play
// position that moves the cursor and scrolls. The play managers themselves come from the play
// engine, which makes them in StartPlay and PlayAll.
#include "motioneditor/layerarea/layer_manager.h"

#include "common/motion_editor.h"

namespace qor::motion
{

void CUILayerManager::StartPlay(int /*layerType*/, ILayerOptionHandler* /*unusedPanel*/)
{
    // Seam of the play engine: the single-layer play manager is made, started and kept here.
}

void CUILayerManager::PlayAll()
{
    // Seam of the play engine: the play managers of the motion, ears and eyes layers are made,
    // started and kept here.
}

namespace
{

// The layers whose group previews a stop ends.
constexpr int kPreviewedTypes[] = {LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED};

} // namespace

void CUILayerManager::StopPlay()
{
    if (m_singlePlay && m_singlePlaying) m_singlePlay->Stop();
    for (int type : kPreviewedTypes)
        if (ILayerUI* layer = GetLayerByType(type)) layer->StopPlay();
}

void CUILayerManager::StopAll()
{
    m_playAll = 0;
    for (IGroupDataManagerPlay* play : {m_motionPlay, m_earsPlay, m_eyesPlay})
        if (play) play->Stop();
    for (int type : kPreviewedTypes)
        if (ILayerUI* layer = GetLayerByType(type)) layer->StopPlay();
}

BOOL CUILayerManager::IsPlaying()
{
    // The play-all flag alone does not count: its layers' own flags do.
    return m_singlePlaying || m_motionPlaying || m_earsPlaying || m_eyesPlaying;
}

void CUILayerManager::ReleasePlayManagers()
{
    for (IGroupDataManagerPlay** play : {&m_singlePlay, &m_motionPlay, &m_earsPlay, &m_eyesPlay})
        if (*play) {
            (*play)->Release();
            *play = nullptr;
        }
}

void CUILayerManager::OnPlayFinished(int layerType)
{
    m_singlePlaying = 0;
    m_playAll = 0;
    if (m_sink) m_sink->OnPlayFinished(layerType);
    if (layerType == LAYER_MOTION) m_motionPlaying = 0;
    if (layerType == LAYER_EARS_LED) m_earsPlaying = 0;
    if (layerType == LAYER_EYES_LED) m_eyesPlaying = 0;
    if (OnWindowThread())
        LayerPlayFinished(layerType);
    else
        PostLayerPlayFinished(layerType);
}

void CUILayerManager::LayerPlayFinished(int layerType)
{
    ILayerUI* layer = GetLayerByType(layerType);
    if (!layer) return;
    if (ILayerOptionHandler* panel = layer->GetOptionHandler()) panel->EnableWindow(TRUE);
    layer->SetPlaying(0);
}

void CUILayerManager::OnPlayPosition(int positionPlusOne, int layerType)
{
    // While layers play together the motion layer leads the cursor, until the first of them ends.
    if (m_playAll && layerType != LAYER_MOTION) return;
    const int cell = positionPlusOne;
    if (m_window) MoveCurrentCell(cell);
    if (m_sink) m_sink->OnPlayPosition(cell);
    ILayerUI* motion = GetLayerByType(LAYER_MOTION);
    if (!m_window || !motion) return;
    const int last = motion->GetLastVisibleCell();
    const int first = motion->GetFirstVisibleCell();
    if (last == first) return; // narrower than one column
    if (cell > last) ScrollToCell(cell - 1);
    if (cell == 1) ScrollToCell(0);
    Repaint();
}

} // namespace qor::motion
