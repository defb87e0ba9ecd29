// The address of the user web service: the "Server" setting of section "Config", or the
// built-in default, as the main frame hands it to the login component.
#pragma once

#include <QString>

namespace qor
{

// The longest "Server" value kept; a longer one is cut to this many characters.
inline constexpr int kServerSettingMaxChars = 1023;

// The built-in address of the service host: plain HTTP on port 8080 of the library service's
// host ("Host" of section "ActionLibrary"; "localhost" when that is missing), since by default
// both web services are one host.
QString DefaultServiceAddress(const QString& configPath);

// "Server" of section "Config" in configPath (the default address when the key is missing),
// cut to kServerSettingMaxChars, with one trailing "/" removed. Empty when the value is empty
// ("Server=" with nothing after it, or a lone "/"): the main frame then refuses to be created.
QString ReadServerSetting(const QString& configPath);

} // namespace qor
