// The music chooser: the editor on the right of the music panel. The user picks an audio file;
// its length in ticks becomes the play time, and Add, Modify or Insert hand the file to the
// panel. It also builds and reads the music path record a music block carries.
//
// Rules:
// - Window thread only. The host (the panel) outlives the chooser.
// - Add, Modify and Insert are disabled until a file is chosen and again after a cancelled
//   choice; showing a block does not change them. They call the host only with a path.
// - The path is stored in the record as UTF-8, as the file system spells it.
#pragma once

#include "common/qor_types.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>

class QLineEdit;
class QPushButton;

namespace qor::motion
{

// The music panel, as its chooser calls it.
class IMusicChooserHost
{
public:
    virtual void AddBlockFromDialog() = 0;
    virtual void ModifyBlockFromDialog() = 0;
    virtual void InsertBlockFromDialog() = 0;
    virtual int GetTimeScale() = 0; // milliseconds per tick of the layer

protected:
    ~IMusicChooserHost() = default;
};

class CMusicChooseDialog : public QObject
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 10008;
    static constexpr int IDC_EDIT_PLAY_TIME = 10007;
    static constexpr int IDC_EDIT_PAUSE_TIME = 10008;
    static constexpr int IDC_EDIT_PATH = 10022;
    static constexpr int IDC_BTN_CHOOSE = 10005;
    static constexpr int IDC_BTN_ADD = 10195;
    static constexpr int IDC_BTN_MODIFY = 10026;
    static constexpr int IDC_BTN_INSERT = 10016;
    // The file dialog's filter.
    static const QString kFilter;

    explicit CMusicChooseDialog(IMusicChooserHost* host);
    ~CMusicChooseDialog() override;

    // Builds the window from template 10008 as a child of parent; false when it cannot.
    bool Create(QWidget* parent);
    QWidget* GetCWnd() const { return m_window.data(); }

    // Choose: the file dialog, then the file's length in ticks.
    void ChooseMusic();
    void OnAdd();
    void OnModify();
    void OnInsert();

    // The block's record in a new[] array that the caller delete[]s; its length, 8 + the path's
    // bytes.
    int BuildMusicRecord(char** out) const;
    // Takes the path out of a record of len bytes; a record the reader refuses, or one with an
    // empty path, leaves the path as it was.
    void LoadMusicRecord(const char* record, int len);
    // The fields from the values (the data exchange into the controls).
    void UpdateFields();

    int m_nPlayTime = 0;  // ticks
    int m_nPauseTime = 0; // ticks
    QString m_strPath;

    QPushButton* Button(int id) const;
    QLineEdit* Edit(int id) const;

private:
    void EnableBlockButtons(bool enable);
    // Play and pause time from the fields; true when the path field is not empty.
    bool ReadFields();

    IMusicChooserHost* m_host;
    QPointer<QWidget> m_window;
};

} // namespace qor::motion
