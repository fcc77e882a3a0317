/*
 * Answers free-space queries from a replaceable provider while one is set, and from the native
 * call otherwise.
 */
#include "platform/os/FreeBytes.h"

#include "platform/os/Os.h"

#include <utility>

namespace os {
namespace {

std::function<std::uint64_t(const std::string &)> &FreeBytesProvider()
{
    // Built at the first call, so it exists even when asked for during static initialisation.
    static std::function<std::uint64_t(const std::string &)> provider;
    return provider;
}

} // namespace

std::uint64_t TotalFreeBytes(const std::string &folder)
{
    if (const auto &provider = FreeBytesProvider())
        return provider(folder);
    return native::TotalFreeBytes(folder);
}

void SetTotalFreeBytesForTests(std::function<std::uint64_t(const std::string &)> provider)
{
    FreeBytesProvider() = std::move(provider);
}

} // namespace os
