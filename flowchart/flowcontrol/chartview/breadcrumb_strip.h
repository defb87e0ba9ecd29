// The breadcrumb button strip (template 16005): one flat button per level from "ROOT" to the open
// sub-chart or motion box, a line through them, and scrolling when they do not fit.
//
// Rules:
// - User-interface thread only. The notify is not owned and must outlive the strip.
// - A click reaches the strip as WM_USER + 4 with the button's id (QORNavigationButton). The
//   buttons after the clicked one go; when the clicked one was not the last, the notify is asked to
//   navigate (clicked id, last id) and then to stop playing.
#pragma once

#include "common/qor_types.h"

#include <QFont>
#include <QWidget>

#include <vector>

class IUInavigationNotify;
class QORNavigationButton;

namespace qor::flow
{

class CQORCreatButtonDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 16005;
    static constexpr int kButtonWidth = 70;
    static constexpr int kButtonHeight = 28;
    static constexpr int kButtonTop = 10;
    static constexpr int kScrollStep = 20;
    static constexpr int kScrollPitch = 80;

    explicit CQORCreatButtonDialog(QWidget* parent = nullptr);
    ~CQORCreatButtonDialog() override;

    // Builds the template; false when it cannot be read.
    bool build();
    void SetNotify(IUInavigationNotify* notify) { m_notify = notify; }

    // Appends a button after the last one; true.
    bool AddButton(int id, const QString& caption);
    // What a click on the button with that id does (nothing when there is none).
    void OnButtonClicked(int id);
    // Move the buttons 20 pixels right (while the first is cut off on the left) or left (while the
    // last is cut off on the right).
    void ScrollRight();
    void ScrollLeft();

    const std::vector<QORNavigationButton*>& buttons() const { return m_buttons; }
    int scrollOffset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeScrolled();

    std::vector<QORNavigationButton*> m_buttons;
    QFont m_font;
    IUInavigationNotify* m_notify = nullptr;
    int m_offset = 0;
};

} // namespace qor::flow
