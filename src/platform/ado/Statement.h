#pragma once
// One statement run on an open connection, with its values bound as parameters.

#include "platform/ado/Connection.h"
#include "platform/ado/Odbc.h"

namespace ado::detail {

// Runs sql on a new statement handle of the open connection cn, binding parametros to its "?"
// markers in order. The handle, positioned before its first row, or a null handle with every
// diagnostic record in cn.errors().
OdbcHandle RunStatement(Connection &cn, const QString &sql, const Parametros &parametros);

} // namespace ado::detail
