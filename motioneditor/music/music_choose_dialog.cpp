/*
 * Lets the user pick an audio file, turns its length into ticks and hands the result to the host
 * as a block to add, modify or insert. The two times and the path live in public members:
 * UpdateFields writes them to the controls, and ReadFields takes the times back just before a host
 * call, so the host finds current values there. Create builds the window in which Button and Edit
 * look controls up by id. The folder of the last choice is shared by all choosers in the process.
 */
#include "motioneditor/music/music_choose_dialog.h"

#include "common/resource_guard.h"
#include "motioneditor/music/music_length.h"
#include "motioneditor/records/extension_records.h"
#include "uibase/file_dialog.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <cstring>

namespace qor::motion
{

const QString CMusicChooseDialog::kFilter =
    QStringLiteral("Audio Files (*.mp3;*.wav)|*.mp3;*.wav|All Files(*.*)|*.*||");

namespace
{

// The folder of the last file chosen in this run of the program; the home folder before.
QString& lastFolder()
{
    // Empty until a first file is chosen; ChooseMusic turns the empty value into the home folder.
    static QString folder;
    return folder;
}

// Reads the digits at the start of the text and stops at the first other character: "12a" gives
// 12, while "-5" and "" give 0. Capping at INT_MAX in every round also keeps the 64-bit value from
// overflowing, however many digits follow.
int leadingInt(const QString& text)
{
    int64_t value = 0;
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9') break;
        value = std::min<int64_t>(value * 10 + (c.unicode() - '0'), INT_MAX);
    }
    return int(value);
}

} // namespace

CMusicChooseDialog::CMusicChooseDialog(IMusicChooserHost* host) : m_host(host) {}

CMusicChooseDialog::~CMusicChooseDialog()
{
    // The parent may have destroyed the window already; the QPointer is then null and the delete
    // does nothing.
    delete m_window.data();
}

bool CMusicChooseDialog::Create(QWidget* parent)
{
    // Refused only while the window lives: once its parent has destroyed it, the pointer reads
    // null and Create can build a new one.
    if (m_window) return false;
    CQORDllAutolockRes guard;
    auto* window = new QWidget(parent);
    if (!qor::buildFromTemplate(window, IDD)) {
        delete window;
        return false;
    }
    // Set only after the template is built, so a failed Create can be tried again, and before the
    // steps below, since Edit and Button search through m_window.
    m_window = window;
    const std::pair<int, const char*> texts[] = {
        {10196, "IDC_STATIC_PLAY_TIME"},
        {10097, "IDC_STATIC_MUSIC_STOP_TIME"}, // with the colon of its neighbours
        {10197, "IDC_STATIC_MUSIC_PATH"},
        {IDC_BTN_CHOOSE, "IDC_BUTTON_CHOOSE"},
        {IDC_BTN_ADD, "IDC_BUTTON_MUSIC_ADD"},
        {IDC_BTN_MODIFY, "IDC_BUTTON_MUSIC_MODIFY"},
        {IDC_BTN_INSERT, "IDC_BUTTON_MUSIC_INSERT"},
    };
    for (const auto& [id, name] : texts) {
        QWidget* control = qor::GetDlgItem(window, id);
        // A control that is missing or of another class casts to null and is skipped.
        if (auto* label = qobject_cast<QLabel*>(control)) label->setText(language_loadstringa(name));
        if (auto* button = qobject_cast<QPushButton*>(control)) button->setText(language_loadstringa(name));
    }
    for (int id : {IDC_EDIT_PLAY_TIME, IDC_EDIT_PAUSE_TIME})
        if (QLineEdit* edit = Edit(id)) edit->setReadOnly(true);
    if (QLineEdit* path = Edit(IDC_EDIT_PATH)) path->setEnabled(false);
    const auto wire = [this](int id, void (CMusicChooseDialog::*handler)()) {
        if (QPushButton* button = Button(id)) connect(button, &QPushButton::clicked, this, handler);
    };
    wire(IDC_BTN_CHOOSE, &CMusicChooseDialog::ChooseMusic);
    wire(IDC_BTN_ADD, &CMusicChooseDialog::OnAdd);
    wire(IDC_BTN_MODIFY, &CMusicChooseDialog::OnModify);
    wire(IDC_BTN_INSERT, &CMusicChooseDialog::OnInsert);
    UpdateFields();
    EnableBlockButtons(false);
    return true;
}

