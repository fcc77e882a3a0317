/*
 * Reads a file's identity, size and times through one open handle, so the fields describe the same
 * file even if its path is renamed meanwhile. SettledFor sets the later of those times against the
 * system clock.
 */
#include "platform/os/FileVersion.h"

#include <algorithm>
#include <windows.h>

namespace os {
namespace {

std::int64_t Ticks(const LARGE_INTEGER &t)
{
    return t.QuadPart;
}

} // namespace

std::optional<FileVersion> ReadFileVersion(const std::filesystem::path &p)
{
    // Attribute access with full sharing keeps out of the way of writers and renames; backup
    // semantics opens folders too.
    HANDLE h = CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    const bool ok = GetFileInformationByHandle(h, &info) &&
                    GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic);
    CloseHandle(h);
    if (!ok)
        return std::nullopt;
    FileVersion v;
    v.plainFile = (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    v.volume = info.dwVolumeSerialNumber;
    v.fileId = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    v.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    v.modified = Ticks(basic.LastWriteTime);
    v.changed = Ticks(basic.ChangeTime); // attributes and names too, as a status change time
    return v;
}

bool SettledFor(const FileVersion &version, int seconds)
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const std::int64_t nowTicks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    const std::int64_t last = std::max(version.modified, version.changed) / kTicksPerSecond;
    // Both sides are cut to whole seconds, so the strict test holds only when more than that time
    // has passed: from 10.9 to 12.95 counts 2, not settled for 2.
    return nowTicks / kTicksPerSecond - last > seconds;
}

} // namespace os
