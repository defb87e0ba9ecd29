// The layer area of the motion editor (CUILayerManager): the layers of one timeline stacked as
// 20-pixel bands from the top, the time ruler first; the values every layer shares (cell count,
// line and cell width, milliseconds per cell); clicks turned into a layer and a cell; the whole
// timeline written and read as a TimelineImage; a dropped ".bbc" template placed on the layer
// under the drop point.
//
// Rules:
// - Window thread only, except OnPlayFinished, which a play manager may call on its tick thread:
//   the flags and the sink are told there, the layer and its panel on the window thread.
// - The manager owns its layers (each ended with its Release, then deleted) and its play
//   managers. It is ended with Release.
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
#include <memory>
#include <vector>

class QPoint;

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
    // The layer of the type back from a play: its panel enabled, its playing flag cleared.
    void LayerPlayFinished(int layerType);
    // The same from another thread, through the window's message queue.
    void PostLayerPlayFinished(int layerType);
    void ReleasePlayManagers();
    bool OnWindowThread() const;

    // Shared values of every layer.
    int m_cellCount = kDefaultCellCount;
    int m_lineWidth = 1;
    int m_cellWidth = 8;
    int m_msPerCell = kDefaultMsPerCell;
    // Stacking order from the top, painting order and order in a TimelineImage.
    std::vector<std::unique_ptr<ILayerUI>> m_layers;
    IUILayerManager_Event* m_sink = nullptr;
    IGroupDataManagerPlay* m_singlePlay = nullptr; // ended with its Release
    CIQORSocketSession* m_session = nullptr;
    int m_leftClickCell = 1;
    IGroupDataManagerPlay* m_motionPlay = nullptr; // play of all layers, each ended with Release
    IGroupDataManagerPlay* m_earsPlay = nullptr;
    IGroupDataManagerPlay* m_eyesPlay = nullptr;
    IQORRobot3dView* m_view = nullptr;
    IFlowChartHost* m_host = nullptr;
    // A play manager's tick thread clears them when its play ends.
    std::atomic<int> m_singlePlaying{0};
    std::atomic<int> m_motionPlaying{0};
    std::atomic<int> m_eyesPlaying{0};
    std::atomic<int> m_earsPlaying{0};
    std::atomic<int> m_playAll{0};

    QPointer<QWidget> m_window;
    QImage m_backBuffer;
    // What the layers wrote right after a damaged image was read; empty otherwise.
    QByteArray m_damagedImageAsRead;
};

} // namespace qor::motion
