#pragma once
// A small INI reader shared by the installation settings and the regional profile.
//
// Lines are "[section]", "key = value", or comments starting with ';' or '#'. Whitespace around
// names and values is trimmed. An unquoted value ends at a ';' or '#' that starts it or follows
// whitespace, so "prefix = V   ; comment" reads "V". A value in double quotes is taken as written
// (blanks, ';' and '#' included); inside the quotes \" and \\ stand for a quote and a backslash,
// any other backslash is kept, and what follows the closing quote is ignored. Section and key
// names compare without regard to ASCII case; when a key repeats, the last one counts, so that an
// override appended at the end of the file takes effect.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os::ini {

struct Entry {
    std::string section; // empty for keys before the first section
    std::string key;
    std::string value;
};

std::vector<Entry> Parse(std::string_view text);
std::optional<std::string> Find(const std::vector<Entry> &entries, std::string_view section, std::string_view key);
// The keys given more than once in their section (each named once, as first written, with its
// section), in the order of their first appearance.
std::vector<Entry> RepeatedKeys(const std::vector<Entry> &entries);

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path &path);

// The value in the quoted form that Parse reads back unchanged.
std::string Quote(std::string_view value);

} // namespace os::ini
