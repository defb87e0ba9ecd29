/*
 * Builds the two pages of the upload tab and answers their messages. The selection page creates a
 * frame, two texts and a button once, places them again at each layout, and turns a click on its
 * button into a message for its owner. The file page waits for its own load message, asks for
 * files and replaces its stored choice with what was picked. The pages don't call each other:
 * whoever receives the first page's message has to send the second page its own.
 */
#include "actionlib/download/upload_pages.h"

#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"
#include "uibase/file_dialog.h"
#include "uibase/language.h"

#include <QFileInfo>
#include <QFrame>

#include <algorithm>

CActUploadSelect::CActUploadSelect() : CColorPanel(0xFFFFFF)
{
    m_font = CreateLogFont(QStringLiteral("Arial"), 16, 400);
}

CActUploadSelect::~CActUploadSelect() = default;

int CActUploadSelect::OnCreate()
{
    ColorButtonStyle styles[3];
    for (ColorButtonStyle& s : styles) {
        s.clrBk = RGB(0xFF, 0xFF, 0xFF);
        s.clrText = RGB(0x46, 0x46, 0x46);
        s.font = m_font;
        s.nBorderWidth = 1;
        s.clrBorder = RGB(0xDC, 0xDC, 0xDC);
    }
    styles[2].clrBk = RGB(0xDC, 0xDC, 0xDC);
    styles[2].clrText = RGB(0x18, 0x80, 0xC4);

    // Every child starts with an empty rectangle, since LayoutChildren alone places them. The
    // frame is created first so that the siblings made later lie above it.
    m_pFrame = new CStaticEx;
    m_pFrame->Create(QString(), QRect(), this, kFrameId);
    m_pFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pHint = new CStaticEx;
    m_pHint->Create(language_loadstringa("ID_TEXT_UPLOAD_CHOOSE_HINT"), QRect(), this, kHintId);
    m_pHint->setFont(m_font);
    m_pTip = new CStaticEx;
    m_pTip->Create(language_loadstringa("ID_TEXT_UPLOAD_TIP"), QRect(), this, kTipId);
    m_pTip->setFont(m_font);
    m_pUpload = new CColorButton;
    m_pUpload->Create(language_loadstringa("ID_TEXT_UPLOAD_MY_ACTIONS"), QRect(), this, kUploadId);
    m_pUpload->SetStateStyles(styles);

    qor::messageWindow(this)->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM, LPARAM l) -> LRESULT {
        // The sender's address in lParam tells which button was clicked. Both pointers go out as
        // QWidget addresses, so a receiver has to read them as QWidget* before casting further.
        if (reinterpret_cast<CColorButton*>(l) == m_pUpload)
            PostToOwner(WM_MSG_SELECT_FILE_CLICKED, reinterpret_cast<WPARAM>(parentWidget()),
                        reinterpret_cast<LPARAM>(static_cast<QWidget*>(this)));
        return 0;
    });
    // Set only when all four children exist, because LayoutChildren uses them without null tests.
    // Layout calls before this point did nothing, hence the explicit one that follows.
    m_bCreated = true;
    LayoutChildren();
    return 0;
}

void CActUploadSelect::LayoutChildren()
{
    if (!m_bCreated) return;
    const int w = width();
    const int h = height();
    // Leaves a strip for the tip below: at a height of 600 the frame ends at 455 and the tip
    // starts at 461.
    m_pFrame->setGeometry(6, 6, std::max(0, w - 12), std::max(0, h - 151));
    // The texts of some languages need more room than the places drawn for the Chinese ones: the
    // tip takes the lines its text wraps to, the hint the width of its line (under the button's
    // centre as before).
    const int tipWidth = std::min(550, std::max(0, w - 12));
    // Qt's heightForWidth gives -1 for a widget whose height doesn't depend on its width; the
    // minimum of 50 covers that too.
    m_pTip->setGeometry(6, h - 139, tipWidth, std::max(50, m_pTip->heightForWidth(tipWidth)));
    const int x = (w - 230) / 2;
    const int y = h / 3;
    m_pUpload->setGeometry(x, y, 230, 60);
    // At least 380 and at most the page less its margins: a text 600 wide on a page 500 wide gets
    // min(602, 488) = 488, starting at x = 6.
    const int hintWidth = std::min(
        std::max(380, m_pHint->fontMetrics().horizontalAdvance(m_pHint->text()) + 2), std::max(0, w - 12));
    m_pHint->setGeometry((w - hintWidth) / 2, y + 70, hintWidth, 20);
}

// ---------------------------------------------------------------------------------------------
// CActUploadPanel

CActUploadPanel::CActUploadPanel() : CScrollPanel(RGB(0xDC, 0xDC, 0xDC)) {}

CActUploadPanel::~CActUploadPanel()
{
    // Ends the subscriptions while this class's members and its OnNotify are still in place.
    RemoveAllSubscribe();
}

int CActUploadPanel::OnCreate()
{
    CScrollPanel::OnCreate();
    qor::messageWindow(this)->on(WM_MSG_LOAD_FILE_LIST, [this](WPARAM, LPARAM) -> LRESULT {
        loadFileList();
        return 0;
    });
    return 0;
}

void CActUploadPanel::loadFileList()
{
    qor::FileDialogOptions options;
    options.title = language_loadstringa("ID_TEXT_UPLOAD_FILE_DIALOG_TITLE");
    options.filter = QStringLiteral("QOR Files(*.qor)|*.qor||");
    options.rememberAs = QStringLiteral("LibraryUpload");
    const QStringList paths = qor::getOpenFileNames(this, options);
    // A cancelled dialog returns here, before the clear, so the previous choice survives; a
    // confirmed one replaces it whole.
    if (paths.isEmpty()) return;
    m_chosen.clear();
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // The size is the plain byte count, unscaled: 2048 bytes give "2048字节". For a file that is
        // gone by now QFileInfo reports size 0 and an invalid time, whose text is empty.
        m_chosen.push_back({path, QStringLiteral("%1字节").arg(info.size()),
                            info.lastModified().toString(QStringLiteral("yyyy年MM月dd日 HH:mm:ss"))});
    }
}
