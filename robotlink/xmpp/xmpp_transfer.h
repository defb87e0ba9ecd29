// File transfer in stanzas: what the session announces and sends, and the collection of the
// files the robot sends (the installed-app list "all_app_info" among them).
//
// Rules:
// - Outgoing files are read from the folder and name the host gave; the announced text of a
//   music file (".mp3" in its name) is the folder's last component, "\" and the name.
// - A received file name is used only when it is relative and holds no ".." component ("/" and
//   "\" both separate components); it lands under "Actions/" of the program folder.
// - IncomingTransfer accepts chunks only between an announcement and the moment the announced
//   size is complete; a chunk that would run past the announced size is refused whole.
// - Not thread-safe: one transfer belongs to the session thread.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xmpptransfer
{

constexpr int kChunkSize = 5120;
constexpr float kRateValue = 1.8f; // the fixed rate the progress events report
constexpr int kMaxNameUnits = 100; // file names are cut to this many UTF-16 units
inline constexpr const char* kAppListName = "all_app_info";

// A file name from the wire (UTF-8) as the session keeps it: at most kMaxNameUnits units.
QString nameFromWire(const std::string& utf8);

// The text announced for an outgoing file.
std::string announcedName(const QString& folder, const std::string& fileNameUtf8);
// The local path of an outgoing file: the folder (with or without a closing "/" or "\") and the
// name.
QString outgoingPath(const QString& folder, const std::string& fileNameUtf8);

// Whether a received name may be written under "Actions/": not empty, not absolute (no leading
// "/" or "\", no drive letter), no "." or ".." component, no NUL.
bool isSafeReceivedName(const QString& name);
// "Actions/<name>" under the program folder with "\" turned into "/"; empty when unsafe.
QString receivedFilePath(const QString& name);

class IncomingTransfer
{
public:
    enum class Result {
        Ignored,      // no transfer is under way: announce one first
        Refused,      // the chunk would run past the announced size: nothing was taken
        Taken,        // appended; more is expected
        FileComplete, // an ordinary file is complete: fileBytes() holds it
        ListComplete, // the installed-app list is complete: takeAppNames() holds it
    };

    // A "transfer_init": starts afresh (a negative size starts nothing).
    void begin(int32_t size, const std::string& nameUtf8);
    // A "transfer" chunk; `hash` is the group number of the installed-app list.
    Result add(int32_t hash, const uint8_t* data, size_t size);

    bool active() const { return m_active; }
    bool isAppList() const { return m_appList; }
    const QString& fileName() const { return m_name; }
    int32_t expectedSize() const { return m_expected; }
    const std::vector<uint8_t>& fileBytes() const { return m_buffer; }
    std::vector<QString> takeAppNames();

private:
    void endGroup();

    bool m_active = false;
    bool m_appList = false;
    QString m_name;
    int32_t m_expected = 0;
    int64_t m_received = 0;
    int64_t m_groupBytes = 0;
    int32_t m_groupId = 1;
    std::vector<uint8_t> m_buffer;
    std::vector<QString> m_appNames;
};

// The app name of one group of the installed-app list (a RobotAppInfo, name in the ANSI code
// page); nothing when the group does not unpack to one.
std::optional<QString> appNameOfGroup(const uint8_t* data, size_t size);

} // namespace xmpptransfer
