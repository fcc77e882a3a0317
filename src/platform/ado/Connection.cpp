#include "platform/ado/Connection.h"

#include "platform/ado/BoundedCall.h"
#include "platform/ado/ClientCodes.h"
#include "platform/ado/ConnectionImpl.h"
#include "platform/ado/OracleErrorMap.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Statement.h"
#include "platform/ado/Timeouts.h"
#include "platform/os/MessagesInC.h"

#include <sql.h>
#include <sqlext.h>

#include <limits>

namespace ado {

namespace {

using detail::Diagnosing;

// Borrows the string's own buffer, so s must outlive the ODBC call; the const goes only because
// ODBC declares its input strings non-const.
SQLWCHAR *Wide(const QString &s) {
    return const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(s.utf16()));
}

// The connect calls take each length as an SQLSMALLINT; a longer value would arrive cut.
bool CabeEnLaLlamada(const detail::OdbcTarget &target) {
    // The limit is 32767 UTF-16 units: a length of 40000 would become -25536 in the cast to
    // SQLSMALLINT.
    constexpr qsizetype kMaximo = std::numeric_limits<SQLSMALLINT>::max();
    if (target.dataSourceOnly)
        return target.dataSource.size() <= kMaximo && target.user.size() <= kMaximo &&
               target.password.size() <= kMaximo;
    return target.connectString.size() <= kMaximo;
}

} // namespace

// Runs when the last holder lets go, which after a time-out is the abandoned call and not the
// caller's object. The rollback comes first because ODBC refuses to disconnect while a transaction
// is pending.
Connection::Impl::~Impl() {
    if (!open)
        return;
    SQLEndTran(SQL_HANDLE_DBC, connection.get(), SQL_ROLLBACK);
    SQLDisconnect(connection.get());
}

Connection::Connection() : impl_(std::make_shared<Impl>()) {}

// standIn_ makes the methods work directly on the handle; without it each would enter RunBounded
// again without end.
Connection::Connection(std::shared_ptr<Impl> shared) : impl_(std::move(shared)), standIn_(true) {}

Connection::~Connection() {
    // A stand-in leaves the handle to its last holder.
    if (!standIn_)
        Close();
}

bool Connection::IsOpen() const {
    return impl_->open;
}

bool Connection::Open(const QString &connectionString) {
    if (impl_->open) {
        detail::ClientFailure(errors_, codes::kObjectOpen, codes::kObjectOpenText);
        return false;
    }
    std::variant<detail::OdbcTarget, Error> resolved = detail::ResolveConnectionString(connectionString);
    if (Error *failure = std::get_if<Error>(&resolved)) {
        errors_.Clear();
        errors_.Add(std::move(*failure));
        return false;
    }
    const detail::OdbcTarget &target = std::get<detail::OdbcTarget>(resolved);
    if (!CabeEnLaLlamada(target)) {
        detail::ClientFailure(errors_, codes::kArgumentOutOfRange, codes::kValueTooLongText);
        return false;
    }
    // The lambda holds a copy of the string, since a call given up at the bound may still be
    // running after Open has returned.
    if (!standIn_)
        return detail::RunBounded(*this, detail::Bound::Connect,
                                  [connectionString](Connection &standIn) { return standIn.Open(connectionString); });

    std::shared_ptr<detail::OdbcHandle> environment = detail::Environment();
    if (!environment) {
        detail::ClientFailure(errors_, codes::kProviderError, codes::kUnspecifiedText);
        return false;
    }
    SQLHDBC raw = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment->get(), &raw))) {
        detail::ReadDiagnostics(*environment, Diagnosing::Connect, false, errors_);
        return false;
    }
    // Kept in a local until the set-up is complete, so a failed return leaves impl_ not open.
    detail::OdbcHandle connection(detail::HandleKind::Connection, raw);
    // The driver's own bound on the login; the waiting side's covers the set-up after it.
    const auto loginTimeout = static_cast<SQLULEN>(ConnectionTimeout().count());
    SQLSetConnectAttrW(raw, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(loginTimeout), 0);

    SQLRETURN rc;
    {
        // The client library words a failed connection in the messages' language of the calling
        // thread, and the translation to Oracle's numbers reads those words: C meanwhile.
        const os::MessagesInC inC;
        if (target.dataSourceOnly) {
            rc = SQLConnectW(raw, Wide(target.dataSource), static_cast<SQLSMALLINT>(target.dataSource.size()),
                             Wide(target.user), static_cast<SQLSMALLINT>(target.user.size()), Wide(target.password),
                             static_cast<SQLSMALLINT>(target.password.size()));
        } else {
            // No output string: the driver would echo the password into it.
            rc = SQLDriverConnectW(raw, nullptr, Wide(target.connectString),
                                   static_cast<SQLSMALLINT>(target.connectString.size()), nullptr, 0, nullptr,
                                   SQL_DRIVER_NOPROMPT);
        }
        if (!SQL_SUCCEEDED(rc)) {
            // Read while the messages are still in C. The driver's name is asked only once
            // connected, hence no translation flag yet.
            detail::ReadDiagnostics(connection, Diagnosing::Connect, false, errors_);
            return false;
        }
    }

    SQLWCHAR driver[128] = {};
    SQLSMALLINT length = 0;
    // The buffer size is passed in bytes, as this call expects, not in characters.
    if (SQL_SUCCEEDED(SQLGetInfoW(raw, SQL_DRIVER_NAME, driver, sizeof driver, &length)))
        impl_->translate = detail::IsPostgreSqlDriver(QString::fromUtf16(reinterpret_cast<const char16_t *>(driver)));
    else
        impl_->translate = false;

    // Every statement runs inside a transaction that only RollbackTrans or Close ends.
    rc = SQLSetConnectAttrW(raw, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    if (!SQL_SUCCEEDED(rc)) {
        detail::ReadDiagnostics(connection, Diagnosing::Statement, impl_->translate, errors_);
        // Disconnected by hand: impl_ is not open yet, so neither Close nor the Impl destructor
        // would do it.
        SQLDisconnect(raw);
        return false;
    }
    impl_->environment = std::move(environment);
    impl_->connection = std::move(connection);
    impl_->commandTimeout = CommandTimeout();
    // Set last, because Close and the Impl destructor take it to mean a connected handle.
    impl_->open = true;
    return true;
}

