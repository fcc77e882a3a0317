#pragma once
// Reading a connection string in the provider's syntax into what the ODBC driver manager needs.

#include "platform/ado/Errors.h"

#include <QString>
#include <variant>

namespace ado::detail {

// Where and how to connect.
struct OdbcTarget {
    // True when the string names only a data source and the credentials: the connection is then
    // made with the three values apart (SQLConnect), which hands them to the driver verbatim.
    // The PostgreSQL driver keeps the braces of a quoted UID, so a string would not do.
    bool dataSourceOnly = false;
    QString dataSource;
    QString user;
    QString password;
    QString connectString; // otherwise: ODBC syntax for SQLDriverConnect
};

// "Provider=MSDASQL;..." (or no provider): the rest, in ODBC syntax.
// "Provider=MSDAORA.1;User ID=...;Password=...;Data Source=...": the ODBC data source of setting
// [database] oledb_data_source (fallback "Oracle") with the user name and password.
// Any other provider, or a string that cannot be read: the client's error entry.
std::variant<OdbcTarget, Error> ResolveConnectionString(const QString &connectionString);

} // namespace ado::detail
