#pragma once
// The C library describes the locale's short date as a strftime format ("%d/%m/%Y"); the
// program's regional items use the Windows picture form ("dd/MM/yyyy").

#include <string>
#include <string_view>

namespace os::posix {

// The picture form of a strftime date format. Conversions without a date picture (times, week
// numbers, an era's name) are dropped; the century followed by the year in the century and the
// year of the era are the whole year ("yyyy"); literal ASCII letters are put in single quotes;
// line breaks, tabs and other control characters become blanks, as the profile refuses them.
std::string WindowsDatePattern(std::string_view strftimeFormat);

// The text between the first two date fields of the format ("/" for "%d/%m/%Y"), read as the
// picture reads it; "/" when there is none.
std::string DateSeparator(std::string_view strftimeFormat);

} // namespace os::posix
