#pragma once
// A database connection opened by connection string, in place of the Windows database client.

#include "platform/ado/Errors.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace ado {

class Connection;
namespace detail {
enum class Bound;
bool RunBounded(Connection &cn, Bound bound, std::function<bool(Connection &standIn)> call);
} // namespace detail

// Values bound to the "?" markers of a statement, in order, copied by the layer. A null or
// invalid QVariant binds SQL NULL; texts travel as UTF-16, whole numbers, doubles, booleans,
// QDate, QTime and QDateTime with their own types, QByteArray as binary. PostgreSQL wants the
// statement to fix each marker's type: "SELECT ?" alone needs a CAST.
using Parametros = std::vector<QVariant>;

// Every call that waits for the server is bounded (Timeouts.h) and runs on a worker while the
// calling thread waits through os::Await; a call given up at its bound leaves the connection
// closed, with one entry in errors(): number kTimeout, native error 1013 for a statement.
class Connection {
public:
    Connection();
    ~Connection(); // closes the connection, discarding an open transaction
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens with a connection string in the provider's syntax:
    //  "Provider=MSDASQL;;DSN=...;UID=...;PWD=..." (or no provider): the rest, in ODBC syntax;
    //  "Provider=MSDAORA.1;User ID=...;Password=...;Data Source=...": the ODBC data source of
    //  setting [database] oledb_data_source (fallback "Oracle") with that user and password.
    // False on failure, with every diagnostic record in errors(); an unknown provider gives the
    // Windows client's one entry (number -2146824582). The string is never logged or kept.
    bool Open(const QString &connectionString);
    bool IsOpen() const;
    // Rolls back what is pending and disconnects. Nothing when not open.
    void Close();

    // Autocommit is off from the open on: the driver begins a transaction before the first
    // statement and again after each rollback, and nothing ever commits. BeginTrans therefore
    // only checks that the connection is open.
    bool BeginTrans();
    // Discards everything done since the open or the last rollback.
    bool RollbackTrans();

    // Runs a statement, typically one that returns no rows. False on failure, with errors()
    // filled; a failed statement undoes only itself, the transaction goes on.
    bool Execute(const QString &sql, const Parametros &parametros = {});

    // Every diagnostic record of the last failed call (a success leaves the list as it was).
    // NativeError is Oracle's number; with the PostgreSQL driver it comes from one translation
    // table (OracleErrorMap.cpp).
    Errors &errors() { return errors_; }
    const Errors &errors() const { return errors_; }

    struct Impl;
    Impl &impl() { return *impl_; }
    // The worker's stand-in of a bounded call: it runs each call in place.
    bool IsStandIn() const { return standIn_; }

private:
    friend bool detail::RunBounded(Connection &, detail::Bound, std::function<bool(Connection &)>);
    explicit Connection(std::shared_ptr<Impl> shared);

    // Shared with the stand-in of a call under way; the last holder closes an open handle.
    std::shared_ptr<Impl> impl_;
    Errors errors_;
    bool standIn_ = false;
};

} // namespace ado