QPushButton* CMusicChooseDialog::Button(int id) const
{
    return qobject_cast<QPushButton*>(qor::GetDlgItem(m_window, id));
}

QLineEdit* CMusicChooseDialog::Edit(int id) const
{
    return qobject_cast<QLineEdit*>(qor::GetDlgItem(m_window, id));
}

void CMusicChooseDialog::EnableBlockButtons(bool enable)
{
    for (int id : {IDC_BTN_ADD, IDC_BTN_MODIFY, IDC_BTN_INSERT})
        if (QPushButton* button = Button(id)) button->setEnabled(enable);
}

void CMusicChooseDialog::UpdateFields()
{
    if (QLineEdit* edit = Edit(IDC_EDIT_PLAY_TIME)) edit->setText(QString::number(m_nPlayTime));
    if (QLineEdit* edit = Edit(IDC_EDIT_PAUSE_TIME)) edit->setText(QString::number(m_nPauseTime));
    if (QLineEdit* edit = Edit(IDC_EDIT_PATH)) edit->setText(m_strPath);
}

void CMusicChooseDialog::ChooseMusic()
{
    m_nPauseTime = 0;
    qor::FileDialogOptions options;
    options.filter = kFilter;
    options.initialFolder = lastFolder().isEmpty() ? QDir::homePath() : lastFolder();
    const QString chosen = qor::getOpenFileName(m_window, options);
    if (chosen.isEmpty()) {
        EnableBlockButtons(false);
        m_strPath.clear();
        return;
    }
    m_strPath = chosen;
    // Reached only after a real choice, so a cancelled dialog keeps the earlier folder.
    lastFolder() = QFileInfo(chosen).absolutePath();
    EnableBlockButtons(true);
    // The window waits while the file is measured (a local event loop runs meanwhile).
    if (m_window) m_window->setEnabled(false);
    const int lengthMs = musicLength().LengthMs(chosen);
    if (m_window) m_window->setEnabled(true);
    // Without a host, or with a scale of zero or less, the play time is 0 and nothing is divided.
    // Otherwise the remainder is dropped: 12345 ms at 50 ms per tick gives 246 ticks, and 49 ms
    // gives 0.
    const int msPerTick = m_host ? m_host->GetTimeScale() : 0;
    m_nPlayTime = msPerTick > 0 ? lengthMs / msPerTick : 0;
    UpdateFields();
}

// Both times are overwritten even when the result is false. The host is tested here too, which
// lets the three handlers call it without a check of their own.
bool CMusicChooseDialog::ReadFields()
{
    if (const QLineEdit* edit = Edit(IDC_EDIT_PLAY_TIME)) m_nPlayTime = leadingInt(edit->text());
    if (const QLineEdit* edit = Edit(IDC_EDIT_PAUSE_TIME)) m_nPauseTime = leadingInt(edit->text());
    const QLineEdit* path = Edit(IDC_EDIT_PATH);
    return m_host && path && !path->text().isEmpty();
}

void CMusicChooseDialog::OnAdd()
{
    if (ReadFields()) m_host->AddBlockFromDialog();
}

void CMusicChooseDialog::OnModify()
{
    if (ReadFields()) m_host->ModifyBlockFromDialog();
}

void CMusicChooseDialog::OnInsert()
{
    if (ReadFields()) m_host->InsertBlockFromDialog();
}

int CMusicChooseDialog::BuildMusicRecord(char** out) const
{
    records::MusicPathRecord record;
    record.path = m_strPath;
    // The byte array ends with this call, so its contents are copied into an array that the caller
    // can keep.
    const QByteArray bytes = record.toBytes();
    *out = new char[size_t(bytes.size())];
    std::memcpy(*out, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

void CMusicChooseDialog::LoadMusicRecord(const char* record, int len)
{
    records::MusicPathRecord read;
    // The panel's ShowBlock puts the block's name in m_strPath before this call, so that name is
    // what remains when the record gives no path.
    if (!read.read(record, len) || read.path.isEmpty()) return;
    m_strPath = read.path;
}

} // namespace qor::motion
