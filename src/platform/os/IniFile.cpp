/*
 * Reads INI text into a flat list of entries and answers questions about it. Parse goes line by
 * line, remembers the current section and stores it with each key, keeping repeats in file order.
 * Find and RepeatedKeys rely on that order and compare names through SameName. Quote writes the
 * escapes that QuotedValue undoes.
 */
#include "platform/os/IniFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace os::ini {
namespace {

// Counting '\r' as blank lets files with CRLF line ends read like the others; '\n' is not needed,
// as Parse splits on it.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds only A to Z, byte by byte and whatever the locale, so "Ñ" and "ñ" in UTF-8 stay different.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Expects v to start with its opening quote. When no closing quote is found, closed stays false
// and Parse reads the raw text again as an unquoted value.
std::string QuotedValue(std::string_view v, bool &closed)
{
    std::string out;
    closed = false;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '"') {
            closed = true;
            return out;
        }
        // Only these two pairs are escapes: a\"b gives a"b, while C:\dir keeps its backslash.
        if (c == '\\' && i + 1 < v.size() && (v[i + 1] == '"' || v[i + 1] == '\\')) {
            out += v[++i];
            continue;
        }
        out += c;
    }
    return out;
}

std::string UnquotedValue(std::string_view v)
{
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A mark inside a word belongs to the value: "a;b ; c" gives "a;b".
        if ((v[i] == ';' || v[i] == '#') && (i == 0 || IsBlank(v[i - 1]))) {
            v = v.substr(0, i);
            break;
        }
    }
    return std::string(Trim(v));
}

} // namespace

std::vector<Entry> Parse(std::string_view text)
{
    // A UTF-8 byte order mark would otherwise become part of the first line and spoil its section
    // or key name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<Entry> entries;
    std::string section;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // A last line without '\n' consumes all that is left, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // A header without ']' is skipped, and the keys after it still go to the previous
            // section.
            const std::size_t close = line.find(']');
            if (close != std::string_view::npos)
                section = std::string(Trim(line.substr(1, close - 1)));
            continue;
        }
        // The first '=' divides the line, so "k = a=b" has the value "a=b".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty())
            continue;
        const std::string_view raw = Trim(line.substr(eq + 1));
        std::string value;
        bool closed = false;
        if (!raw.empty() && raw.front() == '"')
            value = QuotedValue(raw, closed);
        if (!closed)
            value = UnquotedValue(raw);
        entries.push_back(Entry{section, std::string(key), std::move(value)});
    }
    return entries;
}

std::optional<std::string> Find(const std::vector<Entry> &entries, std::string_view section, std::string_view key)
{
    // Searched from the end, so that the last of several equal keys is found first.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        if (SameName(e->section, section) && SameName(e->key, key))
            return e->value;
    }
    return std::nullopt;
}

std::vector<Entry> RepeatedKeys(const std::vector<Entry> &entries)
{
    std::vector<Entry> repeated;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        const auto same = [&e](const Entry &o) { return SameName(o.section, e.section) && SameName(o.key, e.key); };
        if (std::any_of(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i), same))
            continue; // named at its first appearance already
        // Looking only ahead is enough, since the test above has ruled out an earlier twin. The
        // value is left empty because the result reports names.
        if (std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries.end(), same))
            repeated.push_back(Entry{e.section, e.key, {}});
    }
    return repeated;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    // Copying an empty file sets the fail state of content, not of in, so such a file gives an
    // empty text and not nullopt.
    content << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return content.str();
}

std::string Quote(std::string_view value)
{
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace os::ini
