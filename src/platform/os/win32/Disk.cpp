/*
 * Finds the temporary folder, ending in a separator, and the free bytes of the volume that holds a
 * folder.
 */
#include "platform/os/FreeBytes.h"
#include "platform/os/Os.h"

#include "platform/os/win32/Text.h"

#include <windows.h>

namespace os {

std::string TempFolder()
{
    // The length first: TMP and TEMP may name a folder longer than MAX_PATH.
    std::wstring buffer(GetTempPathW(0, nullptr), L'\0');
    const DWORD n = buffer.empty() ? 0 : GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    // The first call's size counts the NUL, the second's length does not; a variable that grew in
    // between gives n beyond the buffer, hence C:\.
    std::string folder = (n > 0 && n < buffer.size()) ? win32::Utf8(std::wstring_view(buffer.data(), n)) : "C:\\";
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
