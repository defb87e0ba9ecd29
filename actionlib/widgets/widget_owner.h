// What every widget of the set shares: an explicit owner beside Qt's parent, which receives the
// widget's notifications, and the two-step creation of a child window with a control id.
//
// Rules:
// - User-interface thread only.
// - Notifications go to the owner when one was set, else to the parent. They are posted through
//   the message layer to the receiver's handle: a receiver that is gone gets nothing, and the
//   post fails quietly.
#pragma once

#include "common/qor_types.h"

#include <QPointer>
#include <QRect>

class QObject;
class QWidget;

class CWidgetOwner
{
public:
    // The window that receives the notifications from now on (any object of the message layer,
    // usually a widget); null: the parent again.
    void SetOwner(QObject* owner);
    // The owner that was set (null when none, or when it is gone).
    QObject* GetOwner() const { return m_owner; }
    // Where a notification goes now: the owner's handle, else the parent's; null for neither.
    HWND NotifyTarget() const;

protected:
    explicit CWidgetOwner(QWidget* self) : m_self(self) {}
    ~CWidgetOwner() = default;

    // Posts to NotifyTarget(); false when there is nobody to receive it.
    bool PostToOwner(UINT msg, WPARAM wParam, LPARAM lParam) const;

private:
    QWidget* m_self;
    QPointer<QObject> m_owner;
    HWND m_hOwner = nullptr; // kept: an owner that is gone leaves a stale handle, not the parent
};

// Makes widget a child of parent at rect with the control id, shown unless visible is false.
void CreateChildWindow(QWidget* widget, QWidget* parent, const QRect& rect, UINT id, bool visible = true);
