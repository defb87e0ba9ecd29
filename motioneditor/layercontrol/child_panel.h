// The child windows of the layer-control column (the column, its row manager, its tools strip
// and every row) and the flat icon buttons on them.
//
// Rules: user-interface thread only. A child panel never closes itself: Enter and Escape pressed
// inside it stop there, so they cannot end a dialog that hosts the editor.
#pragma once

#include "common/qor_types.h"

#include <QWidget>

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

// Every icon of the column's buttons is shown at this size.
inline constexpr int kButtonIconSize = 16;

// The flat button of the template with that id, or null.
QToolButton* flatButton(QWidget* panel, int controlId);
// The icon of the resource library with that id, shown at 16 x 16 pixels.
void setButtonIcon(QToolButton* button, UINT iconId);

} // namespace qor::motion
