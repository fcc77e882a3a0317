/*
 * Runs one SQL text on a new ODBC statement handle. RunStatement turns each QVariant into a
 * BoundValue, gives the driver the addresses of its buffer and indicator, and executes the text
 * directly. The driver reads those addresses only at execution, so the values must outlive it, and
 * the bindings are dropped before the handle goes to the caller. While RunStatement is at work its
 * handle stands in impl.running, guarded by runningLock, which is how CancelRunning reaches it
 * from another thread. Failures return an empty handle after the diagnostics are read into
 * cn.errors().
 */
#include "platform/ado/Statement.h"

#include "platform/ado/ConnectionImpl.h"
#include "platform/ado/Timeouts.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <limits>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace ado::detail {

namespace {

// A bound value in a buffer of our own, alive until the statement has run.
struct BoundValue {
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN columnSize = 1;
    SQLSMALLINT digits = 0;
    // The driver reads this through the address given at binding: the length in bytes for texts
    // and binaries, or SQL_NULL_DATA for a NULL. Fixed-size types leave it at 0.
    SQLLEN indicator = 0;
    QString text;
    QByteArray bytes;
    SQLINTEGER integer32 = 0;
    SQLBIGINT integer64 = 0;
    double real = 0;
    unsigned char bit = 0;
    SQL_DATE_STRUCT date{};
    SQL_TIME_STRUCT time{};
    SQL_TIMESTAMP_STRUCT stamp{};

    // Picks the member that cType names, so set() must have run first. The pointer leads into this
    // object or its text or bytes, which must neither move nor change until execution.
    SQLPOINTER data() {
        switch (cType) {
        case SQL_C_WCHAR: {
            static char16_t empty[1] = {0}; // a real buffer for an empty text: a null one reads as NULL
            return text.isEmpty() ? empty : const_cast<char16_t *>(reinterpret_cast<const char16_t *>(text.utf16()));
        }
        case SQL_C_BINARY:
            return bytes.data();
        case SQL_C_SLONG:
            return &integer32;
        case SQL_C_SBIGINT:
            return &integer64;
        case SQL_C_DOUBLE:
            return &real;
        case SQL_C_BIT:
            return &bit;
        case SQL_C_TYPE_DATE:
            return &date;
        case SQL_C_TYPE_TIME:
            return &time;
        case SQL_C_TYPE_TIMESTAMP:
            return &stamp;
        default:
            return nullptr;
        }
    }

    // In bytes, so a text counts two for each UTF-16 unit. Fixed-size types give 0, since ODBC
    // takes their size from the C type.
    SQLLEN bufferLength() const {
        if (cType == SQL_C_WCHAR)
            return static_cast<SQLLEN>(text.size() * 2);
        if (cType == SQL_C_BINARY)
            return static_cast<SQLLEN>(bytes.size());
        return 0;
    }

    void setText(const QString &value) {
        cType = SQL_C_WCHAR;
        sqlType = SQL_WVARCHAR;
        text = value;
        text.detach(); // our own copy, whatever the caller does with theirs
        // Counted in UTF-16 units, while the indicator below counts bytes: "abc" gives 3 and 6. An
        // empty text gives 1 and 0, because a driver may refuse a column size of zero.
        columnSize = static_cast<SQLULEN>(std::max<qsizetype>(1, text.size()));
        indicator = static_cast<SQLLEN>(text.size() * 2);
    }

    // Uses the narrowest of two types that holds the value: 2147483647 goes as SQL_INTEGER,
    // 2147483648 as SQL_BIGINT. The column sizes are the decimal digits of each type, 10 and 19.
    void setInteger(qlonglong value) {
        if (value >= std::numeric_limits<SQLINTEGER>::min() && value <= std::numeric_limits<SQLINTEGER>::max()) {
            cType = SQL_C_SLONG;
            sqlType = SQL_INTEGER;
            integer32 = static_cast<SQLINTEGER>(value);
            columnSize = 10;
        } else {
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            integer64 = value;
            columnSize = 19;
        }
        indicator = 0;
    }

