/*
 * Locates the settings file and the local copy folder, with fixed fallback paths.
 */
#include "platform/os/InstallationSettings.h"

#include <cstdlib>

namespace os {

std::string SettingsPath()
{
    const char *env = std::getenv("VELTO_CONFIG");
    // A variable set but empty counts as unset.
    if (env != nullptr && *env != '\0')
        return env;
    return "/etc/velto/velto.ini";
}

std::string LocalCopyFolder()
{
    return Setting("launch", "local_folder", "/var/lib/velto/VeltoLocal");
}

} // namespace os
