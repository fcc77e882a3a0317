/*
 * Keeps ODBC handles owned and turns a driver's diagnostic records into entries of an Errors list.
 * OdbcHandle frees its handle when it is reset, overwritten or destroyed, and the shared
 * environment is one such handle. After a failed ODBC call, ReadDiagnostics walks the records of
 * the handle concerned and, where asked, passes the native number through the Oracle mapping.
 * ClientFailure fills the same list when there is no handle to ask. Both clear the list first, so
 * old entries never mix with new ones.
 */
#include "platform/ado/Odbc.h"

#include "platform/ado/ClientCodes.h"
#include "platform/ado/OracleErrorMap.h"

#include <mutex>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace ado::detail {

// The header spells these values out because it does without <sql.h>; the casts in reset() and
// ReadDiagnostics rely on them being equal.
static_assert(static_cast<short>(HandleKind::Environment) == SQL_HANDLE_ENV);
static_assert(static_cast<short>(HandleKind::Connection) == SQL_HANDLE_DBC);
static_assert(static_cast<short>(HandleKind::Statement) == SQL_HANDLE_STMT);
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 wide characters");

OdbcHandle &OdbcHandle::operator=(OdbcHandle &&other) noexcept {
    // Without this test a self-move would free the handle and then keep nothing.
    if (this != &other) {
        reset();
        kind_ = other.kind_;
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

void OdbcHandle::reset() noexcept {
    if (handle_ != nullptr) {
        SQLFreeHandle(static_cast<SQLSMALLINT>(kind_), handle_);
        handle_ = nullptr;
    }
}

std::shared_ptr<OdbcHandle> Environment() {
    static std::mutex lock;
    static std::shared_ptr<OdbcHandle> environment; // the process's share; connections hold theirs
    // Held over both the test and the creation, so two threads making the first call cannot build
    // two environments.
    const std::lock_guard<std::mutex> guard(lock);
    if (environment)
        return environment;
    SQLHENV handle = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle)))
        return nullptr;
    // Wrapped before the version is set, so that a failure there frees the handle on return.
    auto made = std::make_shared<OdbcHandle>(HandleKind::Environment, handle);
    if (!SQL_SUCCEEDED(SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        return nullptr;
    // Stored only once fully set up; after a failure the next call tries again.
    environment = made;
    return environment;
}

void ClientFailure(Errors &errors, std::int32_t number, const char *text) {
    errors.Clear();
    Error e;
    e.Number = number;
    e.Description = QString::fromUtf8(text);
    errors.Add(std::move(e));
}

void ReadDiagnostics(const OdbcHandle &handle, Diagnosing what, bool translate, Errors &errors) {
    errors.Clear();
    std::vector<SQLWCHAR> text(1024);
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(static_cast<SQLSMALLINT>(handle.kind()), handle.get(), record, state, &native,
                                      text.data(), static_cast<SQLSMALLINT>(text.size()), &length);
        // length is the full text's, without its terminator: 1024 units do not fit a buffer of
        // 1024. The buffer grows to length + 1 and the same record is read again.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
            text.resize(static_cast<std::size_t>(length) + 1);
            rc = SQLGetDiagRecW(static_cast<SQLSMALLINT>(handle.kind()), handle.get(), record, state, &native,
                                text.data(), static_cast<SQLSMALLINT>(text.size()), &length);
        }
        // The normal end is SQL_NO_DATA after the last record; an error ends the loop too.
        if (!SQL_SUCCEEDED(rc))
            break;
        Error e;
        e.SQLState = QString::fromUtf16(reinterpret_cast<const char16_t *>(state));
        const qsizetype chars = std::min<qsizetype>(length, static_cast<qsizetype>(text.size()) - 1);
        // The driver ends some texts with a line break; the message boxes add their own.
        e.Description = QString::fromUtf16(reinterpret_cast<const char16_t *>(text.data()), chars);
        while (!e.Description.isEmpty() && e.Description.back().isSpace())
            e.Description.chop(1);
        e.NativeError = native;
        if (what == Diagnosing::Connect)
            e.NativeError = OracleNumberForConnect(e.SQLState, e.Description, native);
        else if (translate)
            e.NativeError = OracleNumberForStatement(e.SQLState, e.Description, native);
        e.Number = codes::kProviderError;
        errors.Add(std::move(e));
    }
    if (errors.empty()) {
        Error e;
        e.Number = codes::kProviderError;
        e.Description = QString::fromUtf8(codes::kUnspecifiedText);
        errors.Add(std::move(e));
    }
}

} // namespace ado::detail