    void set(const QVariant &value) {
        if (!value.isValid() || value.isNull()) {
            setText(QString());
            // Must follow setText, which writes a length here. A NULL of whatever type is
            // therefore bound as a NULL text.
            indicator = SQL_NULL_DATA;
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
            cType = SQL_C_BIT;
            sqlType = SQL_BIT;
            bit = value.toBool() ? 1 : 0;
            columnSize = 1;
            indicator = 0;
            return;
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            setInteger(value.toLongLong());
            return;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Values beyond the signed 64-bit range would turn negative in a cast, so they travel
            // as decimal text: 9223372036854775808 is the first to do so.
            if (value.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qlonglong>::max()))
                setInteger(static_cast<qlonglong>(value.toULongLong()));
            else
                setText(value.toString());
            return;
        case QMetaType::Float:
        case QMetaType::Double:
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            real = value.toDouble();
            columnSize = 15;
            indicator = 0;
            return;
        case QMetaType::QDate: {
            const QDate d = value.toDate();
            cType = SQL_C_TYPE_DATE;
            sqlType = SQL_TYPE_DATE;
            date.year = static_cast<SQLSMALLINT>(d.year());
            date.month = static_cast<SQLUSMALLINT>(d.month());
            date.day = static_cast<SQLUSMALLINT>(d.day());
            columnSize = 10;
            indicator = 0;
            return;
        }
        case QMetaType::QTime: {
            const QTime t = value.toTime();
            cType = SQL_C_TYPE_TIME;
            sqlType = SQL_TYPE_TIME;
            time.hour = static_cast<SQLUSMALLINT>(t.hour());
            time.minute = static_cast<SQLUSMALLINT>(t.minute());
            time.second = static_cast<SQLUSMALLINT>(t.second());
            // The length of "hh:mm:ss"; SQL_TIME_STRUCT has no field for fractions, so
            // 10:20:30.500 is sent as 10:20:30.
            columnSize = 8;
            indicator = 0;
            return;
        }
        case QMetaType::QDateTime: {
            // Date and time are taken as the value itself shows them; neither a conversion to UTC
            // nor an offset is sent.
            const QDateTime dt = value.toDateTime();
            const QDate d = dt.date();
            const QTime t = dt.time();
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            stamp.year = static_cast<SQLSMALLINT>(d.year());
            stamp.month = static_cast<SQLUSMALLINT>(d.month());
            stamp.day = static_cast<SQLUSMALLINT>(d.day());
            stamp.hour = static_cast<SQLUSMALLINT>(t.hour());
            stamp.minute = static_cast<SQLUSMALLINT>(t.minute());
            stamp.second = static_cast<SQLUSMALLINT>(t.second());
            // ODBC counts the fraction in nanoseconds: 250 ms becomes 250000000.
            stamp.fraction = static_cast<SQLUINTEGER>(t.msec()) * 1000000u;
            // The length of "yyyy-mm-dd hh:mm:ss.fff": 19 characters, the point and the three
            // decimals that digits declares.
            columnSize = 23;
            digits = 3;
            indicator = 0;
            return;
        }
        case QMetaType::QByteArray:
            cType = SQL_C_BINARY;
            sqlType = SQL_VARBINARY;
            bytes = value.toByteArray();
            bytes.detach();
            // As with texts, an empty array still declares a column size of 1, and its indicator
            // of 0 makes it an empty value, not a NULL.
            columnSize = static_cast<SQLULEN>(std::max<qsizetype>(1, bytes.size()));
            indicator = static_cast<SQLLEN>(bytes.size());
            return;
        default:
            // QString arrives here too, along with the types that have no case of their own.
            setText(value.toString());
            return;
        }
    }
};

// Makes a statement the connection's running one for its lifetime; declared after the
// statement's handle, so that it lets go of it before the handle is freed.
class Running {
public:
    Running(Connection::Impl &impl, SQLHSTMT statement) : impl_(impl) {
        const std::lock_guard lock(impl_.runningLock);
        impl_.running = statement;
    }
    // Waits for a CancelRunning in progress, because both take runningLock; only then can the
    // handle go on to be freed or returned.
    ~Running() {
        const std::lock_guard lock(impl_.runningLock);
        impl_.running = nullptr;
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    Connection::Impl &impl_;
};

} // namespace

void CancelRunning(Connection::Impl &impl) {
    // Held across SQLCancel as well: releasing it after the null test would let the running thread
    // free the handle before the call reaches it.
    const std::lock_guard lock(impl.runningLock);
    if (impl.running != nullptr)
        SQLCancel(impl.running);
}

OdbcHandle RunStatement(Connection &cn, const QString &sql, const Parametros &parametros) {
    Connection::Impl &impl = cn.impl();
    SQLHSTMT raw = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, impl.connection.get(), &raw))) {
        // With no statement handle to ask, the diagnostics are read from the connection.
        ReadDiagnostics(impl.connection, Diagnosing::Statement, impl.translate, cn.errors());
        return {};
    }
    // Owns the handle from here on, so each early return below frees it.
    OdbcHandle statement(HandleKind::Statement, raw);
    const Running running(impl, raw);
    if (!impl.translate) {
        const auto seconds = static_cast<SQLULEN>(CommandTimeout().count());
        // ODBC takes an integer attribute in the pointer argument itself, not through an address.
        // The result is not checked: a driver that refuses the attribute runs the statement
        // without this bound.
        SQLSetStmtAttrW(raw, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), 0);
    }

    // Sized once, before the first binding: growing the vector in the loop would move the elements
    // and leave the driver with dangling addresses.
    std::vector<BoundValue> values(parametros.size());
    for (std::size_t i = 0; i < parametros.size(); ++i) {
        BoundValue &v = values[i];
        v.set(parametros[i]);
        // ODBC numbers the markers from 1, so parametros[0] is bound to the first "?". The
        // arguments are read from v, hence set() comes first.
        const SQLRETURN rc =
            SQLBindParameter(raw, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, v.cType, v.sqlType, v.columnSize,
                             v.digits, v.data(), v.bufferLength(), &v.indicator);
        if (!SQL_SUCCEEDED(rc)) {
            ReadDiagnostics(statement, Diagnosing::Statement, impl.translate, cn.errors());
            return {};
        }
    }

    // The length is in UTF-16 units, not bytes. The bound buffers and indicators are read during
    // this call.
    const SQLRETURN rc = SQLExecDirectW(raw, const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(sql.utf16())),
                                        static_cast<SQLINTEGER>(sql.size()));
    // SQL_NO_DATA counts as success: an UPDATE or DELETE that matches no row returns it.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) {
        ReadDiagnostics(statement, Diagnosing::Statement, impl.translate, cn.errors());
        return {};
    }
    // The buffers die with this function: the statement must not point at them any longer.
    if (!parametros.empty())
        SQLFreeStmt(raw, SQL_RESET_PARAMS);
    return statement;
}

} // namespace ado::detail
