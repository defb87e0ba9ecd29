// Test support: runs the web-service double (websim.py) as a child process on a loopback
// address and talks to its control interface. Use from the test's main thread.
#pragma once

#include "tools/peerprocess/peer_process.h"

#include <QString>
#include <QStringList>

#include <json/value.h>

namespace qor::testing
{

struct WebSimOptions {
    // A test that needs the fixed ports takes a loopback address of its own (127.0.0.N).
    QString host = QStringLiteral("127.0.0.1");
    int userPort = 0;    // 0: any free port
    int libraryPort = 0; // the library service proper uses 8080
    int appPort = 0;     // ... and 8081
    // The signing keys are read from this file (default: the program folder's Robot/Config.ini).
    QString configIni;
    // A certificate and its key (PEM): the service listeners speak https (the control
    // interface stays plain http). Empty: plain http.
    QString certFile;
    QString keyFile;
    QStringList extraArgs; // more command-line options of websim.py
};

class WebSimProcess
{
public:
    explicit WebSimProcess(WebSimOptions options = {});
    ~WebSimProcess();
    WebSimProcess(const WebSimProcess&) = delete;
    WebSimProcess& operator=(const WebSimProcess&) = delete;

    // Starts the double and waits until it listens; false (with a reason) when it does not.
    bool start(QString* error = nullptr);
    void stop();

    QString host() const { return m_options.host; }
    int userPort() const { return m_userPort; }
    int libraryPort() const { return m_libraryPort; }
    int appPort() const { return m_appPort; }
    // "http" or "https" (with a certificate).
    QString scheme() const;
    // "http://host:port": what the "Server" setting holds for the user service.
    QString userServer() const;
    // "http://host:port/": the base address of the library's action paths.
    QString libraryBase() const;
    // The full address of the app list.
    QString appListUrl() const;

    // Adds a misbehaviour rule for path ("*" for all) with the given mode ("status", "empty",
    // "badjson", "json", "close", "drop", "slow", "hold", "nolength", "chunked", "evilzip",
    // "shortzip", "textstatus"); more holds the mode's members ("status", "delay", "bytes",
    // "body", "where", "service", "limit", "form").
    // Id or -1.
    int addFault(const QString& path, const QString& mode, const Json::Value& more = Json::Value(),
                 int times = 1);
    // Lets the replies held by the "hold" rule with this id go.
    bool releaseFault(int id);
    bool clearFaults();
    // The recorded requests after sequence number since (an array; null on failure).
    Json::Value requests(int since = 0) const;
    Json::Value lastRequest() const;
    Json::Value catalogue() const;
    bool addUser(const QString& name, const QString& password);
    bool reset();

private:
    Json::Value control(const char* method, const QString& path, const Json::Value* body) const;

    WebSimOptions m_options;
    PeerProcess m_process;
    int m_userPort = 0;
    int m_libraryPort = 0;
    int m_appPort = 0;
    int m_controlPort = 0;
};

} // namespace qor::testing
