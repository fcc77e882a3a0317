#include "platform/os/Worker.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace os {

struct Worker::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::atomic<bool> over{false}; // done, for a look without the lock
    std::function<void()> notify;
    // Held by the call of notify: withdrawing it waits for that call to return.
    std::mutex notifying;
};

namespace {

// How long a thread expecting the other soon looks before it sleeps.
constexpr std::chrono::milliseconds kLook{1};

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
    state->over.store(true, std::memory_order_release);
    state->ended.notify_all();
    if (notify)
        notify();
}

// Threads kept for the next piece of work: most calls end in well under a millisecond, and a
// thread made for each would cost a good part of that. A thread whose work was given up on is
// simply not idle; another is made. One left idle for a minute ends.
class Threads {
public:
    using Task = std::function<void()>;

    // Never destroyed: idle threads may still wait on it while the process ends.
    static Threads &Get()
    {
        static Threads *threads = new Threads;
        return *threads;
    }

    void Submit(Task task)
    {
        std::unique_lock lock(mutex_);
        if (ending_) {
            lock.unlock();
            task(); // the process is ending: no new thread
            return;
        }
        tasks_.push_back(std::move(task));
        queued_.store(tasks_.size(), std::memory_order_release);
        if (idle_ > static_cast<int>(tasks_.size()) - 1) {
            lock.unlock();
            ready_.notify_one();
            return;
        }
        try {
            const std::uint64_t id = next_++;
            threads_.emplace(id, std::thread([this, id] { Loop(id); }));
        } catch (const std::system_error &) {
            Task mine = std::move(tasks_.back());
            tasks_.pop_back();
            queued_.store(tasks_.size(), std::memory_order_release);
            lock.unlock();
            mine(); // no thread to be had: here, at once
        }
    }

    // Ends the idle threads and joins them, until deadline at the latest; threads still busy with
    // work given up on are left to the process's end.
    void End(Clock::time_point deadline)
    {
        std::unique_lock lock(mutex_);
        ending_ = true;
        ready_.notify_all();
        gone_.wait_until(lock, deadline, [this] { return idle_ == 0; });
        std::vector<std::thread> leaving;
        for (const std::uint64_t id : leaving_) {
            leaving.push_back(std::move(threads_.at(id)));
            threads_.erase(id);
        }
        leaving_.clear();
        lock.unlock();
        for (std::thread &t : leaving)
            t.join();
    }

private:
    void Loop(std::uint64_t id)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            // Calls come in runs (a click's checks, a login's statements): the next one is
            // looked for a moment before this thread sleeps.
            lock.unlock();
            const Clock::time_point lookEnd = Clock::now() + kLook;
            while (queued_.load(std::memory_order_acquire) == 0 && Clock::now() < lookEnd)
                std::this_thread::yield();
            lock.lock();
            const bool got =
                ready_.wait_for(lock, std::chrono::minutes(1), [this] { return !tasks_.empty() || ending_; });
            --idle_;
            if (!got) {
                threads_.at(id).detach();
                threads_.erase(id);
                return;
            }
            if (tasks_.empty()) { // ending
                leaving_.push_back(id);
                gone_.notify_all();
                return;
            }
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            queued_.store(tasks_.size(), std::memory_order_release);
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> tasks_;
    std::atomic<std::size_t> queued_{0}; // tasks_.size(), for a look without the lock
    int idle_ = 0;
    bool ending_ = false;
    std::condition_variable gone_;
    std::map<std::uint64_t, std::thread> threads_;
    std::uint64_t next_ = 0;
    std::vector<std::uint64_t> leaving_; // ended by End, to be joined
};

} // namespace

Worker::Worker(std::function<void()> work) : state_(std::make_shared<State>())
{
    Threads::Get().Submit([state = state_, work = std::move(work)]() mutable { Run(state, work); });
}

Worker::~Worker() = default;

bool Worker::Done() const
{
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

bool Worker::WaitUntil(Clock::time_point deadline)
{
    // Most calls end within a millisecond: looked for that long, they cost this thread no sleep
    // and wake-up, which take longer than a file's open or a local statement.
    const Clock::time_point lookEnd = std::min(deadline, Clock::now() + kLook);
    while (!state_->over.load(std::memory_order_acquire) && Clock::now() < lookEnd)
        std::this_thread::yield();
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

// Never destroyed: a connection a static object holds may still wait while the process ends.
Waiter &InstalledWaiter()
{
    static Waiter *waiter = new Waiter;
    return *waiter;
}

} // namespace

void EndWorkerThreads(Clock::time_point deadline) { Threads::Get().End(deadline); }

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
