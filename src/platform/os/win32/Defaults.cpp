#include "platform/os/InstallationSettings.h"

#include "platform/os/win32/Text.h"

#include <cstdlib>
#include <shlobj.h>
#include <windows.h>

namespace os {

std::string SettingsPath()
{
    if (const wchar_t *env = _wgetenv(L"VELTO_CONFIG"); env != nullptr && *env != L'\0')
        return win32::Utf8(env);
    // The common application data folder: readable by every user, written by administrators.
    std::string folder = "C:\\ProgramData";
    PWSTR known = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &known)) && known != nullptr)
        folder = win32::Utf8(known);
    CoTaskMemFree(known);
    return folder + "\\Velto\\velto.ini";
}

std::string LocalCopyFolder()
{
    return "C:\\VeltoLocal";
}

} // namespace os
