#include "platform/os/InstallationSettings.h"

#include "platform/os/FileVersion.h"
#include "platform/os/IniFile.h"

#include <fstream>
#include <mutex>

namespace os {
namespace {

// The last file read, parsed, with what identifies that version of it. Any change of content,
// permissions or name replaces the change time, so a file that still has the recorded identity
// still has the recorded content. A file changed within the last seconds is not trusted:
// file-system clocks are coarse (jiffies, or whole seconds on some), and a second change in the
// same tick would keep the recorded times.
struct Parsed {
    std::string path;
    std::filesystem::path file; // path's own object, so that an unchanged file costs no new one
    FileVersion version;
    std::vector<ini::Entry> entries;
};

constexpr int kSettleSeconds = 2;

std::mutex cacheMutex;
Parsed cache; // guarded by cacheMutex; an empty path means nothing is kept

std::filesystem::path FromUtf8(const std::string &s)
{
    return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

} // namespace

std::string Setting(const std::string &section, const std::string &key, const std::string &fallback)
{
    // The file counts as it is now (an administrator's edit counts at the next call); only an
    // unchanged plain file is answered from the last reading, for one look-up of its status.
    const std::string path = SettingsPath();
    std::optional<FileVersion> version;
    bool lookedAt = false;
    {
        const std::lock_guard<std::mutex> lock(cacheMutex);
        if (cache.path == path) {
            version = ReadFileVersion(cache.file);
            lookedAt = true;
            if (version && version->plainFile && cache.version == *version)
                return ini::Find(cache.entries, section, key).value_or(fallback);
        }
    }
    const std::filesystem::path file = FromUtf8(path);
    if (!lookedAt)
        version = ReadFileVersion(file);
    if (!version)
        return fallback;

    const std::optional<std::string> text = ini::ReadWholeFile(file);
    if (!text)
        return fallback;
    std::vector<ini::Entry> entries = ini::Parse(*text);
    std::string value = ini::Find(entries, section, key).value_or(fallback);
    // The status was taken before the reading: a change in between leaves a newer file than
    // the one recorded, which the next call reads again.
    if (version->plainFile && SettledFor(*version, kSettleSeconds)) {
        const std::lock_guard<std::mutex> lock(cacheMutex);
        cache = Parsed{path, file, *version, std::move(entries)};
    }
    return value;
}

bool SettingsUnreadable()
{
    const std::filesystem::path file = FromUtf8(SettingsPath());
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && !std::ifstream(file, std::ios::binary).is_open();
}

} // namespace os
