/*
 * Runs a Python service double as a child process, learns its ports from one line of JSON it
 * prints, and then builds service addresses and sends commands to its control port. The ports are
 * 0 until start succeeds, so addresses and control calls mean nothing before that. Commands go
 * through control(), which reduces every failure to a null JSON value; its callers turn that into
 * -1, false or null.
 */
#include "tools/websim/websim_process.h"

#include "platform/paths.h"

#include <curl/curl.h>
#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <string>

namespace qor::testing
{
namespace
{

constexpr char kReady[] = "WEBSIM READY ";

// Gives null for malformed text and drops the parser's messages, so callers see one kind of
// failure.
Json::Value parseJson(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return Json::Value();
    return value;
}

// Write callback for libcurl, which may deliver one reply in several pieces, hence the append.
// Returning a number other than the bytes given would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

} // namespace

WebSimProcess::WebSimProcess(WebSimOptions options) : m_options(std::move(options))
{
    // libcurl counts these calls, so a further instance does not set it up again.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

WebSimProcess::~WebSimProcess()
{
    stop();
}

bool WebSimProcess::start(QString* error)
{
    // Failures below leave through here: the reason is stored if the caller wants it, and the
    // child is stopped, so that a failed start leaves no double running.
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        stop();
        return false;
    };
    QString config = m_options.configIni.isEmpty() ? qor::configIniPath() : m_options.configIni;
    QStringList args{QStringLiteral(QOR_WEBSIM_SCRIPT),
                     QStringLiteral("--host"),
                     m_options.host,
                     QStringLiteral("--user-port"),
                     QString::number(m_options.userPort),
                     QStringLiteral("--library-port"),
                     QString::number(m_options.libraryPort),
                     QStringLiteral("--app-port"),
                     QString::number(m_options.appPort),
                     QStringLiteral("--config"),
                     config,
                     QStringLiteral("--exit-on-stdin-eof"),
                     QStringLiteral("--quiet")};
    if (!m_options.certFile.isEmpty() || !m_options.keyFile.isEmpty())
        args += {QStringLiteral("--tls-cert"), m_options.certFile, QStringLiteral("--tls-key"),
                 m_options.keyFile};
    args += m_options.extraArgs;
    QString why;
    if (!m_process.start(QStringLiteral("/usr/bin/python3"), args, &why)) return fail(why);
    QByteArray line;
    // The first line printed is the readiness line. It is awaited even when fixed ports were asked
    // for, since it also carries the control port, which no option here sets.
    if (!m_process.readLine(&line, 20000)) return fail(QStringLiteral("websim did not become ready"));
    line = line.trimmed();
    if (!line.startsWith(kReady))
        return fail(QStringLiteral("unexpected websim output: ") + QString::fromUtf8(line));
    // sizeof counts the terminating zero, hence the minus one: the prefix has 13 characters,
    // sizeof gives 14, and mid(13) begins at the JSON.
    Json::Value ports = parseJson(line.mid(int(sizeof kReady) - 1).toStdString());
    // If the JSON was malformed, ports is null, each lookup gives null and asInt gives 0. Such a
    // line is therefore refused by the control port check below.
    m_userPort = ports["user_port"].asInt();
    m_libraryPort = ports["library_port"].asInt();
    m_appPort = ports["app_port"].asInt();
    m_controlPort = ports["control_port"].asInt();
    if (m_controlPort == 0) return fail(QStringLiteral("websim reported no control port"));
    return true;
}

// Also runs from the destructor and from a failed start, so it can meet a process that never ran.
// The port members keep their last values.
void WebSimProcess::stop()
{
    m_process.stop(); // the double ends when its standard input closes
}

QString WebSimProcess::scheme() const
{
    return m_options.certFile.isEmpty() ? QStringLiteral("http") : QStringLiteral("https");
}

QString WebSimProcess::userServer() const
{
    return QStringLiteral("%1://%2:%3").arg(scheme(), m_options.host).arg(m_userPort);
}

QString WebSimProcess::libraryBase() const
{
    return QStringLiteral("%1://%2:%3/").arg(scheme(), m_options.host).arg(m_libraryPort);
}

QString WebSimProcess::appListUrl() const
{
    return QStringLiteral("%1://%2:%3/opencenter/app/accessGetListByPage")
        .arg(scheme(), m_options.host)
        .arg(m_appPort);
}

// Sends one request and blocks for at most 20 seconds. Null means a transport error, a status
// other than 200 or a reply that is not JSON; the caller cannot tell which.
Json::Value WebSimProcess::control(const char* method, const QString& path, const Json::Value* body) const
{
    CURL* curl = curl_easy_init();
    if (!curl) return Json::Value();
    // Always http, whatever scheme() says. The path is filled in last, so percent signs in it are
    // not taken for placeholders.
    std::string url =
        QStringLiteral("http://%1:%2%3").arg(m_options.host).arg(m_controlPort).arg(path).toStdString();
    // Has to live until the transfer is over, because CURLOPT_POSTFIELDS keeps the pointer and
    // does not copy the text.
    std::string sent = body ? Json::writeString(Json::StreamWriterBuilder(), *body) : std::string();
    std::string reply;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which would disturb a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Bypasses a proxy named in the environment, which could not reach this machine's loopback
    // address.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // Replaces only the verb in the request line; whether a body is sent depends on the POST
    // options below.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(sent.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, sent.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    CURLcode rc = curl_easy_perform(curl);
    // Stays 0 when no response arrived.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // libcurl uses the list during the transfer without copying it, so it is freed only now.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK || status != 200) return Json::Value();
    return parseJson(reply);
}

int WebSimProcess::addFault(const QString& path, const QString& mode, const Json::Value& more, int times)
{
    // Starts from a copy of more, or from an empty object when more is not one. The three named
    // arguments are written afterwards and win over members of the same name. With mode "status",
    // times 1 and more {"status": 503}, the rule holds status 503 beside its path, mode and times.
    Json::Value rule = more.isObject() ? more : Json::Value(Json::objectValue);
    rule["path"] = path.toStdString();
    rule["mode"] = mode.toStdString();
    rule["times"] = times;
    Json::Value reply = control("POST", QStringLiteral("/control/faults"), &rule);
    return reply.isObject() && reply["ok"].asBool() ? reply["id"].asInt() : -1;
}

// id is the number addFault returned.
bool WebSimProcess::releaseFault(int id)
{
    Json::Value which(Json::objectValue);
    which["id"] = id;
    const Json::Value reply = control("POST", QStringLiteral("/control/faults/release"), &which);
    return reply.isObject() && reply["ok"].asBool();
}

// Sends an empty object so that the POST has a JSON body. An object in the reply counts as
// success, without a look at its members.
bool WebSimProcess::clearFaults()
{
    Json::Value none(Json::objectValue);
    return control("POST", QStringLiteral("/control/faults/clear"), &none).isObject();
}

// An empty array means that nothing was recorded, null that the call failed.
Json::Value WebSimProcess::requests(int since) const
{
    Json::Value reply = control("GET", QStringLiteral("/control/requests?since=%1").arg(since), nullptr);
    return reply.isObject() ? reply["requests"] : Json::Value();
}

// Fetches the whole record and takes its last element. Null stands both for a failed call and for
// an empty record.
Json::Value WebSimProcess::lastRequest() const
{
    Json::Value all = requests();
    return all.isArray() && !all.empty() ? all[all.size() - 1] : Json::Value();
}

Json::Value WebSimProcess::catalogue() const
{
    return control("GET", QStringLiteral("/control/catalogue"), nullptr);
}

bool WebSimProcess::addUser(const QString& name, const QString& password)
{
    Json::Value user(Json::objectValue);
    user["userName"] = name.toStdString();
    user["password"] = password.toStdString();
    return control("POST", QStringLiteral("/control/users"), &user).isObject();
}

bool WebSimProcess::reset()
{
    Json::Value none(Json::objectValue);
    return control("POST", QStringLiteral("/control/reset"), &none).isObject();
}

} // namespace qor::testing
