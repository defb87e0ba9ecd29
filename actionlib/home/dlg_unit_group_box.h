// The group boxes of the home panels: a bordered frame with a title and a separating line over
// five tiles; the action box also has a more-items link, which posts WM_MSG_LINKMORE (wParam 0,
// lParam the box) to its owner, else its parent.
//
// Rules: user-interface thread only. The panel makes the tiles inside the box.
#pragma once

#include "actionlib/widgets/color_panel.h"

#include <QFont>
#include <QString>

class CColorButton;
class CIMGViewCtrl;
class CStaticEx;

class CDlgUnitGroupBoxBase : public CColorPanel
{
public:
    static constexpr UINT kTitleId = 1001;
    static constexpr UINT kSplitId = 1002;
    static constexpr UINT kMoreId = 1003;
    static constexpr int kHeaderHeight = 50;

    QString GetTitle() const { return m_sTitle; }
    CStaticEx* GetTitleLabel() const { return m_pTitle; }
    CIMGViewCtrl* GetSplitLine() const { return m_pSplit; }

protected:
    CDlgUnitGroupBoxBase(const QString& title, bool action);

    int OnCreate() override;
    void paintEvent(QPaintEvent* event) override;
    void LayoutChildren() override;

    CStaticEx* m_pTitle = nullptr;
    CIMGViewCtrl* m_pSplit = nullptr;
    QString m_sTitle;
    QFont m_font;
    bool m_bAction;
};

class CDlgActUnitGroupBox : public CDlgUnitGroupBoxBase
{
public:
    // kind: 1 hot, 2 last update, 3 most commented, 4 official.
    CDlgActUnitGroupBox(int kind, const QString& title);
    int GetKind() const { return m_nKind; }
    CColorButton* GetMoreLink() const { return m_pMore; }

protected:
    int OnCreate() override;
    void LayoutChildren() override;

private:
    int m_nKind;
    CColorButton* m_pMore = nullptr;
};

class CDlgAppUnitGroupBox : public CDlgUnitGroupBoxBase
{
public:
    explicit CDlgAppUnitGroupBox(const QString& title);
};
