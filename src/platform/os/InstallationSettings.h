#pragma once
// The installation settings: one INI file whose path is $VELTO_CONFIG, or by default
// /etc/velto/velto.ini (Windows: the common application data folder's Velto\velto.ini, as a rule
// C:\ProgramData\Velto\velto.ini). Secrets read from it are never printed, logged or shown.

#include <string>

namespace os {

// The value of key in [section], or fallback when the file, the section or the key is missing.
// Each call sees the file as it is now (an unchanged file is not parsed again); its syntax is that of IniFile.h (names without regard to case,
// ';' and '#' comments, a value in double quotes taken as written). A key present with an empty
// value reads as empty, not as the fallback.
std::string Setting(const std::string &section, const std::string &key, const std::string &fallback);
// The path in force (UTF-8; for messages and documentation).
std::string SettingsPath();
// True when the file in force is there but this account may not read it (its settings then read
// as their fallbacks, the secrets as empty).
bool SettingsUnreadable();

// The folder of the modules' local copies, Windows style: "C:\VeltoLocal" on Windows; elsewhere
// the setting local_folder of [launch], by default /var/lib/velto/VeltoLocal.
std::string LocalCopyFolder();

} // namespace os
