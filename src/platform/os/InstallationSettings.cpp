#include "platform/os/InstallationSettings.h"

#include "platform/os/IniFile.h"

#include <cstdlib>

namespace os {

std::string SettingsPath()
{
    const char *env = std::getenv("VELTO_CONFIG");
    if (env != nullptr && *env != '\0')
        return env;
    return "/etc/velto/velto.ini";
}

std::string Setting(const std::string &section, const std::string &key, const std::string &fallback)
{
    // Read on every call: the file is tiny and an administrator's edit counts at the next login.
    const std::optional<std::string> text = ini::ReadWholeFile(SettingsPath());
    if (!text)
        return fallback;
    return ini::Find(ini::Parse(*text), section, key).value_or(fallback);
}

} // namespace os
