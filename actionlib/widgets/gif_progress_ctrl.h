// CGifProgressCtrl: a busy indicator: an animated picture (such as "downloading.gif") filling the
// control behind a short centred text (a percentage) in green.
//
// Rules:
// - User-interface thread only. QORActionLib's alone.
// - The owner drives the animation directly (GetAnimation: Load, Draw, Stop), sets the text
//   (GetLabel()->SetText) and shows or hides the whole control; a hidden indicator does not
//   animate.
#pragma once

#include "actionlib/widgets/color_panel.h"

#include <QFont>

class CPictureEx;
class CStaticEx;

class CGifProgressCtrl : public CColorPanel
{
public:
    static constexpr UINT kAnimationId = 1001;
    static constexpr UINT kLabelId = 1002;
    static constexpr int kLabelWidth = 26;
    static constexpr int kLabelHeight = 16;

    CGifProgressCtrl();
    ~CGifProgressCtrl() override;

    // Stores the colour and gives it to the animation.
    void SetBackColor(COLORREF color) override;

    // Null until the control is created.
    CPictureEx* GetAnimation() const { return m_pAnimation; }
    CStaticEx* GetLabel() const { return m_pLabel; }
    const QFont& GetLabelFont() const { return m_font; }

protected:
    int OnCreate() override;
    void LayoutChildren() override;

private:
    CPictureEx* m_pAnimation = nullptr;
    CStaticEx* m_pLabel = nullptr;
    QFont m_font;
};
