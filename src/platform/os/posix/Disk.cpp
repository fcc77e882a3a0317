#include "platform/os/Os.h"

#include <cstdlib>
#include <sys/statvfs.h>
#include <utility>

namespace os {
namespace {

std::function<std::uint64_t(const std::string &)> &FreeBytesProvider()
{
    static std::function<std::uint64_t(const std::string &)> provider;
    return provider;
}

} // namespace

std::string TempFolder()
{
    const char *env = std::getenv("TMPDIR");
    std::string folder = (env != nullptr && *env != '\0') ? env : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::uint64_t TotalFreeBytes(const std::string &folder)
{
    if (const auto &provider = FreeBytesProvider())
        return provider(folder);
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0)
        return 0;
    // f_bfree counts the superuser's reserve too, like the volume's total free bytes on Windows.
    return static_cast<std::uint64_t>(info.f_bfree) * static_cast<std::uint64_t>(info.f_frsize);
}

void SetTotalFreeBytesForTests(std::function<std::uint64_t(const std::string &)> provider)
{
    FreeBytesProvider() = std::move(provider);
}

} // namespace os
