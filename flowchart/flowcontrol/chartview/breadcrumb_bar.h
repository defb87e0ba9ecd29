// The breadcrumb bar (template 16001): the button strip between a "<" and a ">" button. Resting
// the pointer on "<" or ">" scrolls the strip every 20 ms (window timers 1 and 2 of the message
// layer, so tests step them with the manual clock) for as long as the pointer stays on it.
//
// Rules: user-interface thread only. Made by new, ended by Release (IUINavigation).
#pragma once

#include "flowchart/flowcontrol/interfaces/chart_view.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace qor::flow
{

class CQORCreatButtonDialog;

class CQORModuleLinkDialog : public QWidget, public IUINavigation
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 16001;
    static constexpr int IDC_BTN_LEFT = 16001;
    static constexpr int IDC_BTN_RIGHT = 16002;
    static constexpr int kScrollButtonWidth = 20;
    static constexpr int kStripHeight = 50;
    static constexpr UINT_PTR kTimerScrollRight = 1; // the pointer rests on "<"
    static constexpr UINT_PTR kTimerScrollLeft = 2;  // the pointer rests on ">"
    static constexpr UINT kScrollIntervalMs = 20;

    CQORModuleLinkDialog();

    // ---- IUINavigation ----
    bool AddButton(int id, const char16_t* caption) override;
    bool Create(QWidget* parent, IUInavigationNotify* notify) override;
    void Release() override;
    QWidget* GetCWnd() override { return this; }

    CQORCreatButtonDialog* strip() const { return m_strip; }
    QAbstractButton* leftButton() const { return m_left; }
    QAbstractButton* rightButton() const { return m_right; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ~CQORModuleLinkDialog() override;
    void placeChildren();
    void onTimer(UINT_PTR id);
    static bool pointerInside(const QWidget* w);

    CQORCreatButtonDialog* m_strip = nullptr;
    QAbstractButton* m_left = nullptr;
    QAbstractButton* m_right = nullptr;
    IUInavigationNotify* m_notify = nullptr;
};

} // namespace qor::flow
