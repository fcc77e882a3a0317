#pragma once
// Every call that waits for the server runs here: on a worker, against a stand-in connection
// that shares the handle and keeps its own error list, while the calling thread waits through
// the process's waiter (os::Await) for at most the call's bound. The handle is thus used by one
// thread at a time, and the caller's connection object only by the caller.

#include "platform/ado/Connection.h"

#include <functional>

namespace ado::detail {

enum class Bound {
    Connect, // ConnectionTimeout(): the attempt is given up at the bound
    Command, // CommandTimeout(): the statement is cancelled at the bound, then given up
};

// Runs call(standIn) and returns its result. When it fails, its error list becomes cn's. Given
// up at the bound, cn lets go of the handle, which is left closed as after Close, with the time-out
// entry in errors(); the call then runs to its end on its own and the handle is closed
// after it, without cn, or anything of the caller's, being touched again.
bool RunBounded(Connection &cn, Bound bound, std::function<bool(Connection &standIn)> call);

} // namespace ado::detail
