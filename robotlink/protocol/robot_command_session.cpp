// The command operations, reply dispatch, life and send thread both robot sessions share.
#include "robotlink/protocol/robot_command_session.h"

#include "platform/message.h"
#include "robotlink/protocol/robot_replies.h"
#include "robotlink/protocol/robot_requests.h"
#include "robotlink/protocol/session_message.h"

#include <chrono>

CRobotCommandSession::~CRobotCommandSession() = default;

// ---- life ----

bool CRobotCommandSession::BeginConnect()
{
    // Called back by a status handler while an earlier call waits for the threads: starting a
    // thread now would leave it running beside the one being stopped.
    if (m_stopping > 0 || m_releasePending) return false;
    // Status handlers may run during this wait and call Release, which then only sets the flag.
    // That is why it is tested again right after.
    stopThreads();
    if (m_releasePending) {
        // This deletes the session, so after a false from BeginConnect the caller must not touch
        // any member.
        finishControl();
        return false;
    }
    return true;
}

void CRobotCommandSession::Release()
{
    // Set before the threads are stopped, so that a handler calling BeginConnect during the wait
    // is turned away.
    m_releasePending = true;
    if (m_stopping > 0) return; // the call that waits for the threads deletes the session when it is done
    stopThreads();
    finishControl();
}

// Counts instead of setting a flag because waits can nest through status handlers: 0, 1, 2, then
// back to 1 leaves the outer wait still marked, and the session is not deleted under it.
void CRobotCommandSession::stopThreads()
{
    ++m_stopping;
    StopThreadsNow();
    --m_stopping;
}

// Must be the last thing a caller does with the session, which has to live on the heap. Whoever
// calls stopThreads calls this afterwards, or a Release that arrived during the wait would never
// be completed.
void CRobotCommandSession::finishControl()
{
    if (m_stopping == 0 && m_releasePending) delete this;
}

void CRobotCommandSession::post(WPARAM status, LPARAM lParam)
{
    qor::PostMessage(m_notifyWnd, WM_MSG_SESSION_STATUS, status, lParam);
}

void CRobotCommandSession::Pause(int ms, const std::atomic<bool>& flag)
{
    // The flag is tested before sleeping and after each wake-up, so a flag already set returns at
    // once, and a wake-up without the flag does not shorten the pause.
    std::unique_lock lock(m_pauseLock);
    m_pauseWake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return flag.load(); });
}

void CRobotCommandSession::WakePauses()
{
    {
        // The empty locked block closes a gap: a pausing thread holds the lock from its test of
        // the flag until it sleeps. Without it the notification could fall between the two and be
        // lost, and the pause would run its full time. The flag must be set before this call.
        std::lock_guard lock(m_pauseLock);
    }
    m_pauseWake.notify_all();
}

// ---- the operations ----

SessionInfo CRobotCommandSession::GetSessionInfo()
{
    return m_info;
}

bool CRobotCommandSession::RequestActionList()
{
    return SendRecord(RMT_ACTION_LIST, nullptr);
}

bool CRobotCommandSession::RequestSendFile(QString folder, QString fileName, int fileSize, int messageType)
{
    // The record takes the file name first and the folder second, the reverse of this method's
    // parameters.
    const msgpack::sbuffer record = robotwire::packSendFileRequest(fileName, folder, uint32_t(fileSize));
    return SendRecord(messageType, &record);
}

bool CRobotCommandSession::RequestSendHeadFirmware(QString folder, QString fileName, int fileSize,
                                                   int messageType)
{
    // Only messageType tells the robot which firmware is meant; the record has no field for it.
    return RequestSendFile(folder, fileName, fileSize, messageType);
}

bool CRobotCommandSession::RequestSendChestFirmware(QString folder, QString fileName, int fileSize,
                                                    int messageType)
{
    return RequestSendFile(folder, fileName, fileSize, messageType);
}

bool CRobotCommandSession::QueryHeadVersion()
{
    // Head and chest send an identical record; the message type alone tells them apart.
    const msgpack::sbuffer record = robotwire::packVersionRequest();
    return SendRecord(RMT_HEAD_VERSION, &record);
}

bool CRobotCommandSession::QueryChestVersion()
{
    const msgpack::sbuffer record = robotwire::packVersionRequest();
    return SendRecord(RMT_CHEST_VERSION, &record);
}

