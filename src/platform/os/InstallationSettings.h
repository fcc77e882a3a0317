#pragma once
// The installation settings: one INI file whose path is $VELTO_CONFIG, or /etc/velto/velto.ini.
// Secrets read from it are never printed, logged or shown.

#include <string>

namespace os {

// The value of key in [section], or fallback when the file, the section or the key is missing.
// Each call sees the file as it is now (an unchanged file is not parsed again); its syntax is that of IniFile.h (names without regard to case,
// ';' and '#' comments, a value in double quotes taken as written). A key present with an empty
// value reads as empty, not as the fallback.
std::string Setting(const std::string &section, const std::string &key, const std::string &fallback);
// The path in force (for messages and documentation).
std::string SettingsPath();

} // namespace os
