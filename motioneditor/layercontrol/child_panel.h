// The child windows of the layer-control column (the column, its row manager, its tools strip
// and every row) and the flat icon buttons on them.
//
// Rules: user-interface thread only. A child panel never closes itself: Enter and Escape pressed
// inside it stop there, so they cannot end a dialog that hosts the editor.
#pragma once

#include "common/qor_types.h"

#include <QWidget>

#include <functional>
#include <utility>

class QToolButton;

namespace qor::motion
{

class ChildPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ChildPanel(QWidget* parent = nullptr);

    // Fills the panel from dialog template id of the resource library; false when it cannot.
    bool buildFrom(UINT templateId);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A panel whose owner lays out what it holds: every new size goes to the owner.
class SizedPanel : public ChildPanel
{
    Q_OBJECT

public:
    using OnSize = std::function<void(int cx, int cy)>;
    SizedPanel(QWidget* parent, const QString& objectName, OnSize onSize);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    OnSize m_onSize;
};

// A new Panel made of args and filled from the template with that id; null (and nothing left
// behind) when the template cannot be built.
template <class Panel, class... Args> Panel* buildPanel(UINT templateId, Args&&... args)
{
    auto* panel = new Panel(std::forward<Args>(args)...);
    if (panel->buildFrom(templateId)) return panel;
    delete panel;
    return nullptr;
}

// Every icon of the column's buttons is shown at this size.
inline constexpr int kButtonIconSize = 16;

// The flat button of the template with that id, or null.
QToolButton* flatButton(QWidget* panel, int controlId);
// The icon of the resource library with that id, shown at 16 x 16 pixels.
void setButtonIcon(QToolButton* button, UINT iconId);

} // namespace qor::motion
