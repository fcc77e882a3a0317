#include "platform/os/Os.h"

#include "platform/os/win32/Text.h"

#include <vector>
#include <windows.h>
#include <shlobj.h>

namespace os {

std::filesystem::path NativePath(const std::string &windowsPath)
{
    // From UTF-8 explicitly: a path made from a plain std::string would take the ANSI code page.
    std::wstring w = win32::Wide(windowsPath);
    for (wchar_t &c : w) {
        if (c == L'/')
            c = L'\\';
    }
    return std::filesystem::path(w);
}

std::filesystem::path UserStateFolder()
{
    // Roaming, as the user's regional items are: a copy of them must travel with them.
    PWSTR known = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known)) && known != nullptr)
        folder = std::filesystem::path(std::wstring(known)) / L"Velto";
    CoTaskMemFree(known);
    if (folder.empty()) {
        // No profile folder known: the temporary folder rather than the current one.
        folder = NativePath(TempFolder()) / L"Velto";
    }
    return folder;
}

std::filesystem::path ExecutableFolder()
{
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return std::filesystem::path(std::wstring(buffer.data(), n)).parent_path();
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2); // cut short: try again with room to spare
    }
}

} // namespace os
