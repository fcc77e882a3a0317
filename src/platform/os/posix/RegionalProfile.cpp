#include "platform/os/RegionalProfile.h"

#include "platform/os/IniFile.h"
#include "platform/os/LocaleItems.h"
#include "platform/os/posix/Account.h"
#include "platform/os/posix/DatePattern.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <unistd.h>

namespace os {
namespace {

constexpr const char *kSection = "regional";

using locale_items::ItemInfo;
using locale_items::kItems;

std::filesystem::path ProfilePath()
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path folder;
    if (config != nullptr && config[0] == '/')
        folder = config;
    else
        folder = std::filesystem::path(posix::HomeFolder()) / ".config";
    return folder / "velto" / "regional.ini";
}

std::vector<ini::Entry> StoredEntries()
{
    const std::optional<std::string> text = ini::ReadWholeFile(ProfilePath());
    return text ? ini::Parse(*text) : std::vector<ini::Entry>{};
}

// The environment's locale, read into a locale object of our own: the process's locale and
// the thread's stay as they are.
std::array<std::string, kItems.size()> ReadSystemValues()
{
    locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    for (const int mask : {LC_TIME_MASK, LC_NUMERIC_MASK, LC_MONETARY_MASK}) {
        // A category the environment names wrongly keeps the C values; the others still count.
        if (locale_t wider = newlocale(mask, "", loc))
            loc = wider;
    }
    std::array<std::string, kItems.size()> values;
    if (loc == static_cast<locale_t>(nullptr))
        return values;

    const std::string dateFormat = nl_langinfo_l(D_FMT, loc);
    const std::string decimal = nl_langinfo_l(RADIXCHAR, loc);
    const std::string thousands = nl_langinfo_l(THOUSEP, loc);
    const locale_t previous = uselocale(loc);
    const lconv *conv = localeconv();
    const std::string currency = conv->currency_symbol;
    const std::string monDecimal = conv->mon_decimal_point;
    const std::string monThousands = conv->mon_thousands_sep;
    uselocale(previous);
    freelocale(loc);

    for (std::size_t i = 0; i < kItems.size(); ++i) {
        switch (kItems[i].code) {
        case kLocaleShortDate:
            values[i] = posix::WindowsDatePattern(dateFormat);
            break;
        case kLocaleCurrency:
            values[i] = currency;
            break;
        case kLocaleDateSeparator:
            values[i] = posix::DateSeparator(dateFormat);
            break;
        case kLocaleDecimal:
            values[i] = decimal;
            break;
        case kLocaleThousand:
            values[i] = thousands;
            break;
        case kLocaleMonThousand:
            values[i] = monThousands;
            break;
        case kLocaleMonDecimal:
            values[i] = monDecimal;
            break;
        }
    }
    return values;
}

std::string SystemValue(const ItemInfo &item)
{
    static const std::array<std::string, kItems.size()> values = ReadSystemValues();
    return values[static_cast<std::size_t>(&item - kItems.data())];
}

std::string CurrentValue(const ItemInfo &item)
{
    // Read on every call: another program of the user may have changed the profile.
    if (std::optional<std::string> stored = ini::Find(StoredEntries(), kSection, item.key))
        return *stored;
    return SystemValue(item);
}

bool WriteAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces the file as a whole: a crash of the program leaves either the old profile or the
// new one, as the rename is atomic. There is no fsync (1 ms or more each, seven writes at every
// start and exit): the system's crash is covered on ext4, which writes a file renamed over
// another out before the rename, and elsewhere costs at worst an empty profile, read as the
// system's values, which the next start writes again.
bool WriteProfile(const std::filesystem::path &path, const std::string &text)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string temp = path.string() + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text);
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

} // namespace

int GetLocaleInfoA(int locale, int item, char *buffer, int length)
{
    const ItemInfo *info = locale_items::Find(item);
    if (locale != kLocaleUserDefault || info == nullptr || length < 0)
        return 0;
    const std::string value = CurrentValue(*info);
    if (value.size() >= static_cast<std::size_t>(INT_MAX))
        return 0;
    const int needed = static_cast<int>(value.size()) + 1;
    if (length == 0)
        return needed; // a size query, as on Windows
    if (buffer == nullptr || needed > length)
        return 0;
    std::memcpy(buffer, value.data(), value.size());
    buffer[value.size()] = '\0';
    return needed;
}

bool SetLocaleInfoA(int locale, int item, const char *value)
{
    const ItemInfo *info = locale_items::Find(item);
    if (locale != kLocaleUserDefault || info == nullptr || value == nullptr || !locale_items::Acceptable(*info, value))
        return false;

    // Keep the other items as they are stored; an item never stored stays unstored.
    const std::vector<ini::Entry> entries = StoredEntries();
    // Already stored as asked: the profile is left as it is (the guard sets all seven items at
    // every start and exit, mostly to the values they hold).
    if (ini::Find(entries, kSection, info->key) == std::optional<std::string>(value))
        return true;
    std::string text = "; The user's regional items for the velto programs.\n[regional]\n";
    for (const ItemInfo &other : kItems) {
        std::optional<std::string> stored =
            other.code == info->code ? std::optional<std::string>(value) : ini::Find(entries, kSection, other.key);
        if (stored)
            text += std::string(other.key) + " = " + ini::Quote(*stored) + "\n";
    }
    return WriteProfile(ProfilePath(), text);
}

std::string LocaleValue(int item)
{
    const ItemInfo *info = locale_items::Find(item);
    return info != nullptr ? CurrentValue(*info) : std::string();
}

} // namespace os
