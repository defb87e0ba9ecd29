// The connect token of the robot login: the handshake word encrypted with the robot's RSA public
// key (PKCS #1 v1.5), base64 without line breaks. The padding is random, so every token differs.
//
// Rules:
// - The word and the key are settings of the program folder: "[RobotLogin] HandshakeWord" of
//   "Robot/Config.ini" and the PEM file that "PublicKeyFile" names beside it. Neither is ever
//   logged or shown; callers keep them no longer than one login.
// - A key that cannot be read, a failed encryption or an encoding over 1023 characters gives the
//   empty token (the robot then refuses the login). Only a failed BIO creation is reported, on
//   standard error, without any of the secret values.
// - Stateless: may run on any thread.
#pragma once

#include <QByteArray>

#include <string>

namespace robotsession
{

struct RobotLoginSettings {
    QByteArray handshakeWord; // ASCII, 8 characters for the robots we know
    QByteArray publicKeyPem;  // SubjectPublicKeyInfo ("BEGIN PUBLIC KEY")
};

// Reads both settings from the program folder; a missing entry or file leaves its field empty.
RobotLoginSettings loadRobotLoginSettings();

// The base64 token (172 characters for a 1024-bit key), or "" on any failure.
std::string buildConnectToken(const QByteArray& handshakeWord, const QByteArray& publicKeyPem);

} // namespace robotsession
