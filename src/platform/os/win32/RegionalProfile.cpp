#include "platform/os/RegionalProfile.h"

#include "platform/os/LocaleItems.h"
#include "platform/os/win32/Text.h"

#include <climits>
#include <cstring>
#include <optional>
#include <vector>
#include <windows.h>

// The user's own locale items, through the W forms of the calls: values such as a currency
// symbol ("€") are UTF-8 here, which the ANSI code page of the A forms cannot always carry.
namespace os {
namespace {

std::optional<std::string> Read(int item)
{
    const LCTYPE type = static_cast<LCTYPE>(item);
    wchar_t small[64];
    int n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, small, 64);
    if (n > 0)
        return win32::Utf8(std::wstring_view(small, static_cast<std::size_t>(n - 1)));
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return std::nullopt;
    n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::vector<wchar_t> buffer(static_cast<std::size_t>(n));
    n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer.data(), n);
    if (n <= 0)
        return std::nullopt;
    return win32::Utf8(std::wstring_view(buffer.data(), static_cast<std::size_t>(n - 1)));
}

} // namespace

int GetLocaleInfoA(int locale, int item, char *buffer, int length)
{
    if (locale != kLocaleUserDefault || locale_items::Find(item) == nullptr || length < 0)
        return 0;
    const std::optional<std::string> value = Read(item);
    if (!value || value->size() >= static_cast<std::size_t>(INT_MAX))
        return 0;
    const int needed = static_cast<int>(value->size()) + 1;
    if (length == 0)
        return needed; // a size query, as the system's call answers it
    if (buffer == nullptr || needed > length)
        return 0; // and, unlike wine's, the buffer stays untouched
    std::memcpy(buffer, value->data(), value->size());
    buffer[value->size()] = '\0';
    return needed;
}

bool SetLocaleInfoA(int locale, int item, const char *value)
{
    const locale_items::ItemInfo *info = locale_items::Find(item);
    if (locale != kLocaleUserDefault || info == nullptr || value == nullptr || !locale_items::Acceptable(*info, value))
        return false;
    // An empty value is passed on as it is (the system's call takes it as empty too).
    const std::wstring wide = win32::Wide(value);
    return ::SetLocaleInfoW(LOCALE_USER_DEFAULT, static_cast<LCTYPE>(item), wide.c_str()) != 0;
}

std::string LocaleValue(int item)
{
    if (locale_items::Find(item) == nullptr)
        return {};
    return Read(item).value_or(std::string());
}

} // namespace os
