#pragma once
// The user's regional profile: seven locale items, kept as a per-user setting that outlives
// the process (a file under the user's XDG config folder). An item without a stored value
// reads as the system locale's.

#include <string>

namespace os {

// Locale item codes, as the Windows API numbers them.
enum LocaleItem : int {
    LOCALE_SSHORTDATE = 0x1F,
    LOCALE_SCURRENCY = 0x14,
    LOCALE_SDATE = 0x1D,
    LOCALE_SDECIMAL = 0x0E,
    LOCALE_STHOUSAND = 0x0F,
    LOCALE_SMONTHOUSANDSEP = 0x17,
    LOCALE_SMONDECIMALSEP = 0x16,
};
constexpr int LOCALE_USER_DEFAULT = 0x0400;

// Copies the value and its terminating NUL into buffer; returns the characters written, NUL
// included, or 0 (buffer untouched) when the item is unknown or the value does not fit.
int GetLocaleInfoA(int locale, int item, char *buffer, int length);
// Stores the value; false when the item is unknown or the value is refused.
bool SetLocaleInfoA(int locale, int item, const char *value);

// The current value of an item (for the program's own formatting).
std::string LocaleValue(int item);

} // namespace os
