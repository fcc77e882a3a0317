#pragma once
// One statement run on an open connection, with its values bound as parameters.

#include "platform/ado/Connection.h"
#include "platform/ado/Odbc.h"

namespace ado::detail {

// Runs sql on a new statement handle of the open connection cn, binding parametros to its "?"
// markers in order. The handle, positioned before its first row, or a null handle with every
// diagnostic record in cn.errors().
// The statement is cn's running one while it executes. Where the driver honours it, its query
// time-out is CommandTimeout(); with the PostgreSQL driver (which would send a statement of its
// own for it) the waiting side's cancel bounds it.
OdbcHandle RunStatement(Connection &cn, const QString &sql, const Parametros &parametros);

// Asks the driver to cancel the statement impl is running, if any. Safe from any thread; the
// statement is not freed while this runs.
void CancelRunning(Connection::Impl &impl);

} // namespace ado::detail