bool CRobotCommandSession::SendType48()
{
    return SendRecord(RMT_TYPE_48, nullptr);
}

bool CRobotCommandSession::SendString(QString text, int messageType)
{
    const msgpack::sbuffer record = robotwire::packOneText(text);
    return SendRecord(messageType, &record);
}

bool CRobotCommandSession::RequestWifiList()
{
    return SendRecord(RMT_WIFI_LIST, nullptr);
}

void CRobotCommandSession::ConnectWifi(WifiConnectRequest request)
{
    const msgpack::sbuffer record = robotwire::packWifiConnect(request);
    // SendRecord's answer is dropped in the operations that return void, so their callers do not
    // learn whether the frame was queued.
    SendRecord(RMT_CONNECT_WIFI, &record);
}

void CRobotCommandSession::PlayAction(QString actionName)
{
    const msgpack::sbuffer record = robotwire::packOneText(actionName);
    SendRecord(RMT_PLAY_ACTION, &record);
}

void CRobotCommandSession::DeleteAction(QString actionName)
{
    const msgpack::sbuffer record = robotwire::packOneText(actionName);
    SendRecord(RMT_DELETE_ACTION, &record);
}

bool CRobotCommandSession::SetMotorAngle(int motorId, int angle, int timeMs)
{
    const msgpack::sbuffer record = robotwire::packSetMotorAngle(motorId, angle, timeMs);
    return SendRecord(RMT_SET_MOTOR_ANGLE, &record);
}

bool CRobotCommandSession::SetAllMotorAngles(const int* angles, int timeMs)
{
    // The packer would take null as angle 0 for every motor, so without this test a missing array
    // would become a real movement command.
    if (!angles) return false;
    const msgpack::sbuffer record = robotwire::packAllMotorAngles(angles, timeMs);
    return SendRecord(RMT_SET_ALL_MOTOR_ANGLES, &record);
}

bool CRobotCommandSession::ReadMotorAngle(int motorId)
{
    const msgpack::sbuffer record = robotwire::packReadMotorAngle(motorId);
    return SendRecord(RMT_READ_MOTOR_ANGLE, &record);
}

bool CRobotCommandSession::StopPlay()
{
    return SendRecord(RMT_STOP_PLAY, nullptr);
}

void CRobotCommandSession::SetEarsLed(int runMs, int leftMask, int rightMask, int brightness, int brightMs,
                                      int darkMs)
{
    // Asked before packing, so nothing is built for a session that sends no LED records. The two
    // stop operations do not ask and always reach SendRecord.
    if (!LedsMaySend()) return;
    const msgpack::sbuffer record =
        robotwire::packEarsLed(runMs, leftMask, rightMask, brightness, brightMs, darkMs);
    SendRecord(RMT_EARS_LED, &record);
}

bool CRobotCommandSession::StopEarsLed()
{
    return SendRecord(RMT_STOP_EARS_LED, nullptr);
}

void CRobotCommandSession::SetEyesLed(uint8_t leftMask, uint8_t rightMask, uint8_t brightness, uint8_t colour,
                                      int brightMs, int darkMs, int runMs)
{
    if (!LedsMaySend()) return;
    const msgpack::sbuffer record =
        robotwire::packEyesLed(leftMask, rightMask, brightness, colour, brightMs, darkMs, runMs);
    SendRecord(RMT_EYES_LED, &record);
}

bool CRobotCommandSession::StopEyesLed()
{
    return SendRecord(RMT_STOP_EYES_LED, nullptr);
}

bool CRobotCommandSession::SetChargePlay(bool on)
{
    const msgpack::sbuffer record = robotwire::packChargePlay(on);
    return SendRecord(RMT_CHARGE_PLAY, &record);
}

// ---- the robot's replies ----

