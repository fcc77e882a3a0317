#include "platform/os/posix/DatePattern.h"

#include <vector>

namespace os::posix {
namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One conversion, read from format at i (just after '%'); i moves past it.
struct Conversion {
    char letter = 0;
    char modifier = 0; // 'E' (the locale's era) or 'O' (its alternative digits), or none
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
        c.modifier = format[i++];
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
        // The year of the era is written whole (2569 in the Thai calendar); only the plain and
        // alternative-digit forms are the last two digits of the year.
        return c.modifier == 'E' ? "yyyy" : "yy";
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

// The format as a sequence of date fields (a picture) and the literal texts between them.
struct Token {
    const char *picture = nullptr; // null for a literal
    std::string literal;
};

std::vector<Token> Tokens(std::string_view strftimeFormat)
{
    const std::string format = Expand(strftimeFormat);
    std::vector<Token> tokens;
    const auto literal = [&tokens](char c) {
        // A line break or any control character in a format has no place in the picture (the
        // profile refuses it): it stands for the blank it separates by.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
        if (tokens.empty() || tokens.back().picture != nullptr)
            tokens.push_back({});
        tokens.back().literal += c;
    };
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            literal(format[i++]);
            continue;
        }
        ++i;
        const Conversion c = ReadConversion(format, i);
        if (c.letter == 'n' || c.letter == 't') {
            literal(' ');
        } else if (c.letter == '%') {
            literal('%');
        } else if (c.letter == 'C' && c.modifier != 'E') {
            // The century followed by the year in the century is the whole year.
            std::size_t j = i;
            if (j < format.size() && format[j] == '%') {
                ++j;
                const Conversion next = ReadConversion(format, j);
                if (next.letter == 'y' && next.modifier != 'E') {
                    tokens.push_back({"yyyy", {}});
                    i = j;
                }
            }
        } else if (const char *picture = Picture(c)) {
            tokens.push_back({picture, {}});
        }
    }
    return tokens;
}

} // namespace

std::string WindowsDatePattern(std::string_view strftimeFormat)
{
    std::string out;
    for (const Token &t : Tokens(strftimeFormat)) {
        if (t.picture != nullptr)
            out += t.picture;
        else
            AppendLiteral(out, t.literal);
    }
    return out;
}

std::string DateSeparator(std::string_view strftimeFormat)
{
    const std::vector<Token> tokens = Tokens(strftimeFormat);
    int fields = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].picture == nullptr)
            continue;
        if (++fields == 1 && k + 2 < tokens.size() && tokens[k + 1].picture == nullptr &&
            tokens[k + 2].picture != nullptr)
            return tokens[k + 1].literal;
        if (fields == 1)
            break;
    }
    return "/";
}

} // namespace os::posix
