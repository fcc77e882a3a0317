#pragma once
// The seven regional items with their Windows length limits, shared by the implementations of
// GetLocaleInfoA/SetLocaleInfoA.

#include <array>
#include <cstddef>
#include <string_view>

namespace os::locale_items {

struct ItemInfo {
    int code;
    const char *key;           // the name in a stored profile
    std::size_t maxCharacters; // the longest value accepted, as the Windows limits go
};

// In the order of the regional guard.
extern const std::array<ItemInfo, 7> kItems;

const ItemInfo *Find(int code);

// Within the item's length limit (in characters, not bytes) and free of control characters.
bool Acceptable(const ItemInfo &item, std::string_view utf8Value);

} // namespace os::locale_items
