// CQORTimeLineDlg: a self-contained time ruler that QORMotionEditor exports for hosts outside the
// program (nothing of the program uses it). It draws a scale of time units, two pixels a unit,
// labelled every 20 units from the scroll offset on, and a marker at the point the user clicked
// last; the host asks for the time under the marker.
//
//     auto* ruler = new CQORTimeLineDlg(hostWindow);
//     ruler->Create();              // template 18003 of the resource library; shown
//     ruler->SetTimeLineRange(units);
//     ruler->SetHScrollOffset(firstUnit);
//     int t;
//     ruler->GetCurrentTimePoint(t);
//
// Rules:
// - User-interface thread only. The ruler is a child widget of its host window, which owns it.
// - Clicks count only inside the ruler rectangle: from the client area's top-left corner,
//   2 x range + 20 pixels wide and as high as the client area was when the ruler was created.
// - The marker's time is worked out when the ruler paints: after a click or a new scroll offset
//   GetCurrentTimePoint answers the new time once the ruler has painted.
// - SetCurrentTimePoint keeps 2 x t and nothing else: it neither moves the marker nor changes
//   what GetCurrentTimePoint answers.
// - Qt's meta-object stands in for the run-time class and the message map.
#pragma once

#include "common/qor_types.h"
#include "motioneditor/motioneditor_export.h"

#include <QDialog>
#include <QRect>

class QPainter;

class QOR_MOTIONEDITOR_EXPORT CQORTimeLineDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 18003;

    // The ruler with its start values; no window content until Create.
    explicit CQORTimeLineDlg(QWidget* pParent = nullptr);
    ~CQORTimeLineDlg() override;

    // Builds the ruler from template 18003 as a child of pParent (null: the constructor's
    // parent), initialises it and shows it. False when the template cannot be read.
    bool Create(QWidget* pParent = nullptr);
    // The ruler rectangle from the client area and the range.
    virtual BOOL OnInitDialog();

    // The time unit at the left edge; the first label is the smallest multiple of 20 not below
    // it. Repaints.
    void SetHScrollOffset(int offset);
    // The length of the scale in units; the ruler rectangle follows it. Repaints.
    void SetTimeLineRange(int range);
    void GetTimeLineRange(int& range);
    // Keeps 2 x t; see the rules above.
    void SetCurrentTimePoint(int t);
    // The time under the marker: marker x / 2, truncated toward zero.
    void GetCurrentTimePoint(int& t);

protected:
    // Paints through a back buffer: white (grey when disabled), the scale and the marker.
    void OnPaint();
    // Draws the labels and the marker, and works out the marker's time from the first label.
    void OnDraw(QPainter* pDC);
    // The ruler paints every pixel it owns: nothing to erase.
    BOOL OnEraseBkgnd(QPainter* pDC);
    // Inside the ruler rectangle: the marker goes to point.x().
    void OnLButtonDown(UINT nFlags, QPoint point);
    void OnSize(UINT nType, int cx, int cy);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window's Invalidate: repaint, erasing first when erase is set.
    void Invalidate(bool erase);
    void UpdateRulerRect();

    int m_nCurrentPoint = 0;         // pixels; written by SetCurrentTimePoint only
    int m_nScrollOffset = 0;         // time units
    QRect m_rcRuler;                 // where clicks count; empty until OnInitDialog
    int m_nLastClickX = -100;        // pixels; no click yet
    int m_nMarkerX = 200;            // pixels
    int m_nRange = 3000;             // time units
    QRect m_rcLabel{203, 0, 50, 15}; // where the marker's time is written
    bool m_bEraseRequested = false;
};
