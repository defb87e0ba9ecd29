// The action document: its path, and the guards and moves of its bytes between the ".qor" file
// and the view's action-editing component. The music beside a document lies in its side folder
// (app/side_folder.h), copied to and from the working folder "Music".
//
// Rules:
// - User-interface thread only. Boxes go through the message-box service.
// - New and Open are refused while an action plays, and when the user cancels the save question
//   or the save it asked for fails; the action, its path and the working folders then stay.
// - Open checks the whole file before the component is made anew; a file that fails the check
//   changes nothing.
// - Save writes the whole file or nothing: a temporary file beside it is renamed over it.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class COrvelRobotView;
namespace qor::actiondoc
{
struct Parts;
}

class COrvelRobotDoc
{
public:
    enum class OpenResult {
        Opened,
        Refused, // playing, Cancel, or a failed save: the user has been told
        Failed,  // the file cannot be read or is not a document: the caller tells the user (when
                 // the component refused it after the check, the action is new and untitled)
    };

    // The first view (the frame's), or null.
    void setView(COrvelRobotView* view) { m_view = view; }
    // The File Save command (asks for a name when there is none); true when saved.
    void setSaveCommand(std::function<bool()> save) { m_save = std::move(save); }

    // A new, untitled action. False when refused (the path stays).
    bool OnNewDocument();
    // Loads the document at path and fills "Music" from its side folder; the path becomes the
    // document's.
    OpenResult OnOpenDocument(const QString& path);
    // Writes the component's bytes to path and copies "Music" into the side folder; the path
    // becomes the document's. False (nothing changed) when the component gives no bytes or the
    // file cannot be written.
    bool OnSaveDocument(const QString& path);

    QString GetPathName() const { return m_path; }
    // The file name, or "Project" for a new document.
    QString GetTitle() const;

private:
    // The file's checked parts; false when it cannot be read or is not a document.
    static bool readDocument(const QString& path, qor::actiondoc::Parts* parts);

    COrvelRobotView* m_view = nullptr;
    std::function<bool()> m_save;
    QString m_path;
};
