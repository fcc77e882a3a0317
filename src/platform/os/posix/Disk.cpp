#include "platform/os/FreeBytes.h"
#include "platform/os/Os.h"

#include <cstdlib>
#include <sys/statvfs.h>

namespace os {

std::string TempFolder()
{
    const char *env = std::getenv("TMPDIR");
    std::string folder = (env != nullptr && *env != '\0') ? env : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::uint64_t native::TotalFreeBytes(const std::string &folder)
{
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0)
        return 0;
    // f_bfree counts the superuser's reserve too, like the volume's total free bytes on Windows.
    return static_cast<std::uint64_t>(info.f_bfree) * static_cast<std::uint64_t>(info.f_frsize);
}

} // namespace os
