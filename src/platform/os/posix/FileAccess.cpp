/*
 * Translates a file's mode bits, those of the target for a link, into a FileAccess.
 */
#include "platform/os/FileAccess.h"

#include <cstdio>
#include <system_error>

namespace os {

std::optional<FileAccess> AccessOf(const std::filesystem::path &p)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (ec || !fs::exists(st))
        return std::nullopt;
    const fs::perms perm = st.permissions();
    const auto has = [perm](fs::perms bit) { return (perm & bit) != fs::perms::none; };
    FileAccess access;
    char octal[8];
    // The mask drops the set-id and sticky bits, so at most three digits are written: 04750 gives
    // "modo 750".
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(perm) & 0777u);
    access.description = std::string("modo ") + octal;
    access.everyoneReads = has(fs::perms::others_read);
    access.everyoneWrites = has(fs::perms::others_write);
    // This one is the group's write bit; the bit for others went to everyoneWrites.
    access.othersWrite = has(fs::perms::group_write);
    return access;
}

} // namespace os
