// The XMPP session's settings, section [Xmpp] of "Robot/Config.ini": values shared with the
// XMPP server and the robot software, never built into the code.
//
//   Host         the XMPP server: the domain of the user's JID and the host connected to
//   Port         its client port (5222 when absent)
//   RobotDomain  the robots' service domain: robots are <id>@RobotDomain/Smack
//   CaFile       the authority certificate(s) the server's certificate must chain to (PEM;
//                a relative path is taken beside Config.ini)
//   StanzaId     the fixed id of control and command stanzas
//   ControlWord  the seven-character word of the remote-control request
//
// Rules: read afresh by each Connect; never logged or shown.
#pragma once

#include <QString>

#include <string>

struct XmppSettings {
    std::string host;
    int port = 5222;
    std::string robotDomain;
    QString caFile;
    std::string stanzaId;
    QString controlWord;
};

XmppSettings loadXmppSettings();
