#include "platform/ado/Recordset.h"

#include "platform/ado/BoundedCall.h"
#include "platform/ado/ClientCodes.h"
#include "platform/ado/ConnectionImpl.h"
#include "platform/ado/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <sql.h>
#include <sqlext.h>

namespace ado {

namespace {

using detail::Diagnosing;
using detail::OdbcHandle;

// What ReadValue needs to choose a conversion, kept for each column so that the description is
// asked for once and not again for every row.
struct Column {
    QString name;
    SQLSMALLINT type = SQL_UNKNOWN_TYPE;
};

// Reads column c of the current row in chunks; false on a driver failure.
template <typename Unit>
bool ReadPieces(SQLHSTMT st, SQLUSMALLINT c, SQLSMALLINT cType, std::vector<Unit> &out, bool &isNull) {
    constexpr SQLLEN kChunkUnits = 2048;
    const std::size_t terminator = (cType == SQL_C_WCHAR) ? 1 : 0;
    out.clear();
    isNull = false;
    for (;;) {
        const std::size_t start = out.size();
        out.resize(start + kChunkUnits);
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st, c, cType, out.data() + start, kChunkUnits * sizeof(Unit), &indicator);
        // Nothing was left after the previous piece, so the space just added for this call is
        // dropped and what was gathered before stands.
        if (rc == SQL_NO_DATA) {
            out.resize(start);
            return true;
        }
        if (!SQL_SUCCEEDED(rc))
            return false;
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            out.clear();
            return true;
        }
        // The driver ends each wide piece with a NUL inside the buffer, so a chunk of 2048 units
        // carries at most 2047 of text; binary data has no terminator and uses all 2048.
        const std::size_t room = static_cast<std::size_t>(kChunkUnits) - terminator;
        // The indicator counts the bytes that were left before this call, not those written. A
        // warning alone therefore does not mean truncation: if the count fits the room, this was
        // the last piece.
        if (rc == SQL_SUCCESS ||
            (indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) / sizeof(Unit) <= room)) {
            out.resize(start + static_cast<std::size_t>(indicator) / sizeof(Unit));
            return true;
        }
        // Truncated: the rest follows in the next call. A wide text ends at its terminator, which
        // the driver may set early to keep a surrogate pair whole.
        std::size_t written = room;
        if (terminator != 0) {
            written = 0;
            while (written < room && out[start + written] != Unit(0))
                ++written;
        }
        // The next piece is written from here, over the terminator. If the driver stopped at 2046
        // units to keep a pair together, the next call starts at offset 2046 and leaves no gap.
        out.resize(start + written);
    }
}

// Reads a fixed-size value; false on a driver failure.
template <typename T> bool ReadFixed(SQLHSTMT st, SQLUSMALLINT c, SQLSMALLINT cType, T &value, bool &isNull) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(st, c, cType, &value, sizeof value, &indicator);
    if (!SQL_SUCCEEDED(rc))
        return false;
    isNull = indicator == SQL_NULL_DATA;
    return true;
}

// NUMERIC and DECIMAL: whole numbers that fit are integers, anything else is a double. The
// driver sends the server's text, which shows the scale of the value's type.
QVariant NumberFromText(const QString &text) {
    bool ok = false;
    if (!text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive)) {
        const qlonglong whole = text.toLongLong(&ok);
        if (ok)
            return whole;
    }
    const double real = text.toDouble(&ok);
    if (ok)
        return real;
    return text;
}

