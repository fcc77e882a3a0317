#pragma once
// What a connection holds: the shared environment and its own connection handle.

#include "platform/ado/Connection.h"
#include "platform/ado/Odbc.h"

#include <mutex>

namespace ado {

struct Connection::Impl {
    Impl() = default;
    ~Impl(); // rolls back and disconnects a connection still open
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;

    std::shared_ptr<detail::OdbcHandle> environment;
    detail::OdbcHandle connection;
    bool open = false;
    bool translate = false; // the PostgreSQL driver: native numbers are turned into Oracle's

    // The statement being run, for a cancel from the waiting thread (Statement.h).
    std::mutex runningLock;
    void *running = nullptr;
};

} // namespace ado
