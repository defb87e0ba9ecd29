/*
 * Turns an XML list of app names and sizes into rows with an uninstall button, and passes
 * uninstall requests on to a window further up. LoadList discards the rows and rebuilds them from
 * the file, both at creation and on each update message, so the file alone decides what is listed.
 * A click travels the other way: the row finds its target by walking up owners and posts it a copy
 * of the app name, without telling the list.
 */
#include "actionlib/download/installed_apk_panel.h"

#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/web/web_helpers.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"
#include "uibase/language.h"

#include <QFile>

#include <tinyxml2.h>

#include <algorithm>

QString InstalledApkListPath()
{
    // The parts are joined without a separator, so GetModuleDir has to return a path that ends
    // with one.
    return GetModuleDir() + QStringLiteral("actlib/InstalledApk.xml");
}

// Each failure returns the same empty list as a file without entries, so the caller cannot tell
// them apart. The texts are copied into QStrings, as the parsed document ends with this call.
std::vector<InstalledApkEntry> ReadInstalledApkList(const QString& path)
{
    std::vector<InstalledApkEntry> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    const QByteArray bytes = file.readAll();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(bytes.constData(), size_t(bytes.size())) != tinyxml2::XML_SUCCESS) return out;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::string_view(root->Name()) != "APPLIST") return out;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("APPINFO"); e;
         e = e->NextSiblingElement("APPINFO")) {
        InstalledApkEntry entry;
        // GetText gives null for an empty element, hence the fallback to an empty text. An entry
        // without a name is still listed.
        if (const tinyxml2::XMLElement* n = e->FirstChildElement("APPNAME"))
            entry.name = QString::fromUtf8(n->GetText() ? n->GetText() : "");
        // A size that is not a number, such as "abc", also reads as 0.
        if (const tinyxml2::XMLElement* s = e->FirstChildElement("APPSIZE")) entry.size = s->IntText(0);
        out.push_back(entry);
    }
    return out;
}

// Zero steps give the widget itself. An owner that is not a widget can be the result of the last
// step, but if steps remain the walk cannot go on from it and gives null.
QObject* OwnerStepsUp(QWidget* widget, int steps)
{
    QObject* at = widget;
    for (int i = 0; i < steps && at; ++i) {
        auto* w = qobject_cast<QWidget*>(at);
        if (!w) return nullptr;
        auto* owned = dynamic_cast<CWidgetOwner*>(w);
        QObject* owner = owned ? owned->GetOwner() : nullptr;
        at = owner ? owner : w->parentWidget();
    }
    return at;
}

// ---------------------------------------------------------------------------------------------
// CInstalledApkUnit

CInstalledApkUnit::CInstalledApkUnit() : CColorPanel(0xFFFFFF)
{
    m_font = CreateLogFont(QStringLiteral("Arial"), 16, 400);
}

CInstalledApkUnit::~CInstalledApkUnit() = default;

int CInstalledApkUnit::OnCreate()
{
    // The first two entries are alike, blue on white; the last swaps the colours to white on blue.
    ColorButtonStyle styles[3];
    QFont bold = g_fontLib;
    bold.setWeight(QFont::Bold);
    for (ColorButtonStyle& s : styles) {
        s.clrBk = RGB(0xFF, 0xFF, 0xFF);
        s.clrText = RGB(0x18, 0x80, 0xC4);
        s.font = bold;
        s.nBorderWidth = 1;
        s.clrBorder = RGB(0x18, 0x80, 0xC4);
    }
    styles[2].clrBk = RGB(0x18, 0x80, 0xC4);
    styles[2].clrText = RGB(0xFF, 0xFF, 0xFF);
    m_pUninstall = new CColorButton;
    m_pUninstall->Create(language_loadstringa("ID_TEXT_UNINSTALL"), QRect(), this, kUninstallId);
    m_pUninstall->SetStateStyles(styles);

    m_pPicture = new CIMGViewCtrl;
    CreateChildWindow(m_pPicture, this, QRect(), kPictureId);
    // Picks up a colour set before the picture existed; later changes reach it through
    // SetBackColor.
    m_pPicture->SetBackColor(ColorFromRef(GetBackColor()).rgba());
    m_pPicture->LoadImage(g_sImagesDir + QStringLiteral("Apk.png"));

    m_pName = new CStaticEx;
    // A name given before creation is waiting in m_sName and becomes the label's first text.
    m_pName->Create(m_sName, QRect(), this, kNameId);
    m_pName->setFont(m_font);
    m_pName->SetTextColor(g_clrLibText);

    qor::messageWindow(this)->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM, LPARAM l) -> LRESULT {
        if (reinterpret_cast<CColorButton*>(l) == m_pUninstall) uninstall();
        return 0;
    });
    m_bCreated = true;
    ResizeCtrls();
    return 0;
}

