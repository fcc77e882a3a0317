#include "platform/os/Worker.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace os {

struct Worker::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::function<void()> notify;
    // Held by the call of notify: withdrawing it waits for that call to return.
    std::mutex notifying;
};

namespace {

void Run(const std::shared_ptr<Worker::State> &state, std::function<void()> &work)
{
    try {
        work();
    } catch (...) {
        // the work reports through what it owns; nothing may escape its thread
    }
    // What the work captured goes with it, on its own thread, before anybody is told.
    work = nullptr;
    std::function<void()> notify;
    std::unique_lock notifying(state->notifying);
    {
        std::lock_guard lock(state->mutex);
        state->done = true;
        notify = state->notify;
    }
    state->ended.notify_all();
    if (notify)
        notify();
}

} // namespace

Worker::Worker(std::function<void()> work) : state_(std::make_shared<State>())
{
    try {
        std::thread([state = state_, work = std::move(work)]() mutable { Run(state, work); }).detach();
    } catch (const std::system_error &) {
        Run(state_, work);
    }
}

Worker::~Worker() = default;

bool Worker::Done() const
{
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

bool Worker::WaitUntil(Clock::time_point deadline)
{
    std::unique_lock lock(state_->mutex);
    if (deadline == Clock::time_point::max()) {
        state_->ended.wait(lock, [this] { return state_->done; });
        return true;
    }
    return state_->ended.wait_until(lock, deadline, [this] { return state_->done; });
}

void Worker::OnDone(std::function<void()> notify)
{
    std::unique_lock notifying(state_->notifying);
    bool callNow = false;
    {
        std::lock_guard lock(state_->mutex);
        callNow = state_->done && notify;
        state_->notify = callNow ? nullptr : std::move(notify);
    }
    if (callNow)
        notify();
}

namespace {

Waiter &InstalledWaiter()
{
    static Waiter waiter;
    return waiter;
}

} // namespace

void SetWaiter(Waiter waiter) { InstalledWaiter() = std::move(waiter); }

bool Await(Worker &worker, Clock::time_point deadline)
{
    const Waiter &waiter = InstalledWaiter();
    return waiter ? waiter(worker, deadline) : worker.WaitUntil(deadline);
}

Clock::time_point DeadlineIn(std::chrono::milliseconds timeout)
{
    const Clock::time_point now = Clock::now();
    if (timeout >= std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now))
        return Clock::time_point::max();
    return now + timeout;
}

} // namespace os
