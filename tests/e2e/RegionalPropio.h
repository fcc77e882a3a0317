#pragma once

#include "platform/os/RegionalProfile.h"

#include <array>

namespace e2e {

// The user's own regional values before the launcher runs: all unlike the program's, one a
// blank thousands separator, which must come back as one blank.
struct ItemRegional {
    int item;
    const char *propio;
    const char *delPrograma;
};
inline constexpr std::array<ItemRegional, 7> kRegional{{
    {os::kLocaleShortDate, "yyyy-MM-dd", "dd/MM/yyyy"},
    {os::kLocaleCurrency, "EUR", "$"},
    {os::kLocaleDateSeparator, "-", "/"},
    {os::kLocaleDecimal, ",", "."},
    {os::kLocaleThousand, " ", ","},
    {os::kLocaleMonThousand, ".", ","},
    {os::kLocaleMonDecimal, ",", "."},
}};

} // namespace e2e