void CInstalledApkUnit::SetBackColor(COLORREF color)
{
    CColorPanel::SetBackColor(color);
    // The picture is null until OnCreate has run; the base class keeps the colour until then.
    if (m_pPicture) m_pPicture->SetBackColor(ColorFromRef(color).rgba());
}

void CInstalledApkUnit::SetAppName(const QString& name)
{
    m_sName = name;
    if (m_pName) m_pName->SetText(name);
}

// Positions depend on the height only. In a row 50 high the picture is 50 by 46 at (2, 2), the
// name starts at x = 57 and the button is 34 high. The max calls keep heights from going negative
// in a very low row.
void CInstalledApkUnit::ResizeCtrls()
{
    if (!m_bCreated) return;
    const int h = height();
    m_pPicture->setGeometry(2, 2, h, std::max(0, h - 4));
    m_pName->setGeometry(h + 7, 20, 200, 20);
    m_pUninstall->setGeometry(750, 8, 80, std::max(0, h - 16));
}

void CInstalledApkUnit::uninstall()
{
    // The list file is left alone: the robot link removes the entry when the robot reports the
    // app gone.
    QObject* target = OwnerStepsUp(this, 3);
    // The post is handled after this method has returned, so the name travels as a heap copy. Once
    // posted it belongs to the receiver, which must delete it; it is deleted here only when there
    // is no target or the post fails.
    auto* name = new QString(m_sName);
    if (!target || !qor::PostMessage(qor::windowHandle(target), WM_MSG_UNINSTALL_APK_CLICKED, 0,
                                     reinterpret_cast<LPARAM>(name)))
        delete name;
}

// ---------------------------------------------------------------------------------------------
// CDlgInstalledApkPanel

CDlgInstalledApkPanel::CDlgInstalledApkPanel() : CRowListPanel(RGB(0xDC, 0xDC, 0xDC)) {}

// The rows are cleared while this class's RowCount and RowAt are still in force; in the base
// destructor the overrides no longer apply.
CDlgInstalledApkPanel::~CDlgInstalledApkPanel()
{
    RemoveAllSubscribe();
    clearRows();
}

int CDlgInstalledApkPanel::OnCreateList()
{
    qor::messageWindow(this)->on(WM_MSG_UPDATE_APK_LIST, [this](WPARAM, LPARAM) -> LRESULT {
        LoadList();
        return 0;
    });
    ObserveManager(this);
    LoadList();
    return 0;
}

QWidget* CDlgInstalledApkPanel::RowAt(size_t index) const
{
    // The index is not checked and must be below RowCount.
    return m_rows[index].unit;
}

void CDlgInstalledApkPanel::clearRows()
{
    for (Row& r : m_rows)
        delete r.unit;
    m_rows.clear();
}

// Deletes the existing row widgets, so pointers taken from GetRows before this call must not be
// used after it.
void CDlgInstalledApkPanel::LoadList()
{
    clearRows();
    const std::vector<InstalledApkEntry> entries = ReadInstalledApkList(InstalledApkListPath());
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* unit = new CInstalledApkUnit;
        // Name and size are stored before Create, which builds the label from the stored name.
        unit->SetAppName(entries[i].name);
        unit->SetAppSize(entries[i].size);
        // The rectangle of row 0 is only a starting place for each row; LayoutRows positions them
        // together after the loop.
        unit->Create(RowRect(0), this, kFirstRowId + UINT(i));
        unit->SetBackColor(RGB(0xF2, 0xF7, 0xF8));
        // This panel is thereby the first of the three owner steps an uninstall request takes.
        unit->SetOwner(this);
        m_rows.push_back({unit, entries[i].name, entries[i].size});
    }
    LayoutRows();
}

// The list is a copy, but the units in it still belong to the panel.
std::vector<CInstalledApkUnit*> CDlgInstalledApkPanel::GetRows() const
{
    std::vector<CInstalledApkUnit*> out;
    for (const Row& r : m_rows)
        out.push_back(r.unit);
    return out;
}
