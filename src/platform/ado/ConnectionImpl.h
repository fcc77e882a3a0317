#pragma once
// What a connection holds: the shared environment and its own connection handle.

#include "platform/ado/Connection.h"
#include "platform/ado/Odbc.h"

namespace ado {

struct Connection::Impl {
    std::shared_ptr<detail::OdbcHandle> environment;
    detail::OdbcHandle connection;
    bool open = false;
    bool translate = false; // the PostgreSQL driver: native numbers are turned into Oracle's
};

} // namespace ado
