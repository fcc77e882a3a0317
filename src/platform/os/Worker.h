#pragma once
// A call that may block for long (a database round trip, a file on a share) run on a thread of
// its own, so that the thread that wants its outcome can wait its own way and give up at a
// bound. Work given up on runs to its end by itself and frees what it holds; it must therefore
// own, or share, everything it touches.

#include <chrono>
#include <functional>
#include <memory>

namespace os {

using Clock = std::chrono::steady_clock;

class Worker {
public:
    // Starts work on a new thread; when no thread can be had, work runs here, at once.
    explicit Worker(std::function<void()> work);
    ~Worker(); // never waits
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    bool Done() const;
    // Blocks until the work has ended or deadline has passed; true when it has ended.
    bool WaitUntil(Clock::time_point deadline);
    // notify runs once, on the worker's thread, as the work ends (here and now when it has
    // ended already). An empty function withdraws it; withdrawing returns only after a call
    // under way has returned, so notify may use what the waiter owns until then.
    void OnDone(std::function<void()> notify);

    struct State;

private:
    std::shared_ptr<State> state_;
};

// How a thread spends its wait for a worker: by default it blocks; the windows install one that
// keeps them painted. A waiter returns true when the work has ended by deadline.
using Waiter = std::function<bool(Worker &worker, Clock::time_point deadline)>;
void SetWaiter(Waiter waiter);
// Waits for worker through the installed waiter, until deadline at the latest.
bool Await(Worker &worker, Clock::time_point deadline);

// For the process's end: the kept idle threads end and are joined, until deadline at the latest;
// work given to a Worker afterwards runs at once on the giving thread. A thread that ends on
// its own lets the libraries it used clean up after it; one the process's end kills does not,
// and on Windows that can leave the end waiting for ever.
void EndWorkerThreads(Clock::time_point deadline);

// A deadline that never comes: for work bounded by its own means (a cancel button).
inline Clock::time_point NoDeadline() { return Clock::time_point::max(); }
// now + seconds, saturated.
Clock::time_point DeadlineIn(std::chrono::milliseconds timeout);

} // namespace os
