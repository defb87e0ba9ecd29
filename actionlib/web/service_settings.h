// Where the web services are and the keys that sign their requests: settings of
// "Robot/Config.ini" under the program folder, read at each call. The keys are secrets: they
// are mixed into request digests only, and are never logged, shown or sent.
//   [ActionLibrary] Scheme=<"http" (the default) or "https">
//                   Host=<host of the library service (ports 8080 and 8081)>
//                   SignKey=<16 ASCII characters>
//   [UserService]   SignKey=<16 ASCII characters>
//   [Web]           CaFile=<the authority file (PEM) that https addresses of the services must
//                   chain to; relative to the folder of Config.ini; empty: the system's>
// (The user service's address is "Server" of section "Config".)
#pragma once

#include <QByteArray>
#include <QString>

// Empty when the setting is missing.
QString LibraryServiceHost();
// "http" when the setting is missing or empty, otherwise the setting in lower case (a scheme
// that the request does not know makes every request fail, never a silent fall-back to http).
QString LibraryServiceScheme();
QByteArray LibrarySignKey();
QByteArray UserSignKey();
// An absolute path, or empty for the system's authorities.
QString WebCaFile();