void Connection::Close() {
    if (!impl_->open)
        return;
    if (!standIn_) {
        // The result can be ignored: on a time-out RunBounded gives this object a fresh, closed
        // Impl, so it ends closed either way.
        detail::RunBounded(*this, detail::Bound::Command, [](Connection &standIn) {
            standIn.Close();
            return true;
        });
        return;
    }
    SQLEndTran(SQL_HANDLE_DBC, impl_->connection.get(), SQL_ROLLBACK);
    SQLDisconnect(impl_->connection.get());
    impl_->connection.reset();
    impl_->environment.reset();
    impl_->open = false;
    impl_->translate = false;
}

bool Connection::BeginTrans() {
    // With autocommit off the driver begins a transaction before the first statement and after
    // each rollback, so there is nothing to do beyond checking the connection.
    if (!impl_->open) {
        detail::ClientFailure(errors_, codes::kObjectClosed, codes::kObjectClosedText);
        return false;
    }
    return true;
}

bool Connection::RollbackTrans() {
    if (!impl_->open) {
        detail::ClientFailure(errors_, codes::kObjectClosed, codes::kObjectClosedText);
        return false;
    }
    // A rollback that ends neither at the bound nor within the grace after the cancel costs the
    // connection: IsOpen is false afterwards.
    if (!standIn_)
        return detail::RunBounded(*this, detail::Bound::Command,
                                  [](Connection &standIn) { return standIn.RollbackTrans(); });
    if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, impl_->connection.get(), SQL_ROLLBACK))) {
        detail::ReadDiagnostics(impl_->connection, Diagnosing::Statement, impl_->translate, errors_);
        return false;
    }
    return true;
}

bool Connection::Execute(const QString &sql, const Parametros &parametros) {
    if (!impl_->open) {
        detail::ClientFailure(errors_, codes::kObjectClosed, codes::kObjectClosedText);
        return false;
    }
    if (!standIn_)
        return detail::RunBounded(*this, detail::Bound::Command, [sql, parametros](Connection &standIn) {
            return standIn.Execute(sql, parametros);
        });
    // Only success or failure leaves here; what RunStatement returned is dropped at once, still on
    // the worker.
    return static_cast<bool>(detail::RunStatement(*this, sql, parametros));
}

} // namespace ado
