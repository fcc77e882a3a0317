#pragma once
// The user's regional profile: seven locale items, kept as a per-user setting that outlives
// the process ($XDG_CONFIG_HOME, default ~/.config, then velto/regional.ini; replaced as a whole
// on each write, so a crash never leaves it half written). An item without a stored value reads
// as the environment's C library locale (LC_TIME, LC_NUMERIC, LC_MONETARY), the short date in
// Windows picture form ("dd/MM/yyyy"); the process's own locale is not touched. Every read sees
// the file as it is now, so a change made by another program of the user counts at once.
// On Windows the items are the user's own locale items (GetLocaleInfoW/SetLocaleInfoW, values
// converted to and from UTF-8), which every program of the user sees.

#include <string>

namespace os {

// Locale item codes, as the Windows API numbers them.
enum LocaleItem : int {
    kLocaleShortDate = 0x1F,
    kLocaleCurrency = 0x14,
    kLocaleDateSeparator = 0x1D,
    kLocaleDecimal = 0x0E,
    kLocaleThousand = 0x0F,
    kLocaleMonThousand = 0x17,
    kLocaleMonDecimal = 0x16,
};
constexpr int kLocaleUserDefault = 0x0400;

// Copies the value (UTF-8) and its terminating NUL into buffer; returns the characters written,
// NUL included, or 0 (buffer untouched) when the locale is not kLocaleUserDefault, the item is
// unknown or the value does not fit (value length + 1 > length). A length of 0 asks for the size
// needed, NUL included.
int GetLocaleInfoA(int locale, int item, char *buffer, int length);
// Stores the value; false when the locale or item is unknown, the profile cannot be written, or
// the value is refused: longer than Windows allows (short date 79 characters, currency symbol 12,
// the separators 3) or holding a control character (a line break, say). An empty value is stored
// as empty; it does not bring back the system's value.
bool SetLocaleInfoA(int locale, int item, const char *value);

// The current value of an item (for the program's own formatting).
std::string LocaleValue(int item);

} // namespace os
