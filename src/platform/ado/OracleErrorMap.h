#pragma once
// Oracle's native error numbers for the diagnostics of the PostgreSQL ODBC driver, which reports
// native 1 for every failed statement and 101 for every failed connection. With Oracle's own
// driver the native numbers already are Oracle's and none of this applies.

#include <QString>
#include <cstdint>

namespace ado::detail {

// A failed statement: by SQLSTATE, or the number of "ORA-nnnnn" at the start of an error raised
// by stored code. Unknown: native unchanged.
std::int32_t OracleNumberForStatement(const QString &sqlState, const QString &message, std::int32_t native);
// A failed connection: every failure comes as SQLSTATE 08001 and only the text tells them apart.
// Unknown: native unchanged.
std::int32_t OracleNumberForConnect(const QString &sqlState, const QString &message, std::int32_t native);

// Whether the driver named by SQLGetInfo(SQL_DRIVER_NAME) is the PostgreSQL one.
bool IsPostgreSqlDriver(const QString &driverName);

} // namespace ado::detail
