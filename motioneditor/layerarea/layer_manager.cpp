// The layer manager's list of layers, its TimelineImage, its hit tests and the template drop.
#include "motioneditor/layerarea/layer_manager.h"

#include "motioneditor/layerarea/time_layer.h"
#include "motioneditor/layers/layer_kinds.h"
#include "common/byte_io.h"
#include "motioneditor/records/timeline_image.h"
#include "uibase/language.h"
#include "uibase/message_box.h"

#include <QPoint>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace qor::motion
{

using records::TimelineImage;

CUILayerManager::CUILayerManager() = default;

CUILayerManager::~CUILayerManager()
{
    // The plays end while their layers, panels and the window still stand.
    EndPlaysOf(-1);
    delete m_window.data();
    RemoveAllLayers();
}

void CUILayerManager::Release()
{
    delete this;
}

QWidget* CUILayerManager::GetCWnd()
{
    return m_window.data();
}

std::unique_ptr<ILayerUI> CUILayerManager::MakeLayer(int layerType)
{
    switch (layerType) {
    case LAYER_TIME_RULER:
        return std::make_unique<CUITimeLayer>();
    case LAYER_MOTION:
        return std::make_unique<CUIMotionLayer>();
    case LAYER_EYES_LED:
        return std::make_unique<CUIEyesLayer>();
    case LAYER_EARS_LED:
        return std::make_unique<CUIEarLayer>();
    case LAYER_MUSIC:
        return std::make_unique<CUIMusicLayer>();
    default:
        return nullptr;
    }
}

bool CUILayerManager::AddLayer(int layerType)
{
    // A type already listed is refused before a layer (and its option panel) is made for nothing.
    if (GetLayerByType(layerType)) return false;
    std::unique_ptr<ILayerUI> layer = MakeLayer(layerType);
    if (!layer) return false;
    layer->SetLayerUIEvent(this);
    layer->Init(m_window.data());
    if (AddLayerUI(layer.get())) {
        layer.release(); // listed: the manager owns it
        return true;
    }
    layer->Release();
    return false;
}

bool CUILayerManager::AddLayerUI(ILayerUI* layer)
{
    if (!layer || GetLayerByType(layer->GetType())) return false;
    int x = 0;
    int y = 0;
    if (!m_layers.empty()) {
        ILayerUI* last = m_layers.back().get();
        last->GetPosition(&x, &y);
        y += last->GetHeight();
    }
    if (m_sink) m_sink->OnLayerAdded(layer->GetType());
    if (CActionBlockDataManager* data = layer->GetBlockDataManager()) data->SetMotionBox(m_box);
    layer->SetPosition(x, y);
    Repaint();
    m_layers.emplace_back(layer);
    return true;
}

void CUILayerManager::SetMotionBox(const records::MotionBox& box)
{
    m_box = box;
    for (auto& layer : m_layers)
        if (CActionBlockDataManager* data = layer->GetBlockDataManager()) data->SetMotionBox(box);
}

ILayerUI* CUILayerManager::GetLayerByType(int layerType)
{
    for (auto& layer : m_layers)
        if (layer->GetType() == layerType) return layer.get();
    return nullptr;
}

ILayerUI* CUILayerManager::GetLayerAt(int index)
{
    return index >= 0 && index < int(m_layers.size()) ? m_layers[size_t(index)].get() : nullptr;
}

void CUILayerManager::DestroyLayer(std::unique_ptr<ILayerUI> layer)
{
    // A group preview ends its output while the panel it drives still stands.
    const int type = layer->GetType();
    if (type == LAYER_MOTION || type == LAYER_EYES_LED || type == LAYER_EARS_LED) layer->StopPlay();
    if (m_sink) m_sink->RemoveOptionHandler(layer->GetOptionHandler());
    layer->Release();
}

bool CUILayerManager::DeleteLayer(int layerType)
{
    auto it = std::find_if(m_layers.begin(), m_layers.end(),
                           [layerType](const auto& layer) { return layer->GetType() == layerType; });
    if (it == m_layers.end()) return false;
    // The plays of the layer end first: a play of all layers leaves the rows' delete buttons on.
    EndPlaysOf(layerType);
    it = std::find_if(m_layers.begin(), m_layers.end(),
                      [layerType](const auto& layer) { return layer->GetType() == layerType; });
    if (it == m_layers.end()) return false;
    std::unique_ptr<ILayerUI> layer = std::move(*it);
    m_layers.erase(it);
    DestroyLayer(std::move(layer));
    // The ruler and the motion layer, which the user cannot delete, keep their places; the bands
    // below close the gap.
    for (size_t i = 2; i < m_layers.size(); ++i) {
        int x = 0;
        int y = 0;
        m_layers[i]->GetPosition(&x, &y);
        m_layers[i]->SetPosition(x, int(i) * m_layers[i]->GetHeight());
    }
    Repaint();
    return true;
}

void CUILayerManager::RemoveAllLayers()
{
    EndPlaysOf(-1);
    // Taken out of the list first: what the sink and the layers call meanwhile sees no layer
    // that is being destroyed.
    std::vector<std::unique_ptr<ILayerUI>> layers = std::exchange(m_layers, {});
    for (auto& layer : layers)
        DestroyLayer(std::move(layer));
}

CUITimeLayer* CUILayerManager::Ruler()
{
    return dynamic_cast<CUITimeLayer*>(GetLayerByType(LAYER_TIME_RULER));
}

int CUILayerManager::GetCurrentCell()
{
    CUITimeLayer* ruler = Ruler();
    return ruler ? ruler->CurrentCell() : 0;
}

void CUILayerManager::MoveCurrentCell(int cell)
{
    CUITimeLayer* ruler = Ruler();
    if (!ruler) return;
    ruler->SetCurrentCell(cell);
    if (m_sink) m_sink->OnCellChanged(cell, ruler->GetMsPerCell());
}

void CUILayerManager::ScrollToCell(int cell)
{
    for (auto& layer : m_layers) {
        layer->SetScrollOffset(cell);
        layer->SetFirstVisibleCell(cell);
    }
    Repaint();
}

QString CUILayerManager::GetLayerName(int layerType)
{
    switch (layerType) {
    case LAYER_MOTION:
        return language_loadstringa("IDS_MOTION_LAYER");
    case LAYER_EYES_LED:
        return language_loadstringa("IDS_EYES_LAYER");
    case LAYER_EARS_LED:
        return language_loadstringa("IDS_EAR_LAYER");
    case LAYER_MUSIC:
        return language_loadstringa("IDS_MUSIC_LAYER");
    default:
        return QString();
    }
}

void CUILayerManager::SetOptionData(CActionBlockDataManager* data, int groupId)
{
    if (m_sink) m_sink->SetOptionData(data, groupId);
}

void CUILayerManager::UpdateLayout()
{
    if (m_sink) m_sink->OnLayoutChanged();
}

ILayerOptionHandler* CUILayerManager::GetOptionHandler()
{
    return m_sink ? m_sink->GetOptionHandler() : nullptr;
}

int CUILayerManager::GetTotalLength(int minimum)
{
    int longest = std::max(minimum, 0);
    for (auto& layer : m_layers) {
        const int type = layer->GetType();
        if (type >= LAYER_MOTION && type <= LAYER_MUSIC) longest = std::max(longest, layer->GetEndTime());
    }
    // Without a group anywhere and no minimum above 0 the length is 0.
    return longest;
}

void CUILayerManager::ActivateLayer(int layerType)
{
    ILayerUI* layer = GetLayerByType(layerType);
    if (!layer) return;
    if (m_sink) m_sink->ShowOptionHandler(layer->GetOptionHandler());
    layer->OnLButtonDown(m_leftClickCell);
}

int CUILayerManager::LayerIndexAt(int y)
{
    for (size_t i = 0; i < m_layers.size(); ++i) {
        int top = 0;
        m_layers[i]->GetPosition(nullptr, &top);
        if (top <= y && int64_t(y) < int64_t(top) + m_layers[i]->GetHeight()) return int(i);
    }
    return -1;
}

int CUILayerManager::CellAt(int x)
{
    if (m_layers.empty()) return -1;
    ILayerUI* first = m_layers.front().get();
    int left = 0;
    first->GetPosition(&left, nullptr);
    const int64_t x0 = int64_t(left) + m_lineWidth;
    const int64_t pitch = int64_t(m_cellWidth) + m_lineWidth;
    if (pitch <= 0 || x < x0) return -1;
    // Columns run from the first visible cell up to and including the cell count.
    const int64_t cell = first->GetFirstVisibleCell() + (x - x0) / pitch;
    if (cell > m_cellCount || cell >= INT32_MAX) return -1;
    return int(cell + 1);
}

QByteArray CUILayerManager::WriteImage()
{
    records::ByteWriter w;
    const qsizetype total = w.beginLength();
    w.u32(uint32_t(m_layers.size()));
    for (auto& layer : m_layers) {
        w.u32(uint32_t(layer->GetType()));
        char* payload = nullptr;
        int length = 0;
        layer->GetData(&payload, &length);
        const std::unique_ptr<char[]> owned(payload);
        if (payload && length > 0)
            w.nested(QByteArray::fromRawData(payload, length));
        else
            w.u32(0);
    }
    w.endLength(total);
    return w.take();
}

bool CUILayerManager::GetData(char** data, int* len)
{
    if (!data || !len) return false;
    const QByteArray image = WriteImage();
    if (!m_damagedImageAsRead.isEmpty() && image == m_damagedImageAsRead) {
        // Unchanged since a damaged image was read: the caller keeps the bytes it has.
        *data = nullptr;
        *len = 0;
        return true;
    }
    *data = records::newArrayCopy(image, len);
    return true;
}

bool CUILayerManager::HoldsDamagedImage()
{
    return !m_damagedImageAsRead.isEmpty() && WriteImage() == m_damagedImageAsRead;
}

bool CUILayerManager::SetData(const char* data, int len)
{
    RemoveAllLayers();
    m_damagedImageAsRead.clear();
    // A timeline without a ruler record of its own shows the default scale, not the last one.
    m_msPerCell = kDefaultMsPerCell;
    m_cellCount = kDefaultCellCount;

    TimelineImage::ReadResult result = TimelineImage::ReadResult::NotAnImage;
    if (data && len != 0) {
        result =
            TimelineImage::walk(data, len, [this](records::LayerType type, const char* payload, int length) {
                AddLayer(int(type)); // a type already listed reads into the listed layer
                ILayerUI* layer = GetLayerByType(int(type));
                if (!layer || length == 0) return true;
                return layer->SetData(payload, length);
            });
    }
    if (result == TimelineImage::ReadResult::NotAnImage) {
        AddLayer(LAYER_TIME_RULER);
        AddLayer(LAYER_MOTION);
    }
    Repaint(); // the layout of the new layers

    if (ILayerUI* motion = GetLayerByType(LAYER_MOTION); motion && m_sink) {
        m_sink->ShowOptionHandler(motion->GetOptionHandler());
        m_sink->SetOptionData(motion->GetBlockDataManager(), -1);
    }
    if (result == TimelineImage::ReadResult::Damaged || result == TimelineImage::ReadResult::LayerRefused) {
        m_damagedImageAsRead = WriteImage();
        TellDamaged();
    }
    return true;
}

void CUILayerManager::TellDamaged()
{
    qor::MessageBox(m_window.data(), language_loadstringa("IDS_TIMELINE_DAMAGED"), QString(),
                    MB_OK | MB_ICONWARNING);
}

void CUILayerManager::DropFile(const char* data, int len, QPoint* screenPoint, const QString& path)
{
    if (!screenPoint || !m_window) return;
    *screenPoint = m_window->mapFromGlobal(*screenPoint);
    const int index = LayerIndexAt(screenPoint->y());
    if (index < 0) return;

    // The folder before the last "/" names the layer type, exactly as written.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) return;
    const QString folder = path.left(slash);
    const int type = folder == QLatin1String("action") ? LAYER_MOTION
                     : folder == QLatin1String("eye")  ? LAYER_EYES_LED
                     : folder == QLatin1String("ear")  ? LAYER_EARS_LED
                                                       : -1;
    ILayerUI* layer = m_layers[size_t(index)].get();
    if (type < 0 || layer->GetType() != type) return;

    QString name = path.mid(slash + 1);
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0) name.truncate(dot);
    const int cell = CellAt(screenPoint->x());
    if (cell == -1) return;
    layer->DropGroup(data, len, name, cell);
}

} // namespace qor::motion
