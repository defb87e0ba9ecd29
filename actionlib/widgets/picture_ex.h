// CPictureEx: an animated picture (a GIF) over a background colour, centred in the control. It
// plays by itself once drawn, but only while it is shown: a hidden control (or one whose parent
// is hidden) does not animate, and goes on where it stood when it shows again.
//
// Rules:
// - User-interface thread only.
// - Frames advance on the message layer's clock (timer 1 on the control's window, one frame per
//   frame delay of the picture), so a test steps them with the manual clock.
// - A file that is not a readable picture loads nothing; Draw then shows the background only.
#pragma once

#include "common/qor_types.h"

#include <QLabel>
#include <QPixmap>
#include <QString>

#include <vector>

class CPictureEx : public QLabel
{
public:
    static constexpr UINT_PTR kFrameTimerId = 1;
    // The delay of a frame whose picture gives none.
    static constexpr int kDefaultFrameDelayMs = 100;
    // Frames read at most from one picture.
    static constexpr int kMaxFrames = 1000;

    explicit CPictureEx(QWidget* parent = nullptr);
    ~CPictureEx() override;

    // Makes the control a visible child of parent at rect with the control id.
    void Create(const QRect& rect, QWidget* parent, UINT id);
    // Stops and loads the picture of a file. FALSE when it is not a readable picture.
    BOOL Load(const QString& path);
    // Shows the first frame and plays from there.
    BOOL Draw();
    // Stops at the frame shown.
    void Stop();
    // Stops and forgets the picture.
    void UnLoad();
    // The colour behind the picture's see-through parts; repaints.
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_clrBk; }

    BOOL IsLoaded() const;
    // Drawn and not stopped (it advances only while shown as well).
    BOOL IsPlaying() const { return m_bPlaying; }
    // Whether its frames advance now.
    bool IsAnimating() const { return m_bTimerRunning; }
    int GetFrameCount() const;
    int GetCurrentFrame() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void nextFrame();
    void showFrame();
    // Runs the frame timer exactly while playing and shown.
    void updateTimer();
    int frameDelay() const;

    std::vector<QPixmap> m_frames;
    std::vector<int> m_delays; // after each frame, in milliseconds
    int m_nFrame = 0;
    COLORREF m_clrBk = 0xFFFFFF;
    BOOL m_bPlaying = FALSE;
    bool m_bTimerRunning = false;
    int m_nTimerDelay = 0;
};
