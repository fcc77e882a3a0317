#pragma once
// Connection strings: quoting of values in each provider's syntax, and reading them back.

#include <QString>
#include <optional>
#include <vector>

namespace ado {

// ODBC syntax: a value holding ; = ' " { } % or starting or ending with white space (any
// character QChar::isSpace counts, a new line or a no-break space as well as blanks) goes between braces,
// with every "}" doubled; other values are returned unchanged. "%" is quoted because the
// PostgreSQL driver percent-decodes an unquoted password.
QString QuoteOdbcValue(const QString &value);
// OLE DB syntax: such a value goes between double quotes (or single quotes when it holds a
// double quote and no single quote), the enclosing quote doubled inside; other values are
// returned unchanged.
QString QuoteOleDbValue(const QString &value);

struct ConnectionAttribute {
    QString key;   // blanks around it removed; compare case-insensitively
    QString value; // unquoted
};
using ConnectionAttributes = std::vector<ConnectionAttribute>;

// Reads a string in ODBC syntax: "key=value" pieces separated by ";", a value in braces ends at
// the first single "}" ("}}" stands for "}"). Empty pieces are skipped. Nothing on a piece
// without "=" or an unclosed brace.
std::optional<ConnectionAttributes> ParseOdbcString(const QString &text);
// Reads a string in OLE DB syntax: a value in double or single quotes (the quote doubled inside)
// or up to the next ";", white space around keys and unquoted values dropped (QString::trimmed),
// "==" in a key for "=".
// Nothing on a piece without "=", an unclosed quote or text after a closing quote.
std::optional<ConnectionAttributes> ParseOleDbString(const QString &text);

// The value of the first attribute named key (case-insensitive), if any.
std::optional<QString> FindAttribute(const ConnectionAttributes &attributes, const QString &key);

} // namespace ado
