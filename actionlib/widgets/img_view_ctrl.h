// The image control: a local file, a library resource or a web picture, drawn over the control's
// background colour, fitted into it with its aspect kept (or stretched to fill it). Without a
// picture of its own it shows its default picture.
//
// Rules:
// - User-interface thread only.
// - Web pictures (an address holding "http://" or "https://") are fetched on the shared pool
//   (AsyncGetPicTask) into the folder the caller gives and arrive as "WM_MSG_GETPICTASKPARAM";
//   until then the default picture shows. A failed fetch leaves the default picture.
// - The control shows the picture it last asked for: SetImage, LoadResourceImage and LoadImage
//   each replace a fetch still under way, whose picture is dropped when it arrives.
// - A control destroyed while its fetch runs receives nothing; the task still ends and frees its
//   record.
// - A file that is not a readable picture leaves a picture that draws nothing (the background
//   shows), not the default.
#pragma once

#include "common/qor_types.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class CIMGViewCtrl : public QWidget
{
public:
    explicit CIMGViewCtrl(QWidget* parent = nullptr);
    ~CIMGViewCtrl() override;

    // Replaces the picture by image (null: none); repaints when redraw. TRUE.
    virtual BOOL SetImage(std::unique_ptr<QImage> image, BOOL redraw = TRUE);
    // Replaces the picture by resource id of type ("PNG": "png/<id>.png") of the library's
    // resources. TRUE when a picture was read.
    virtual BOOL LoadResourceImage(UINT id, const QString& type, BOOL redraw = TRUE);
    // A local path: replaces the picture by that file (an empty path: none); folderAndResult (may
    // be null) receives the path; TRUE when the file was read. A web address: the picture goes,
    // a fetch into the folder that *folderAndResult holds is queued, and the result is TRUE at
    // once (a fetch without a folder fails and leaves the default picture).
    virtual BOOL LoadImage(const QString& pathOrUrl, QString* folderAndResult = nullptr, BOOL redraw = TRUE);
    // Paints the control: the background, then the picture (or the default one) in place.
    virtual void Draw(QPainter* painter);
    // As SetImage and LoadResourceImage, for the default picture.
    virtual BOOL SetDefaultImage(std::unique_ptr<QImage> image, BOOL redraw = TRUE);
    virtual BOOL LoadResourceDefaultImage(UINT id, const QString& type, BOOL redraw = TRUE);
    // The default picture from a local path, or from a web address downloaded now, on the calling
    // thread, into the folder that *folderAndResult holds; folderAndResult receives the local
    // path. FALSE (and no default picture) when the download or the file fails.
    virtual BOOL LoadDefaultImage(QString pathOrUrl, QString* folderAndResult = nullptr, BOOL redraw = TRUE);

    // Background as ARGB (default opaque white); repaints.
    void SetBackColor(QRgb argb);
    QRgb GetBackColor() const { return m_clrBk; }
    // Stretch to the whole control instead of keeping the aspect (default off); repaints.
    void SetStretch(BOOL stretch);
    BOOL GetStretch() const { return m_bStretch; }

    // The pictures held (null when none); a held picture may be null when its file was unreadable.
    const QImage* GetImage() const { return m_pImage.get(); }
    const QImage* GetDefaultImage() const { return m_pDefaultImage.get(); }
    // Where the picture shown lands in the control (empty when nothing is drawn).
    QRect PictureRect() const;

    // The answer of a fetch: lParam points at its PicTaskParam. Returns 0.
    LRESULT OnGetPicTaskParam(WPARAM wParam, LPARAM lParam);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A new request: every earlier fetch's answer is dropped from now on.
    void beginRequest() { ++m_nRequest; }

    std::unique_ptr<QImage> m_pDefaultImage;
    std::unique_ptr<QImage> m_pImage;
    QRgb m_clrBk = 0xFFFFFFFF;
    BOOL m_bStretch = FALSE;
    uint64_t m_nRequest = 0;
};
