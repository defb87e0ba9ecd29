// The layer area of the motion editor (CUILayerManager): the layers of one timeline stacked as
// 20-pixel bands from the top, the time ruler first; the values every layer shares (cell count,
// line and cell width, milliseconds per cell); clicks turned into a layer and a cell; the whole
// timeline written and read as a TimelineImage; a dropped ".bbc" template placed on the layer
// under the drop point.
//
// Rules:
// - Window thread only, except OnPlayFinished, which a play manager may call on its tick thread:
//   it is then posted to the window, after the positions posted before it, and the flags, the
//   sink, the layer and its panel change there. Starting a play, stopping one and taking layers
//   away first handle the ends still on their way.
// - The manager owns its layers (each ended with its Release, then deleted) and its play
//   managers. It is ended with Release. Deleting a layer, removing all layers (also SetData) and
//   Release first stop the plays and the group preview that hold the layers: the layer and the
//   sink hear the end of the play before the layer goes.
// - A TimelineImage with an entry past its end or a layer record its layer refuses is damaged:
//   the layers read before the damage are shown, the user is told once, and GetData hands out
//   no buffer (null, 0) as long as the layers still write what was read, so the caller keeps
//   the bytes it has. After an edit GetData writes the edited timeline.
// - Every SetData starts from the default time scale (50 ms, 300 cells); a loaded ruler sets its
//   own.
#pragma once

#include "motioneditor/interfaces/group_play.h"
#include "motioneditor/interfaces/layer_manager.h"
#include "motioneditor/interfaces/layer_ui.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class QPoint;
class QThread;

namespace qor::motion
{

class CUITimeLayer;

class CUILayerManager final : public IUILayerManager, public IGroupDataManagerPlay_Event
{
public:
    static constexpr int kDefaultCellCount = 300;
    static constexpr int kDefaultMsPerCell = 50;

    CUILayerManager();
    // Ends the window and the layers as Release does; prefer Release.
    ~CUILayerManager();
    CUILayerManager(const CUILayerManager&) = delete;
    CUILayerManager& operator=(const CUILayerManager&) = delete;

    // LayerUI_Event
    bool Create(QWidget* parent, IUILayerManager_Event* sink) override;
    void Release() override;
    QWidget* GetCWnd() override;
    void Reserved(int) override {}
    bool SetData(const char* data, int len) override;
    bool GetData(char** data, int* len) override;
    bool AddLayerUI(ILayerUI* layer) override;
    bool AddLayer(int layerType) override;
    ILayerUI* GetLayerByType(int layerType) override;
    bool DeleteLayer(int layerType) override;
    void RemoveAllLayers() override;
    int GetLayerCount() override { return int(m_layers.size()); }
    ILayerUI* GetLayerAt(int index) override;
    void ScrollToCell(int cell) override;
    QString GetLayerName(int layerType) override;
    int GetCurrentCell() override;
    void SetOptionData(CActionBlockDataManager* data, int groupId) override;
    void SetRobot3dView(IQORRobot3dView* view) override { m_view = view; }
    IQORRobot3dView* GetRobot3dView() override { return m_view; }
    void UpdateLayout() override;
    int GetTotalLength(int minimum) override;
    // Read by the tick threads before every tick.
    void SetMsPerCell(int ms) override { m_msPerCell = ms; }
    int GetMsPerCell() override { return m_msPerCell; }
    int GetLineWidth() override { return m_lineWidth; }
    void SetLineWidth(int width) override { m_lineWidth = width; }
    int GetCellWidth() override { return m_cellWidth; }
    void SetCellWidth(int width) override { m_cellWidth = width; }
    int GetCellCount() override { return m_cellCount; }
    void SetCellCount(int count) override { m_cellCount = count; }
    int GetCursorCell() override { return GetCurrentCell(); }
    void StartPlay(int layerType, ILayerOptionHandler* unusedPanel) override;
    void StopPlay() override;
    void PlayAll() override;
    void StopAll() override;
    BOOL IsPlaying() override;
    ILayerOptionHandler* GetOptionHandler() override;
    void SetRobotSession(CIQORSocketSession* session) override { m_session = session; }
    void ActivateLayer(int layerType) override;
    void SetHost(IFlowChartHost* host) override { m_host = host; }
    IFlowChartHost* GetHost() override { return m_host; }
    // IUILayerManager
    void DropFile(const char* data, int len, QPoint* screenPoint, const QString& path) override;
    void SetMotionBox(const records::MotionBox& box) override;