// Fetches one cell in the C type that suits its SQL type. SQL NULL becomes an invalid QVariant
// whatever the column type, and false means a driver failure whose records are still on the
// statement.
bool ReadValue(SQLHSTMT st, SQLUSMALLINT c, SQLSMALLINT type, QVariant &value) {
    bool isNull = false;
    switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    // All integer widths are read as 64 bits, so callers meet a single integer type.
    case SQL_BIGINT: {
        SQLBIGINT v = 0;
        if (!ReadFixed(st, c, SQL_C_SBIGINT, v, isNull))
            return false;
        value = isNull ? QVariant() : QVariant(static_cast<qlonglong>(v));
        return true;
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        double v = 0;
        if (!ReadFixed(st, c, SQL_C_DOUBLE, v, isNull))
            return false;
        value = isNull ? QVariant() : QVariant(v);
        return true;
    }
    case SQL_BIT: {
        unsigned char v = 0;
        if (!ReadFixed(st, c, SQL_C_BIT, v, isNull))
            return false;
        value = isNull ? QVariant() : QVariant(v != 0);
        return true;
    }
    case SQL_TYPE_DATE: {
        SQL_DATE_STRUCT v{};
        if (!ReadFixed(st, c, SQL_C_TYPE_DATE, v, isNull))
            return false;
        value = isNull ? QVariant() : QVariant(QDate(v.year, v.month, v.day));
        return true;
    }
    case SQL_TYPE_TIME: {
        SQL_TIME_STRUCT v{};
        if (!ReadFixed(st, c, SQL_C_TYPE_TIME, v, isNull))
            return false;
        value = isNull ? QVariant() : QVariant(QTime(v.hour, v.minute, v.second));
        return true;
    }
    case SQL_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT v{};
        if (!ReadFixed(st, c, SQL_C_TYPE_TIMESTAMP, v, isNull))
            return false;
        // The fraction is in nanoseconds and QTime holds milliseconds: 123456789 becomes 123, and
        // the finer digits are dropped.
        value = isNull ? QVariant()
                       : QVariant(QDateTime(QDate(v.year, v.month, v.day),
                                            QTime(v.hour, v.minute, v.second, static_cast<int>(v.fraction / 1000000))));
        return true;
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        std::vector<char> bytes;
        if (!ReadPieces(st, c, SQL_C_BINARY, bytes, isNull))
            return false;
        value = isNull ? QVariant() : QVariant(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return true;
    }
    // Any type not listed above is read as wide text, NUMERIC and DECIMAL included, since their
    // text keeps digits that a direct read as double could lose.
    default: {
        std::vector<char16_t> units;
        if (!ReadPieces(st, c, SQL_C_WCHAR, units, isNull))
            return false;
        if (isNull) {
            value = QVariant();
            return true;
        }
        const QString text(reinterpret_cast<const QChar *>(units.data()), static_cast<qsizetype>(units.size()));
        value = (type == SQL_NUMERIC || type == SQL_DECIMAL) ? NumberFromText(text) : QVariant(text);
        return true;
    }
    }
}

} // namespace

