#pragma once
// Ownership of ODBC handles and the reading of their diagnostic records. Free of <sql.h>, so
// that the layer's own headers can hold handles.

#include "platform/ado/Errors.h"

#include <memory>

namespace ado::detail {

enum class HandleKind : short { Environment = 1, Connection = 2, Statement = 3 }; // SQL_HANDLE_*

// One ODBC handle, freed on destruction. Move-only.
class OdbcHandle {
public:
    OdbcHandle() = default;
    OdbcHandle(HandleKind kind, void *handle) noexcept : kind_(kind), handle_(handle) {}
    ~OdbcHandle() { reset(); }
    OdbcHandle(OdbcHandle &&other) noexcept : kind_(other.kind_), handle_(other.handle_) { other.handle_ = nullptr; }
    OdbcHandle &operator=(OdbcHandle &&other) noexcept;
    OdbcHandle(const OdbcHandle &) = delete;
    OdbcHandle &operator=(const OdbcHandle &) = delete;

    void *get() const { return handle_; }
    HandleKind kind() const { return kind_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset() noexcept;

private:
    HandleKind kind_ = HandleKind::Statement;
    void *handle_ = nullptr;
};

// The process's one ODBC 3 environment, made at first use. Every connection holds a share, so
// the environment outlives the last of them whatever the order of static destruction. Null
// when the driver manager cannot make one.
std::shared_ptr<OdbcHandle> Environment();

enum class Diagnosing { Connect, Statement };

// Replaces errors with every diagnostic record of handle, in order. translate: the records come
// from the PostgreSQL driver, whose native numbers are turned into Oracle's. A failed connect is
// translated by its text whatever the driver (the driver is unknown until a connection stands;
// the texts matched are the PostgreSQL server's and client library's own). A failure that left
// no record gives one entry with the client's generic text.
void ReadDiagnostics(const OdbcHandle &handle, Diagnosing what, bool translate, Errors &errors);

// One entry for a failure of the client itself (no driver record).
void ClientFailure(Errors &errors, std::int32_t number, const char *text);

} // namespace ado::detail
