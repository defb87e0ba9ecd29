// The local files the pane's pages and the transfer queue announced to the robot, so that a
// push reads only a file that was announced: the robot's reply names the path to read, and a
// path nobody announced is refused.
//
// Rules:
// - Any thread: announcements come from the user-interface thread, the robot's replies from the
//   robot session's.
// - Each announcement lets one push of its kind read its file; the push takes it out.
// - Paths are compared with "\" read as "/", "." and doubled separators removed.
#pragma once

#include "common/main_frame.h"

#include <QString>

#include <deque>
#include <map>
#include <mutex>

namespace qor::infopane
{

class AnnouncedFiles
{
public:
    enum Kind { ActionFile, Firmware };

    void add(Kind kind, const QString& folder, const QString& name);
    // The local path announced for the path the robot named, taken out of the record; empty
    // when no announcement of that kind names it.
    QString take(Kind kind, const QString& robotPath);
    int count() const;

private:
    mutable std::mutex m_mutex;
    // kind and normalised path -> the path as announced (folder followed by name)
    std::multimap<std::pair<Kind, QString>, QString> m_files;
};

// The action files whose file lists were asked for and not answered yet, oldest first: the
// robot answers them in order, and its answer does not name the action.
// Any thread: asked on the user-interface thread, answered on the robot session's.
class FileListRequests
{
public:
    void asked(const QString& actionFile);
    // The oldest unanswered request, taken out; empty when there is none.
    QString answered();
    void clear();

private:
    std::mutex m_mutex;
    std::deque<QString> m_asked;
};

// The events the pane hands its pages and the transfer queue: every call goes on to the frame's
// sink; the send-file and firmware announcements and the file-list requests are recorded first.
class AnnouncingEvents : public IShowOrvelInfoEvent
{
public:
    AnnouncingEvents(AnnouncedFiles& record, IShowOrvelInfoEvent* target, FileListRequests* lists = nullptr)
        : m_record(record), m_target(target), m_lists(lists)
    {
    }

    void RequestWifiList() override;
    void ConnectWifi(QString text1, QString text2, QString text3, bool flag) override;
    void RequestSendFile(QString folder, QString fileName, int32_t fileSize, int32_t messageType) override;
    void SendString(QString text, int32_t messageType) override;
    void PlayAction(QString actionName) override;
    void DeleteAction(QString actionName) override;
    void RequestActionList() override;
    void RequestSendHeadFirmware(QString folder, QString fileName, int32_t fileSize,
                                 int32_t messageType) override;
    void RequestSendChestFirmware(QString folder, QString fileName, int32_t fileSize,
                                  int32_t messageType) override;
    void OnUnused9(QString text1, QString text2, int32_t value1, int32_t value2) override;
    void QueryHeadVersion() override;
    void QueryChestVersion() override;
    void SendType48() override;
    void StopPlay() override;
    void SetChargePlay(int32_t on) override;

private:
    AnnouncedFiles& m_record;
    IShowOrvelInfoEvent* m_target;
    FileListRequests* m_lists;
};

// The local path of a file the robot offers: the actions folder followed by the robot's path
// without its leading separators; the path must be free of ".." and control characters and name
// a file ("\" is read as "/"). Empty when refused.
QString receivePath(const QString& actionsFolder, const QString& robotPath);

// Creates the folders that hold path, every missing level, when the nearest existing one and the
// result both lie inside folder with links resolved, and path itself is no link. False when
// refused or a level cannot be made.
bool makeFoldersInside(const QString& folder, const QString& path);

} // namespace qor::infopane
