#include "platform/ado/OracleErrorMap.h"

#include <QRegularExpression>

namespace ado::detail {

namespace {

constexpr std::int32_t kWithoutEquivalent = 20000;

struct StatementRow {
    const char *sqlState;
    std::int32_t oracle;
    const char *messageStart; // when set, the row applies only to messages starting so
};

// SQLSTATE of the server -> Oracle's number. The first matching row wins.
constexpr StatementRow kStatementRows[] = {
    {"23505", 1, nullptr},                        // unique constraint violated
    {"55P03", 54, nullptr},                       // resource busy and NOWAIT specified
    {"42703", 904, nullptr},                      // invalid identifier (column)
    {"42883", 904, nullptr},                      // invalid identifier (function)
    {"23502", 1400, nullptr},                     // cannot insert NULL
    {"22003", 1438, nullptr},                     // value larger than specified precision
    {"22001", 12899, nullptr},                    // value too large for column
    {"23503", 2291, "insert or update on table"}, // integrity constraint: parent key not found
    {"23503", 2292, nullptr},                     // integrity constraint: child record found
    {"42P01", 942, nullptr},                      // table or view does not exist
    {"3F000", 904, nullptr},                      // invalid identifier (the schema of a name)
    {"42601", 900, nullptr},                      // invalid SQL statement
    {"42501", 1031, nullptr},                     // insufficient privileges
    {"57014", 1013, nullptr},                     // user requested cancel of current operation
};

struct ConnectRow {
    const char *fragment; // part of the driver's text, as the server and libpq word it
    std::int32_t oracle;
};

constexpr ConnectRow kConnectRows[] = {
    {"password authentication failed", 1017}, // also for an unknown user
    {"no password supplied", 1005},           // null password given
    {"the database system is shutting down", 1033},
    {"the database system is starting up", 1033},
    {"the database system is not yet accepting connections", 1033},
    {"the database system is not accepting connections", 1033},
    {"the database system is in recovery mode", 1033},
    {"No such file or directory", 12541}, // no server: no socket
    {"Connection refused", 12541},        // no server: a socket nobody listens on
};

// The driver's text starts with the server's severity ("ERROR:  ORA-20113: ...").
QString WithoutSeverity(const QString &message) {
    static const QRegularExpression severity(QStringLiteral("^\\s*[A-Z]+:\\s*"));
    QString text = message;
    const QRegularExpressionMatch m = severity.match(text);
    if (m.hasMatch())
        text.remove(0, m.capturedLength());
    return text;
}

} // namespace

std::int32_t OracleNumberForStatement(const QString &sqlState, const QString &message, std::int32_t native) {
    static const QRegularExpression raised(QStringLiteral("^ORA-(\\d{1,5})(?!\\d)"));
    const QString text = WithoutSeverity(message);
    const QRegularExpressionMatch m = raised.match(text);
    if (m.hasMatch())
        return m.captured(1).toInt();
    for (const StatementRow &row : kStatementRows) {
        if (sqlState != QLatin1String(row.sqlState))
            continue;
        if (row.messageStart != nullptr && !text.startsWith(QLatin1String(row.messageStart)))
            continue;
        return row.oracle;
    }
    // This driver's native number is 1 for every statement error, which is Oracle's unique-key
    // number: an error without an equivalent must not read as a duplicate key. 20000, the start
    // of the range left to stored code, selects no catalogue message, so the server's own text
    // is shown.
    return native == 1 ? kWithoutEquivalent : native;
}

std::int32_t OracleNumberForConnect(const QString &sqlState, const QString &message, std::int32_t native) {
    if (!sqlState.startsWith(QLatin1String("08")) && !sqlState.startsWith(QLatin1String("28")))
        return native;
    for (const ConnectRow &row : kConnectRows)
        if (message.contains(QLatin1String(row.fragment)))
            return row.oracle;
    return native;
}

bool IsPostgreSqlDriver(const QString &driverName) {
    return driverName.startsWith(QLatin1String("psqlodbc"), Qt::CaseInsensitive);
}

} // namespace ado::detail
