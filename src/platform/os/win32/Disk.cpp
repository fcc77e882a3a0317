/*
 * Finds the temporary folder, with a closing separator, and the free bytes of a folder's volume,
 * through wide Win32 calls.
 */
#include "platform/os/FreeBytes.h"
#include "platform/os/Os.h"

#include "platform/os/win32/Text.h"

#include <windows.h>

namespace os {

std::string TempFolder()
{
    wchar_t buffer[MAX_PATH + 2] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    // A result above the buffer size is the length needed, with no path written.
    std::string folder = (n > 0 && n <= MAX_PATH + 1) ? win32::Utf8(std::wstring_view(buffer, n)) : "C:\\";
    if (folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

std::uint64_t native::TotalFreeBytes(const std::string &folder)
{
    ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!GetDiskFreeSpaceExW(win32::Wide(folder).c_str(), &available, &total, &totalFree))
        return 0;
    return totalFree.QuadPart;
}

} // namespace os
