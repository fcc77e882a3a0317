#pragma once
// A database connection opened by connection string, in place of the Windows database client.

#include "platform/ado/Errors.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace ado {

// Values bound to the "?" markers of a statement, in order. A null QVariant binds SQL NULL.
using Parametros = std::vector<QVariant>;

class Connection {
public:
    Connection();
    ~Connection(); // closes the connection, discarding an open transaction
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens with a connection string in the provider's syntax ("Provider=MSDASQL;...",
    // "Provider=MSDAORA.1;..."). False on failure, with every diagnostic record in Errors().
    bool Open(const QString &connectionString);
    bool IsOpen() const;
    void Close();

    // Autocommit off: a transaction lasts until RollbackTrans (nothing in the program commits).
    bool BeginTrans();
    bool RollbackTrans();

    // Runs a statement that returns no rows. False on failure, with Errors() filled.
    bool Execute(const QString &sql, const Parametros &parametros = {});

    Errors &errors() { return errors_; }
    const Errors &errors() const { return errors_; }

    struct Impl;
    Impl &impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    Errors errors_;
};

} // namespace ado
