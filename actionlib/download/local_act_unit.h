// One local action file as a row (CLocalActUnit, exported for components outside the library;
// the library itself makes none): its name, modification time and size, an optional check box
// and a hidden synchronised mark.
//
// Rules:
// - User-interface thread only.
// - Posted to the owner, else the parent: a left-button release on the row
//   WM_MSG_ACTLIB_ACTUNIT_CLICKED (the row's parent widget, the row), followed by WM_LBUTTONUP
//   with the same parameters when the row forwards clicks; the check box
//   WM_MSG_ACTLIB_CHECK_CLICKED (new state, the row).
#pragma once

#include "actionlib/widgets/color_panel.h"
#include "common/actionlib.h"

#include <QFont>
#include <QString>

class CIMGViewCtrl;
class CMyButton;
class CStaticEx;

class QOR_CONTRACT_EXPORT CLocalActUnit : public CColorPanel
{
public:
    static constexpr UINT kCheckboxId = 1001;
    static constexpr UINT kNameId = 1002;
    static constexpr UINT kPathId = 1003;
    static constexpr UINT kTimeId = 1004;
    static constexpr UINT kSizeId = 1005;
    static constexpr UINT kSyncDoneId = 1006;

    explicit CLocalActUnit(QWidget* parent = nullptr, DWORD background = 0xFFFFFF);
    ~CLocalActUnit() override;

    // Stores a copy and shows its name, time and size ("1.5K").
    void SetActData(const ACTFILEDATA& data);
    ACTFILEDATA GetActData() const { return m_data; }

    void SetName(const QString& text);
    void SetPath(const QString& text);
    void SetModTime(const QString& text);
    void SetFileSize(const QString& text);
    QString GetName() const;
    QString GetPath() const;
    QString GetModTime() const;
    QString GetFileSize() const;

    void EnableCheckbox(int enable);
    void CreateCheckbox();
    void SetCheck(int check);
    int GetCheck() const;
    void SetBackColor(COLORREF color) override;
    void SetBkColor(DWORD color) { SetBackColor(color); }
    void ResizeCtrls();
    CIMGViewCtrl* GetSyncDoneCtrl() const { return m_pSyncDone; }
    CMyButton* GetCheckbox() const { return m_pCheckbox; }
    // Posts the row-clicked message as a release on the row does.
    void OnBnClickedTextActionlibActUnit();

protected:
    int OnCreate() override;
    void LayoutChildren() override { ResizeCtrls(); }
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CStaticEx* m_pName = nullptr;
    CStaticEx* m_pPath = nullptr;
    CStaticEx* m_pTime = nullptr;
    CStaticEx* m_pSize = nullptr;
    CIMGViewCtrl* m_pSyncDone = nullptr;
    ACTFILEDATA m_data;
    QFont m_font;
    int m_bCheckbox = 0;
    CMyButton* m_pCheckbox = nullptr;
    bool m_bCreated = false;
    // Texts set before the window exists.
    QString m_sName, m_sPath, m_sTime, m_sSize;
};
