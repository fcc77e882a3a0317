/*
 * Takes a snapshot of a file's identity, size and times from one stat call, and judges from it
 * whether the file has rested long enough.
 */
#include "platform/os/FileVersion.h"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

namespace os {
namespace {

constexpr std::int64_t kNano = 1'000'000'000;

std::int64_t Nanoseconds(const timespec &t)
{
    return static_cast<std::int64_t>(t.tv_sec) * kNano + t.tv_nsec;
}

} // namespace

std::optional<FileVersion> ReadFileVersion(const std::filesystem::path &p)
{
    // stat follows symbolic links, so the version is the target's.
    struct stat info {};
    if (stat(p.c_str(), &info) != 0)
        return std::nullopt;
    FileVersion v;
    v.plainFile = S_ISREG(info.st_mode);
    v.volume = static_cast<std::uint64_t>(info.st_dev);
    v.fileId = static_cast<std::uint64_t>(info.st_ino);
    v.size = static_cast<std::uint64_t>(info.st_size);
    v.modified = Nanoseconds(info.st_mtim);
    v.changed = Nanoseconds(info.st_ctim);
    return v;
}

bool SettledFor(const FileVersion &version, int seconds)
{
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    // The later time counts, cut to whole seconds: changed at 10.9 and asked at 13.0 gives 3,
    // which passes for 2 seconds but not for 3.
    const std::int64_t last = std::max(version.modified, version.changed) / kNano;
    return static_cast<std::int64_t>(now.tv_sec) - last > seconds;
}

} // namespace os