void CRobotCommandSession::DispatchReply(const uint8_t* body, size_t size)
{
    // Once a stop is requested the user has moved on: nothing more is reported.
    if (m_stop) return;
    CSessionMessage message;
    // An envelope without a payload, or with an empty one, is dropped here whatever its type, so
    // the handlers below can count on at least one byte.
    if (!message.Unpack(body, size) || !message.m_hasPayload || message.m_payload.empty()) return;
    // Points into the local message, so p is valid only until this call returns and a handler must
    // copy what it wants to keep.
    const uint8_t* p = message.m_payload.data();
    const size_t n = message.m_payload.size();
    switch (message.m_type) {
    case RMT_LOGIN:
        HandleLoginReply(p, n);
        break;
    case RMT_SEND_ACTION_FILE:
    case RMT_SEND_ATTACHED_FILE:
        // The receiver gets the address of a local record, good only for the length of the
        // callback. A reply that cannot be read is dropped without a report.
        if (auto target = robotwire::readSendFileReply(p, n); target && m_events)
            m_events->OnSendFileReady(&*target);
        break;
    case RMT_SEND_HEAD_FIRMWARE:
    case RMT_SEND_CHEST_FIRMWARE:
        HandleFirmwareReply(p, n);
        break;
    case RMT_ACTION_LIST:
        // AfterActionList is tied to the callback: with no event receiver, or with an unreadable
        // list, it does not run either.
        if (const auto names = robotwire::readNameList(p, n); names && m_events) {
            m_events->OnActionList(&*names);
            AfterActionList();
        }
        break;
    case RMT_ACTION_FILE_LIST:
        if (const auto names = robotwire::readNameList(p, n); names && m_events)
            m_events->OnActionFileList(&*names);
        break;
    case RMT_DELETE_ACTION:
        // Code -1 means the list has changed, so a new one is requested and comes back through
        // RMT_ACTION_LIST. A reply without a code reads as -1 and has the same effect.
        if (const auto reply = robotwire::readDeleteActionReply(p, n); reply && reply->code == -1)
            RequestActionList();
        break;
    case RMT_WIFI_LIST:
        if (auto list = robotwire::readWifiList(p, n); list && m_events)
            m_events->OnWifiList(std::move(*list));
        break;
    case RMT_READ_MOTOR_ANGLE:
        if (const auto reply = robotwire::readMotorAngleReply(p, n); reply && m_events)
            m_events->OnMotorAngle(reply->motorId, reply->angle);
        break;
    case RMT_FETCH_FILE:
        if (const auto source = robotwire::readFetchReply(p, n); source && m_events)
            m_events->OnFetchFileReady(new FileFetchSource(*source)); // the receiver deletes it
        break;
    case RMT_HEAD_VERSION:
    case RMT_CHEST_VERSION:
        // Shown by the window's thread: a box here would hold up every reply behind it.
        if (const auto text = robotwire::readVersionReply(p, n)) {
            // The message is handled after text has gone out of scope, so the string is copied to
            // the heap and its ownership travels with the message.
            auto* heapText = new QString(*text);
            // A refused post leaves the string with us.
            if (!qor::PostMessage(m_notifyWnd, WM_MSG_SESSION_STATUS, SESSION_VERSION_TEXT,
                                  reinterpret_cast<LPARAM>(heapText)))
                delete heapText;
        }
        break;
    default:
        HandleOtherReply(message.m_type, p, n);
        break;
    }
}

// ---- the send thread ----

CProcessSendData::~CProcessSendData()
{
    // Stops here and not in the base class because Run uses this class's members, which must still
    // exist while the thread runs. Unlike End, it does not wake a pause under way.
    m_stop = true;
    Stop();
}

void CProcessSendData::Begin(CRobotCommandSession* session)
{
    // Both members are set before Start, since Run reads them at once and leaves when the session
    // is null or the stop flag is still true.
    m_session = session;
    m_stop = false;
    Start();
}

void CProcessSendData::End()
{
    // The order matters: a pause woken before the flag is set would go back to sleep, and Stop
    // comes last so that Run already has its reason to leave.
    m_stop = true;
    if (m_session) m_session->WakePauses();
    Stop();
}

void CProcessSendData::Run()
{
    if (!m_session || m_stop) return;
    while (!m_stop) {
        // SendNext does the work and names the wait: 50 pauses up to 50 ms, 0 or less goes
        // straight on to the next turn. The pause watches this thread's own m_stop, not the
        // session's flag of the same name, so End can cut it short.
        if (const int pauseMs = m_session->SendNext(); pauseMs > 0) m_session->Pause(pauseMs, m_stop);
    }
}
