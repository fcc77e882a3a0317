/*
 * Maps item codes to rows of a fixed table and checks values against a row's limit. Find returns a
 * pointer into that table, which needs no freeing, or null for an unknown code.
 */
#include "platform/os/LocaleItems.h"

#include "platform/os/RegionalProfile.h"

namespace os::locale_items {

const std::array<ItemInfo, 7> kItems{{
    {kLocaleShortDate, "sShortDate", 79},
    {kLocaleCurrency, "sCurrency", 12},
    {kLocaleDateSeparator, "sDate", 3},
    {kLocaleDecimal, "sDecimal", 3},
    {kLocaleThousand, "sThousand", 3},
    {kLocaleMonThousand, "sMonThousandSep", 3},
    {kLocaleMonDecimal, "sMonDecimalSep", 3},
}};

const ItemInfo *Find(int code)
{
    for (const ItemInfo &item : kItems) {
        if (item.code == code)
            return &item;
    }
    return nullptr;
}

namespace {

std::size_t Characters(std::string_view utf8)
{
    std::size_t n = 0;
    for (const char c : utf8) {
        // Skips UTF-8 continuation bytes (10xxxxxx): the euro sign, E2 82 AC, counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

} // namespace

bool Acceptable(const ItemInfo &item, std::string_view utf8Value)
{
    if (Characters(utf8Value) > item.maxCharacters)
        return false;
    for (const char c : utf8Value) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be
        // refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false; // control characters (line breaks above all) have no place in a format
    }
    return true;
}

} // namespace os::locale_items
