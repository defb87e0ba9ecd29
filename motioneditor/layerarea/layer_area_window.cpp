// The layer manager's window: its creation, its paint through one back buffer and its clicks.
#include "common/motion_editor.h"
#include "motioneditor/layerarea/layer_manager.h"
#include "motioneditor/layerarea/time_layer.h"
#include "platform/message.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QThread>

namespace qor::motion
{

namespace
{

// Private message of the window: the plays that tick threads reported finished, up to the
// sequence number in lParam, end on the window thread.
constexpr UINT kMsgPlayFinished = WM_USER + 1;

} // namespace

class CUILayerManager::Window : public QWidget
{
public:
    Window(CUILayerManager* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        setObjectName(QStringLiteral("layerArea"));
        // A template drop recognises the timeline by this id.
        setProperty("id", kMotionEditorLayerWindowId);
        // Every pixel comes from the back buffer; the light grey shows only before the first paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(192, 192, 192));
        setPalette(palette);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QImage& buffer = m_owner->PaintBackBuffer(size());
        QPainter painter(this);
        painter.drawImage(0, 0, buffer);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_owner->OnLButtonDown(event->position().toPoint());
        else if (event->button() == Qt::RightButton)
            m_owner->OnRButtonDown(event->position().toPoint());
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) m_owner->OnLButtonDblClk(event->position().toPoint());
        event->accept();
    }

private:
    CUILayerManager* m_owner;
};

bool CUILayerManager::Create(QWidget* parent, IUILayerManager_Event* sink)
{
    // The layer area is a child window: it cannot stand without a parent, nor twice.
    if (!parent || m_window) return false;
    auto* window = new Window(this, parent);
    window->setGeometry(QRect()); // the main layer layout sizes it
    window->show();
    qor::MessageWindow* messages = qor::messageWindow(window);
    messages->on(WM_MSG_PLAY_POSITION, [this](WPARAM layerType, LPARAM positionPlusOne) {
        OnPlayPosition(int(positionPlusOne), int(layerType));
        return LRESULT(1);
    });
    messages->on(kMsgPlayFinished, [this](WPARAM, LPARAM seq) {
        HandlePlayFinishes(uint64_t(seq));
        return LRESULT(0);
    });
    m_window = window;
    m_hwnd = messages->hwnd();
    m_windowThread = window->thread();
    m_sink = sink;
    return true;
}

bool CUILayerManager::OnWindowThread() const
{
    return !m_windowThread || QThread::currentThread() == m_windowThread;
}

void CUILayerManager::PostPlayFinished(uint64_t seq)
{
    // A stale handle (the window went first) drops the message.
    qor::PostMessage(m_hwnd, kMsgPlayFinished, 0, LPARAM(seq));
}

void CUILayerManager::Repaint()
{
    if (m_window) m_window->update();
}

const QImage& CUILayerManager::PaintBackBuffer(const QSize& size)
{
    if (m_backBuffer.size() != size) m_backBuffer = QImage(size, QImage::Format_RGB32);
    if (m_backBuffer.isNull()) return m_backBuffer;
    m_backBuffer.fill(Qt::white);
    QPainter painter(&m_backBuffer);
    for (auto& layer : m_layers)
        if (layer->GetType() != LAYER_TIME_RULER) layer->Draw(&painter);
    // The ruler last: its cursor line lies on top of the bands below it.
    if (ILayerUI* ruler = GetLayerByType(LAYER_TIME_RULER)) ruler->Draw(&painter);
    return m_backBuffer;
}

void CUILayerManager::OnLButtonDown(const QPoint& point)
{
    const int index = LayerIndexAt(point.y());
    m_leftClickCell = CellAt(point.x());
    if (index < 0 || m_leftClickCell < 0) return;
    for (auto& layer : m_layers)
        layer->ClearSelection();
    ILayerUI* layer = m_layers[size_t(index)].get();
    if (layer->GetType() != LAYER_TIME_RULER) {
        if (m_sink) m_sink->ShowOptionHandler(layer->GetOptionHandler());
        layer->OnLButtonDown(m_leftClickCell);
    }
    MoveCurrentCell(m_leftClickCell);
    Repaint();
}

void CUILayerManager::OnLButtonDblClk(const QPoint& point)
{
    const int index = LayerIndexAt(point.y());
    const int cell = CellAt(point.x());
    if (index < 0 || cell < 0) return;
    ILayerUI* layer = m_layers[size_t(index)].get();
    if (layer->GetType() == LAYER_TIME_RULER) return;
    layer->OnLButtonDblClk(cell);
    Repaint();
}

void CUILayerManager::OnRButtonDown(const QPoint& point)
{
    const int index = LayerIndexAt(point.y());
    const int cell = CellAt(point.x());
    if (index < 0 || cell < 0) return;
    for (auto& layer : m_layers)
        layer->ClearSelection();
    ILayerUI* layer = m_layers[size_t(index)].get();
    // The ruler has no panel: a right click on it hides the panel shown.
    if (m_sink) m_sink->ShowOptionHandler(layer->GetOptionHandler());
    MoveCurrentCell(cell);
    if (layer->GetType() != LAYER_TIME_RULER) {
        Repaint();
        layer->OnRButtonDown(cell);
    }
}

} // namespace qor::motion
