/*
 * Holds a picture and a default picture and paints one of them over a background colour. Local
 * files and resources are loaded at once, while a web address given to LoadImage goes to the
 * thread pool and comes back through OnGetPicTaskParam. Each change of the main picture raises a
 * request number, and an answer is accepted only if it carries the current number. Whether a
 * picture pointer is null decides between the two pictures; whether the held image is readable
 * decides if anything is drawn over the background.
 */
#include "actionlib/widgets/img_view_ctrl.h"

#include "actionlib/web/resource_image.h"
#include "actionlib/web/url_download.h"
#include "actionlib/web/web_helpers.h"
#include "actionlib/widgets/async_get_pic_task.h"
#include "actionlib/widgets/image_cache.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"
#include "uibase/thread_pool.h"

#include <QFileInfo>
#include <QPainter>

namespace
{

// The prefix is matched anywhere in the text and in lower case only; other text is taken as a
// local path.
bool isWebAddress(const QString& text)
{
    return text.contains(QLatin1String("http://")) || text.contains(QLatin1String("https://"));
}

// Failure gives a null pointer rather than an empty image, so the default picture shows in its
// place.
std::unique_ptr<QImage> resourceImage(UINT id, const QString& type)
{
    auto image = std::make_unique<QImage>();
    if (!LoadImageFromResource(image.get(), id, type)) return nullptr;
    return image;
}

bool readable(const std::unique_ptr<QImage>& image)
{
    return image && !image->isNull();
}

} // namespace

CIMGViewCtrl::CIMGViewCtrl(QWidget* parent) : QWidget(parent)
{
    qor::messageWindow(this)->on(WM_MSG_GETPICTASKPARAM,
                                 [this](WPARAM w, LPARAM l) { return OnGetPicTaskParam(w, l); });
}

CIMGViewCtrl::~CIMGViewCtrl()
{
    // The handle goes stale before anything of the control does: a fetch that ends now sends
    // to nobody.
    delete qor::messageWindow(this);
}

BOOL CIMGViewCtrl::SetImage(std::unique_ptr<QImage> image, BOOL redraw)
{
    // Raising the number disowns a fetch under way: after a LoadImage numbered 1, this makes the
    // current number 2, and the answer to 1 is dropped.
    beginRequest();
    m_pImage = std::move(image);
    if (redraw) update();
    return TRUE;
}

BOOL CIMGViewCtrl::LoadResourceImage(UINT id, const QString& type, BOOL redraw)
{
    beginRequest();
    m_pImage = resourceImage(id, type);
    if (redraw) update();
    return m_pImage != nullptr;
}

BOOL CIMGViewCtrl::LoadImage(const QString& pathOrUrl, QString* folderAndResult, BOOL redraw)
{
    beginRequest();
    // Emptied before the fetch is queued, so the default picture shows while it runs and stays if
    // it fails.
    m_pImage.reset();
    if (isWebAddress(pathOrUrl)) {
        const QString folder = folderAndResult ? *folderAndResult : QString();
        // The task gets the window handle and the request number instead of a pointer to the
        // control, which may be gone when the fetch ends.
        g_threadpool.AddTask(new AsyncGetPicTask(qor::windowHandle(this), pathOrUrl, folder, m_nRequest));
        if (redraw) update();
        return TRUE;
    }
    if (!pathOrUrl.isEmpty()) m_pImage = std::make_unique<QImage>(CachedImage(pathOrUrl));
    if (redraw) update();
    if (folderAndResult) *folderAndResult = pathOrUrl;
    return readable(m_pImage);
}

BOOL CIMGViewCtrl::SetDefaultImage(std::unique_ptr<QImage> image, BOOL redraw)
{
    // No new request is begun here: a fetch fills just the main picture, so a change of the
    // default must not cancel it.
    m_pDefaultImage = std::move(image);
    if (redraw) update();
    return TRUE;
}

BOOL CIMGViewCtrl::LoadResourceDefaultImage(UINT id, const QString& type, BOOL redraw)
{
    m_pDefaultImage = resourceImage(id, type);
    if (redraw) update();
    return m_pDefaultImage != nullptr;
}

BOOL CIMGViewCtrl::LoadDefaultImage(QString pathOrUrl, QString* folderAndResult, BOOL redraw)
{
    m_pDefaultImage.reset();
    if (isWebAddress(pathOrUrl)) {
        QString local;
        const QString folder = folderAndResult ? *folderAndResult : QString();
        // This runs on the calling thread and holds it until the download ends. On failure the
        // default is already gone and folderAndResult keeps the folder it came with.
        if (!DownloadUrlToFile(pathOrUrl, folder, &local)) {
            if (redraw) update();
            return FALSE;
        }
        pathOrUrl = local;
    }
    if (!pathOrUrl.isEmpty()) m_pDefaultImage = std::make_unique<QImage>(pathOrUrl);
    if (redraw) update();
    if (folderAndResult) *folderAndResult = pathOrUrl;
    return readable(m_pDefaultImage);
}

void CIMGViewCtrl::SetBackColor(QRgb argb)
{
    m_clrBk = argb;
    update();
}

void CIMGViewCtrl::SetStretch(BOOL stretch)
{
    m_bStretch = stretch;
    update();
}

QRect CIMGViewCtrl::PictureRect() const
{
    // The choice goes by the pointer alone: an unreadable file leaves a held image that is null,
    // which hides the default and gives an empty rectangle.
    const QImage* image = m_pImage ? m_pImage.get() : m_pDefaultImage.get();
    if (!image || image->isNull()) return QRect();
    if (m_bStretch) return rect();
    QRect fitted;
    FitRectKeepAspect(image->rect(), rect(), &fitted);
    return fitted;
}

void CIMGViewCtrl::Draw(QPainter* painter)
{
    const QImage* image = m_pImage ? m_pImage.get() : m_pDefaultImage.get();
    if (!image || !painter) return;
    painter->fillRect(rect(), QColor::fromRgba(m_clrBk));
    // Empty for a held but unreadable picture, which therefore shows as plain background.
    const QRect target = PictureRect();
    if (target.isEmpty()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, *image);
}

LRESULT CIMGViewCtrl::OnGetPicTaskParam(WPARAM, LPARAM lParam)
{
    const auto* param = reinterpret_cast<const PicTaskParam*>(lParam);
    // Only the answer to the latest request counts: an earlier address that arrives late (a
    // tile that shows another item by now) is dropped.
    if (param && param->nRequest == m_nRequest && !param->sLocalPath.isEmpty() &&
        QFileInfo(param->sLocalPath).isFile())
        m_pImage = std::make_unique<QImage>(param->sLocalPath);
    update();
    return 0;
}

void CIMGViewCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(&painter);
}
