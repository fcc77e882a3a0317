#pragma once
// What tells one version of a file from the next without reading it: identity, size and the
// times of the last change of content and of status.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace os {

struct FileVersion {
    bool plainFile = false;
    std::uint64_t volume = 0;
    std::uint64_t fileId = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // in the platform's own units and epoch; only compared
    std::int64_t changed = 0;
    bool operator==(const FileVersion &) const = default;
};

// nullopt when the entry cannot be looked at.
std::optional<FileVersion> ReadFileVersion(const std::filesystem::path &p);

// True when the version's last change is more than the given whole seconds old by the system clock.
bool SettledFor(const FileVersion &version, int seconds);

} // namespace os
