// The library's tiles: one item (ActItemData) as a bordered strip with its picture, name and
// description, and at the right edge one of the download button, the open (downloaded) button and
// the progress indicator; in the paged list a check box at the left edge. CDlgActUnit shows an
// action, CDlgAppUnit a robot app (no description). A tile does no work of its own: it posts its
// clicks to its owner (the panel that made it), else its parent.
//
// Rules:
// - User-interface thread only.
// - Posted messages: wParam the tile's parent widget (QWidget*), lParam the tile, except the check
//   box's, whose wParam is its new checked state. Action / app tile:
//     a left-button release on the tile    WM_MSG_ACTLIB_ACTUNIT_CLICKED / WM_MSG_APPLIB_ACTUNIT_CLICKED
//     the download button                  WM_MSG_ACTLIB_DOWNLOAD_CLICKED / WM_MSG_APPLIB_DOWNLOAD_CLICKED
//     the open button                      WM_MSG_ACTLIB_OPENACT_CLICKED / WM_MSG_APPLIB_OPENACT_CLICKED
//     the check box                        WM_MSG_ACTLIB_CHECK_CLICKED / WM_MSG_APPLIB_CHECK_CLICKED
// - The picture follows tile_picture.h; a web picture is fetched on the shared pool into the
//   action folder. FetchedPictures() lists the files this tile's own fetches were to write.
// - The panels switch the download state; ShowNotDownloaded, ShowDownloading and ShowDownloaded
//   each leave exactly one right-hand control shown.
// - A list that shows many rows with few tiles (tile_list_panel.h) keeps each row's TileRowState
//   and moves tiles between rows: ShowRow makes a tile show a row as a tile made for it would,
//   KeepCheck reads back the check box the user may have changed.
// - Children are laid out when the tile is resized or its texts change, not when it moves.
#pragma once

#include "actionlib/widgets/button_rules.h"
#include "actionlib/widgets/color_panel.h"
#include "common/actionlib.h"

#include <QFont>
#include <QStringList>

class CGifProgressCtrl;
class CIMGViewCtrl;
class CMyButton;
class CStaticEx;

// What a list keeps of a row while no tile shows it: the check box as it was left and the
// right-hand control (with the percentage while downloading).
struct TileRowState {
    enum Look { NotDownloaded, Downloading, Downloaded };
    BOOL checked = FALSE;
    int checkState = kButtonNormal;
    BOOL checkArmed = TRUE;
    Look look = NotDownloaded;
    int percent = 0;
};

class CDlgUnitBase : public CColorPanel
{
public:
    static constexpr UINT kCheckboxId = 1001;
    static constexpr UINT kPictureId = 1002;
    static constexpr UINT kNameId = 1003;
    static constexpr UINT kDescId = 1004;
    static constexpr UINT kButtonId = 1005; // the download and the open button alike
    static constexpr UINT kProgressId = 1006;
    static constexpr UINT kSyncDoneId = 1007;

    ~CDlgUnitBase() override;

    void SetActData(const ActItemData& item);
    ActItemData GetActData() const { return m_item; }
    void SetItemID(DWORD id) { m_item.nItemId = id; }
    DWORD GetItemID() const { return m_item.nItemId; }
    void SetName(const QString& name);
    QString GetName() const;
    // The whole description; a tile too small for it shows its lines that fit, the last ending in
    // "…", and the whole text as the description's tooltip.
    void SetDesc(const QString& desc);
    QString GetDesc() const;
    // Shows the picture of address (tile_picture.h) and stores the address in the item.
    void SetImage(const QString& address);
    // The local path of the picture shown or fetched (the default picture's for none).
    QString GetImage() const { return m_sImagePath; }
    void SetDownloadURL(const QString& url) { m_item.sDownloadUrl = url; }
    QString GetDownloadURL() const { return m_item.sDownloadUrl; }
    // "<value>%" on the progress indicator.
    void SetProgress(int value);

    CGifProgressCtrl* GetProgress() const { return m_pProgress; }
    CMyButton* GetDownloadButton() const { return m_pBtnDownload; }
    CMyButton* GetOpenButton() const { return m_pBtnOpen; }
    CIMGViewCtrl* GetSyncDoneCtrl() const { return m_pSyncDone; }
    CIMGViewCtrl* GetPicture() const { return m_pPicture; }
    CStaticEx* GetNameLabel() const { return m_pName; }
    CStaticEx* GetDescLabel() const { return m_pDesc; }
    CMyButton* GetCheckbox() const { return m_pCheckbox; }

    // On: makes the check box when missing; off: destroys it. Lays out again.
    void EnableCheckbox(BOOL enable);
    void CreateCheckbox();
    void SetCheck(BOOL check);
    BOOL GetCheck() const;

    // The colour of the tile and of its buttons, check box, progress and sync-done mark.
    void SetBackColor(COLORREF color) override;
    void SetBkColor(DWORD color) { SetBackColor(color); }
    void ResizeCtrls();
    // Posts the tile-clicked message as a release on the tile does.
    void OnBnClickedTextActionlibActUnit();

    // The download states.
    void ShowNotDownloaded();
    void ShowDownloading(int percent);
    void ShowDownloaded();

    // Shows item with the check box and right-hand control of state; the download and open
    // buttons look as on a new tile.
    void ShowRow(const ActItemData& item, const TileRowState& state);
    // The check box's flags into state (unchanged without a check box).
    void KeepCheck(TileRowState& state) const;

    // Picture files this tile's fetches were to write (not cached copies, never the default).
    QStringList FetchedPictures() const { return m_fetched; }

protected:
    struct Messages {
        UINT clicked;
        UINT download;
        UINT open;
        UINT check;
    };
    CDlgUnitBase(COLORREF background, bool action, Messages messages);

    int OnCreate() override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void LayoutChildren() override { ResizeCtrls(); }
    void moveEvent(QMoveEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LRESULT onImgButtonClick(WPARAM wParam, LPARAM lParam);
    void postToOwner(UINT msg, WPARAM wParam);
    void widenProgressLabel();

    bool m_bAction;
    Messages m_msgs;
    CMyButton* m_pBtnDownload = nullptr;
    CMyButton* m_pBtnOpen = nullptr;
    CIMGViewCtrl* m_pPicture = nullptr;
    CStaticEx* m_pName = nullptr;
    CStaticEx* m_pDesc = nullptr;
    CGifProgressCtrl* m_pProgress = nullptr;
    CIMGViewCtrl* m_pSyncDone = nullptr;
    ActItemData m_item;
    QString m_desc; // whole; the label may show it cut short
    QFont m_font;
    BOOL m_bCheckbox = FALSE;
    CMyButton* m_pCheckbox = nullptr;
    QString m_sImagePath;
    QStringList m_fetched;
    bool m_bCreated = false;
};

class CDlgActUnit : public CDlgUnitBase
{
public:
    explicit CDlgActUnit(QWidget* parent = nullptr, DWORD background = 0xFFFFFF);
};

class CDlgAppUnit : public CDlgUnitBase
{
public:
    explicit CDlgAppUnit(QWidget* parent = nullptr, DWORD background = 0xFFFFFF);
};

// The one-pixel border of tiles and group boxes, drawn over what the panel painted.
void DrawPanelBorder(QWidget* widget);
