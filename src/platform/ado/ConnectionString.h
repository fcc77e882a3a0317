#pragma once
// Quoting of values written into connection strings, in each provider's syntax.

#include <QString>

namespace ado {

// ODBC syntax: a value holding ; = ' " { } % or leading/trailing blanks goes between braces,
// with every "}" doubled; other values are returned unchanged.
QString QuoteOdbcValue(const QString &value);
// OLE DB syntax: such a value goes between double quotes (or single quotes when it holds a
// double quote), the enclosing quote doubled inside; other values are returned unchanged.
QString QuoteOleDbValue(const QString &value);

} // namespace ado
