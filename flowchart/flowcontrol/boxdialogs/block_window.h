// The window of an embedded settings window: a child built from a template of this library whose
// one control fills it at any size.
#pragma once

#include "common/qor_types.h"

#include <QPointer>
#include <QWidget>

namespace qor::flow
{

class BlockWindow : public QWidget
{
public:
    explicit BlockWindow(QWidget* parent) : QWidget(parent) {}

    // Builds template templateId of this library and lets control controlId fill the window;
    // false when either is missing.
    bool build(UINT templateId, int controlId);
    QWidget* control() const { return m_control; }
    // Puts control in place of the filling control (qor::replaceDlgItem) and lets it fill; false
    // (control untouched) when there is none.
    bool replaceControl(QWidget* control);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_control;
};

} // namespace qor::flow
