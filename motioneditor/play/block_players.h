// The four group players, one per data layer type, each its own block handler:
// - motion: every block's pose goes to the 3D view (which moves the model and, through the main
//   program, the robot); the view's own play is stopped at every group start;
// - eyes and ears LED: every block whose extension is a whole LED record goes to the robot
//   session (when one is set) and to the preview of the panel's block dialog (when the panel
//   offers one, ILedBlockPreview); a block without a whole record gives neither;
// - music: keeps the block's values and makes no sound.
// The target handed to Start is the 3D view (IQORRobot3dView*) for motion and the layer's option
// panel (ILayerOptionHandler*) for the others; it may be null.
#pragma once

#include "motioneditor/play/group_data_play.h"

#include <QString>

class IQORRobot3dView;

namespace qor::motion
{

class ILedBlockPreview;

class CMotionDataPlay final : public CGroupDataPlayThread, public CActionBlockProcess
{
public:
    ~CMotionDataPlay() override;
    void Start(int groupTicks, void* target) override;
    void ProcessBlock(CActionBlockData* block, int runMs, int msPerTick) override;
    void StopProcess() override {}
    void StopPlayer() override { Stop(); }

private:
    IQORRobot3dView* m_view = nullptr;
};

// The eyes and ears players' shared start: the panel's block preview, when it offers one.
class CLedDataPlay : public CGroupDataPlayThread, public CActionBlockProcess
{
public:
    void Start(int groupTicks, void* target) override;
    void StopPlayer() override { Stop(); }

protected:
    ILedBlockPreview* m_preview = nullptr;
};

class CEyesLedDataPlay final : public CLedDataPlay
{
public:
    ~CEyesLedDataPlay() override;
    void ProcessBlock(CActionBlockData* block, int runMs, int msPerTick) override;
    void StopProcess() override;
};

class CEarsLedDataPlay final : public CLedDataPlay
{
public:
    ~CEarsLedDataPlay() override;
    void ProcessBlock(CActionBlockData* block, int runMs, int msPerTick) override;
    void StopProcess() override;
};

class CMusicDataPlay final : public CGroupDataPlayThread, public CActionBlockProcess
{
public:
    ~CMusicDataPlay() override;
    void Start(int groupTicks, void* target) override;
    void ProcessBlock(CActionBlockData* block, int runMs, int msPerTick) override;
    void StopProcess() override {}
    void StopPlayer() override { Stop(); }

    // The last block reached: its run and stop ticks, the time scale and its name (the file).
    int RunTicks() const { return m_runTicks; }
    int StopTicks() const { return m_stopTicks; }
    int MsPerTick() const { return m_msPerTick; }
    QString FileName() const { return m_fileName; }

private:
    ILayerOptionHandler* m_panel = nullptr;
    int m_runTicks = 0;
    int m_stopTicks = 0;
    int m_msPerTick = 0;
    QString m_fileName;
};

} // namespace qor::motion