// The former result is discarded before anything can fail, so after a false return the recordset
// is closed and empty. True does not promise an open recordset: a statement without columns also
// succeeds.
bool Recordset::Open(const QString &sql, Connection &cn, const Parametros &parametros) {
    open_ = false;
    names_.clear();
    rows_.clear();
    position_ = 0;
    source_ = sql;
    if (!cn.IsOpen()) {
        detail::ClientFailure(cn.errors(), codes::kInvalidConnection, codes::kInvalidConnectionText);
        return false;
    }
    if (!cn.IsStandIn()) {
        // Filled on the worker, taken over here once it has ended; given up on, it is its own.
        auto filled = std::make_shared<Recordset>();
        // The statement and its parameters are captured by value and the target by shared pointer,
        // because a call given up at its bound may still be running after this method has
        // returned.
        const bool opened = detail::RunBounded(cn, detail::Bound::Command, [filled, sql, parametros](Connection &standIn) {
            return filled->Open(sql, standIn, parametros);
        });
        // Only a successful call is taken over; after a false return the worker may still be
        // writing to filled.
        if (opened)
            *this = std::move(*filled);
        return opened;
    }
    // The handle is freed on every return below, so diagnostics must be read before leaving, and
    // an opened recordset no longer depends on the statement.
    OdbcHandle statement = detail::RunStatement(cn, sql, parametros);
    if (!statement)
        return false;
    const bool translate = cn.impl().translate;
    SQLHSTMT st = statement.get();

    // After the statement has run, its columns are described from what the server sent with
    // the rows. Only attributes the driver answers locally are asked: the concise type (as from
    // SQLDescribeCol) makes the PostgreSQL driver query the catalogue for each table read.
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(st, &count))) {
        detail::ReadDiagnostics(statement, Diagnosing::Statement, translate, cn.errors());
        return false;
    }
    if (count == 0)
        return true; // a statement without rows: the recordset stays closed, as the Windows client's
    std::vector<Column> columns(static_cast<std::size_t>(count));
    // ODBC numbers columns from 1, the vectors here from 0.
    for (SQLSMALLINT c = 1; c <= count; ++c) {
        const auto column = static_cast<SQLUSMALLINT>(c);
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameBytes = 0;
        SQLLEN type = SQL_UNKNOWN_TYPE;
        if (!SQL_SUCCEEDED(SQLColAttributeW(st, column, SQL_DESC_NAME, name, sizeof name, &nameBytes, nullptr)) ||
            !SQL_SUCCEEDED(SQLColAttributeW(st, column, SQL_DESC_TYPE, nullptr, 0, nullptr, &type))) {
            detail::ReadDiagnostics(statement, Diagnosing::Statement, translate, cn.errors());
            return false;
        }
        if (type == SQL_DATETIME) {
            // The verbose type leaves date, time and timestamp apart only by their display size
            // ("2024-02-29", "23:59:58[.ffffff]", "2024-02-29 23:59:58[.ffffff]").
            SQLLEN display = 0;
            if (!SQL_SUCCEEDED(SQLColAttributeW(st, column, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &display))) {
                detail::ReadDiagnostics(statement, Diagnosing::Statement, translate, cn.errors());
                return false;
            }
            // Sizes 8 and 15 mean a time, 19 and 26 a timestamp. The test for 10 has to come
            // first, as a date would otherwise pass for a time.
            type = display == 10 ? SQL_TYPE_DATE : display < 19 ? SQL_TYPE_TIME : SQL_TYPE_TIMESTAMP;
        }
        Column &out = columns[static_cast<std::size_t>(c - 1)];
        // The driver reports the full length of the name in bytes even when it cut the text: 600
        // bytes would mean 300 characters, but the buffer holds 255 and a terminator.
        const qsizetype chars = std::min<qsizetype>(nameBytes / 2, 255);
        out.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(name), chars);
        out.type = static_cast<SQLSMALLINT>(type);
    }

    // Gathered apart from the members, so that a failure halfway through the fetch exposes no
    // partial result.
    std::vector<std::vector<QVariant>> rows;
    for (;;) {
        const SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            detail::ReadDiagnostics(statement, Diagnosing::Statement, translate, cn.errors());
            return false;
        }
        std::vector<QVariant> row(columns.size());
        // Columns are read once each and in ascending order, which many ODBC drivers require of
        // SQLGetData.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (!ReadValue(st, static_cast<SQLUSMALLINT>(c + 1), columns[c].type, row[c])) {
                detail::ReadDiagnostics(statement, Diagnosing::Statement, translate, cn.errors());
                return false;
            }
        }
        rows.push_back(std::move(row));
    }

    for (const Column &column : columns)
        names_ << column.name;
    rows_ = std::move(rows);
    open_ = true;
    return true;
}

// Guards the reading methods, which call it before touching rows or names; it also throws after a
// statement that returned no columns.
void Recordset::RequireOpen() const {
    if (!open_)
        throw ClientError(codes::kObjectClosedText);
}

long Recordset::RecordCount() const {
    RequireOpen();
    return static_cast<long>(rows_.size());
}

void Recordset::MoveFirst() {
    RequireOpen();
    position_ = 0; // on an empty result this leaves Eof true
}

// Stepping off the last row is allowed and makes Eof true: with 3 rows the position goes from 2 to
// 3. One more call throws.
void Recordset::MoveNext() {
    RequireOpen();
    if (Eof())
        throw ClientError(codes::kNoCurrentRecordText);
    ++position_;
}

bool Recordset::Eof() const {
    RequireOpen();
    return position_ >= static_cast<long>(rows_.size());
}

int Recordset::FieldCount() const {
    RequireOpen();
    return static_cast<int>(names_.size());
}

// The index is checked before the row, so a wrong index is reported as a missing item even at Eof.
QVariant Recordset::Fields(int index) const {
    RequireOpen();
    if (index < 0 || index >= names_.size())
        throw ClientError(codes::kItemNotFoundText);
    if (Eof())
        throw ClientError(codes::kNoCurrentRecordText);
    return rows_[static_cast<std::size_t>(position_)][static_cast<std::size_t>(index)];
}

// When several columns share a name the first one wins, and the others can be reached only by
// index. An unknown name throws even at Eof; a known one there throws for the missing row, through
// the overload by index.
QVariant Recordset::Fields(const QString &name) const {
    RequireOpen();
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return Fields(i);
    throw ClientError(codes::kItemNotFoundText);
}

} // namespace ado