    // IGroupDataManagerPlay_Event
    void OnPlayFinished(int layerType) override;
    void OnPlayPosition(int positionPlusOne, int layerType) override;

    // Hit tests in the window's coordinates: the list index of the band at y, the 1-based cell
    // of the column at x (measured on the first layer); -1 for none.
    int LayerIndexAt(int y);
    int CellAt(int x);
    // The cell of the last left click, -1 after a click beside every column.
    int LeftClickCell() const { return m_leftClickCell; }
    // Whether the last SetData read a damaged image whose bytes the layers still write.
    bool HoldsDamagedImage();

    // The window's input and paint (called by the window).
    void OnLButtonDown(const QPoint& point);
    void OnLButtonDblClk(const QPoint& point);
    void OnRButtonDown(const QPoint& point);
    // Draws every layer into the back buffer of the given size, the ruler last, and returns it.
    const QImage& PaintBackBuffer(const QSize& size);

private:
    class Window;

    std::unique_ptr<ILayerUI> MakeLayer(int layerType);
    // Ends a layer taken out of the list: its panel leaves the option area, then it is released
    // and deleted.
    void DestroyLayer(std::unique_ptr<ILayerUI> layer);
    CUITimeLayer* Ruler();
    // The ruler's current cell becomes cell and the sink hears of it.
    void MoveCurrentCell(int cell);
    QByteArray WriteImage();
    void Repaint();
    void TellDamaged();
    // The end of a play of the type on the window thread: flags, sink, layer and panel.
    void PlayFinished(int layerType);
    // The layer of the type back from a play: its panel enabled, its playing flag cleared.
    void LayerPlayFinished(int layerType);
    // The ends that tick threads reported up to seq (all: UINT64_MAX), in their order.
    void HandlePlayFinishes(uint64_t upTo);
    // Has the window handle the ends up to seq once the messages posted before are handled.
    void PostPlayFinished(uint64_t seq);
    // Makes, initialises and starts a play manager of the layer, its panel disabled; null when
    // none could be made.
    IGroupDataManagerPlay* StartLayerPlay(ILayerUI* layer);
    // Stops the play when it still runs, then releases it.
    void EndPlay(IGroupDataManagerPlay*& play);
    // Ends every play that holds a layer of the type (-1: every play), then handles the ends.
    void EndPlaysOf(int layerType);
    IGroupDataManagerPlay** PlayAllSlot(int layerType);
    bool OnWindowThread() const;

    // Shared values of every layer.
    int m_cellCount = kDefaultCellCount;
    int m_lineWidth = 1;
    int m_cellWidth = 8;
    std::atomic<int> m_msPerCell{kDefaultMsPerCell};
    // Stacking order from the top, painting order and order in a TimelineImage.
    std::vector<std::unique_ptr<ILayerUI>> m_layers;
    IUILayerManager_Event* m_sink = nullptr;
    IGroupDataManagerPlay* m_singlePlay = nullptr; // ended with its Release
    int m_singlePlayType = -1;                     // the layer type it plays
    CIQORSocketSession* m_session = nullptr;
    int m_leftClickCell = 1;
    IGroupDataManagerPlay* m_motionPlay = nullptr; // play of all layers, each ended with Release
    IGroupDataManagerPlay* m_earsPlay = nullptr;
    IGroupDataManagerPlay* m_eyesPlay = nullptr;
    IQORRobot3dView* m_view = nullptr;
    IFlowChartHost* m_host = nullptr;
    records::MotionBox m_box;
    // A play manager's tick thread clears them when its play ends.
    std::atomic<int> m_singlePlaying{0};
    std::atomic<int> m_motionPlaying{0};
    std::atomic<int> m_eyesPlaying{0};
    std::atomic<int> m_earsPlaying{0};
    std::atomic<int> m_playAll{0};
    // Ends of plays reported on tick threads, waiting for the window thread.
    struct PendingFinish {
        uint64_t seq;
        int layerType;
    };
    std::mutex m_finishMutex;
    std::vector<PendingFinish> m_pendingFinishes;
    uint64_t m_finishSeq = 0;

    QPointer<QWidget> m_window;
    // Of the window, kept from Create for the tick threads.
    HWND m_hwnd = nullptr;
    QThread* m_windowThread = nullptr;
    QImage m_backBuffer;
    // What the layers wrote right after a damaged image was read; empty otherwise.
    QByteArray m_damagedImageAsRead;
};

} // namespace qor::motion
