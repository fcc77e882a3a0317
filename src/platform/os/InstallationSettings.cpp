#include "platform/os/InstallationSettings.h"

#include "platform/os/IniFile.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <sys/stat.h>

namespace os {
namespace {

// The last file read, parsed, with what identifies that version of it. Any change of content,
// permissions or name replaces the change time, so a file that still has the recorded identity
// still has the recorded content. A file changed within the last seconds is not trusted:
// file-system clocks are coarse (jiffies, or whole seconds on some), and a second change in the
// same tick would keep the recorded times.
struct Parsed {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    std::vector<ini::Entry> entries;
};

constexpr time_t kSettleSeconds = 2;

bool SameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameVersion(const Parsed &p, const std::string &path, const struct stat &info)
{
    return p.path == path && p.device == info.st_dev && p.inode == info.st_ino && p.size == info.st_size &&
           SameTime(p.modified, info.st_mtim) && SameTime(p.changed, info.st_ctim);
}

bool Settled(const struct stat &info)
{
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    const time_t last = std::max(info.st_mtim.tv_sec, info.st_ctim.tv_sec);
    return now.tv_sec - last > kSettleSeconds;
}

std::mutex cacheMutex;
Parsed cache; // guarded by cacheMutex; an empty path means nothing is kept

} // namespace

std::string SettingsPath()
{
    const char *env = std::getenv("VELTO_CONFIG");
    if (env != nullptr && *env != '\0')
        return env;
    return "/etc/velto/velto.ini";
}

std::string Setting(const std::string &section, const std::string &key, const std::string &fallback)
{
    // The file counts as it is now (an administrator's edit counts at the next call); only an
    // unchanged plain file is answered from the last reading, for one look-up of its status.
    const std::string path = SettingsPath();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return fallback;
    if (S_ISREG(info.st_mode)) {
        const std::lock_guard<std::mutex> lock(cacheMutex);
        if (SameVersion(cache, path, info))
            return ini::Find(cache.entries, section, key).value_or(fallback);
    }

    const std::optional<std::string> text = ini::ReadWholeFile(path);
    if (!text)
        return fallback;
    std::vector<ini::Entry> entries = ini::Parse(*text);
    std::string value = ini::Find(entries, section, key).value_or(fallback);
    // The status was taken before the reading: a change in between leaves a newer file than
    // the one recorded, which the next call reads again.
    if (S_ISREG(info.st_mode) && Settled(info)) {
        const std::lock_guard<std::mutex> lock(cacheMutex);
        cache = Parsed{path, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim, std::move(entries)};
    }
    return value;
}

} // namespace os
