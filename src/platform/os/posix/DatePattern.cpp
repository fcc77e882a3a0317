#include "platform/os/posix/DatePattern.h"

namespace os::posix {
namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One conversion, read from format at i (just after '%'); i moves past it.
struct Conversion {
    char letter = 0;
    bool unpadded = false;
};

Conversion ReadConversion(std::string_view format, std::size_t &i)
{
    Conversion c;
    while (i < format.size() && (format[i] == '-' || format[i] == '_' || format[i] == '0' || format[i] == '^' ||
                                 format[i] == '#')) {
        if (format[i] == '-' || format[i] == '_')
            c.unpadded = true;
        ++i;
    }
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        ++i;
    if (i < format.size() && (format[i] == 'E' || format[i] == 'O'))
        ++i;
    if (i < format.size())
        c.letter = format[i++];
    return c;
}

// Expands the composite conversions, so that the rest only meets single fields.
std::string Expand(std::string_view format)
{
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        const std::size_t start = i++;
        const Conversion c = ReadConversion(format, i);
        if (c.letter == 'D')
            out += "%m/%d/%y";
        else if (c.letter == 'F')
            out += "%Y-%m-%d";
        else
            out += format.substr(start, i - start);
    }
    return out;
}

const char *Picture(const Conversion &c)
{
    switch (c.letter) {
    case 'd':
        return c.unpadded ? "d" : "dd";
    case 'e':
        return "d";
    case 'm':
        return c.unpadded ? "M" : "MM";
    case 'y':
    case 'g':
        return "yy";
    case 'Y':
    case 'G':
        return "yyyy";
    case 'b':
    case 'h':
        return "MMM";
    case 'B':
        return "MMMM";
    case 'a':
        return "ddd";
    case 'A':
        return "dddd";
    default:
        return nullptr;
    }
}

void AppendLiteral(std::string &out, std::string_view literal)
{
    for (std::size_t i = 0; i < literal.size();) {
        if (IsAsciiLetter(literal[i])) {
            out += '\'';
            while (i < literal.size() && IsAsciiLetter(literal[i]))
                out += literal[i++];
            out += '\'';
        } else if (literal[i] == '\'') {
            out += "''";
            ++i;
        } else {
            out += literal[i++];
        }
    }
}

} // namespace

std::string WindowsDatePattern(std::string_view strftimeFormat)
{
    const std::string format = Expand(strftimeFormat);
    std::string out, literal;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            literal += format[i++];
            continue;
        }
        ++i;
        const Conversion c = ReadConversion(format, i);
        if (c.letter == 'n' || c.letter == 't') {
            literal += ' ';
        } else if (c.letter == '%') {
            literal += '%';
        } else if (const char *picture = Picture(c)) {
            AppendLiteral(out, literal);
            literal.clear();
            out += picture;
        }
    }
    AppendLiteral(out, literal);
    return out;
}

std::string DateSeparator(std::string_view strftimeFormat)
{
    const std::string format = Expand(strftimeFormat);
    int fields = 0;
    std::string between;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            if (fields == 1)
                between += format[i];
            ++i;
            continue;
        }
        ++i;
        const Conversion c = ReadConversion(format, i);
        if (Picture(c) == nullptr)
            continue;
        if (++fields == 2)
            break;
    }
    return (fields == 2 && !between.empty()) ? between : "/";
}

} // namespace os::posix
