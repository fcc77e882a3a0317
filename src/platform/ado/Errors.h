#pragma once
// The error list of a connection: every diagnostic record of the last failed call.

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ado {

struct Error {
    std::int32_t NativeError = 0; // the server's native number (Oracle's, after translation)
    QString Description;          // the driver's text
    std::int32_t Number = 0;      // the client's own error code, shown in decimal
    QString SQLState;
};

class Errors {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    // Entry i; throws ClientError when there is no such entry.
    const Error &Item(int i) const;
    void Clear() { items_.clear(); }

    void Add(Error e) { items_.push_back(std::move(e)); }

private:
    std::vector<Error> items_;
};

// Raised by the client layer where the Windows client raises a run-time error:
// reading an unopened recordset, a field that does not exist, an error entry beyond the list.
class ClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ado
