#include "platform/ado/BoundedCall.h"

#include "platform/ado/ClientCodes.h"
#include "platform/ado/ConnectionImpl.h"
#include "platform/ado/Statement.h"
#include "platform/ado/Timeouts.h"
#include "platform/os/Worker.h"

#include <utility>

namespace ado::detail {

namespace {

// After a cancel, the time the driver gets to come back with the server's answer to it. A server
// that does not answer the cancel either is given up on then.
constexpr std::chrono::seconds kCancelGrace{2};

constexpr std::int32_t kOracleCancelled = 1013; // user requested cancel of current operation

struct Call {
    std::unique_ptr<Connection> standIn;
    std::function<bool(Connection &)> call;
    bool result = false;
};

} // namespace

bool RunBounded(Connection &cn, Bound bound, std::function<bool(Connection &standIn)> call) {
    auto shared = std::make_shared<Call>();
    shared->standIn.reset(new Connection(cn.impl_));
    shared->call = std::move(call);
    os::Worker worker([shared] {
        shared->result = shared->call(*shared->standIn);
        shared->call = nullptr;
    });

    const std::chrono::seconds timeout = bound == Bound::Connect ? ConnectionTimeout() : CommandTimeout();
    bool ended = os::Await(worker, os::DeadlineIn(timeout));
    if (!ended && bound == Bound::Command) {
        // The cancel may itself wait for the server (it sends its request over a connection of
        // its own): on a thread of its own too, never waited for.
        os::Worker cancel([impl = cn.impl_] { CancelRunning(*impl); });
        ended = os::Await(worker, os::DeadlineIn(kCancelGrace));
    }
    if (!ended) {
        // The handle goes with the call, which closes it when it ends; cn starts afresh, closed.
        cn.impl_ = std::make_shared<Connection::Impl>();
        ClientFailure(cn.errors_, codes::kTimeout, codes::kTimeoutText);
        if (bound == Bound::Command) {
            Error e = cn.errors_.Item(0);
            e.NativeError = kOracleCancelled;
            cn.errors_.Clear();
            cn.errors_.Add(std::move(e));
        }
        return false;
    }
    if (!shared->result)
        cn.errors_ = shared->standIn->errors();
    return shared->result;
}

} // namespace ado::detail
