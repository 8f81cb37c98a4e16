#pragma once
// Threads that report when the system cannot start them, instead of ending the program.
// Thread: RAII handle of one thread: started with a callable, polled with IsRunning, joined by
// Wait or at the latest by the destructor. Movable, so handles can live in lists of records.
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

namespace platform {

namespace thread_detail {
// While set, every thread start below fails as it does when the system can make no more
// threads (the start says so; nothing runs). Only the tests' support sets it.
inline std::atomic<bool>& StartsFail()
{
    static std::atomic<bool> fail{false};
    return fail;
}
} // namespace thread_detail

// Runs f on a thread that nobody waits for; it ends with f or with the process. False when
// the system cannot start one.
template <typename F>
bool StartDetachedThread(F&& f)
{
    if (thread_detail::StartsFail())
        return false;
    try {
        std::thread(std::forward<F>(f)).detach();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

class Thread {
public:
    Thread() = default;
    ~Thread() { Wait(); }
    Thread(Thread&&) noexcept = default;
    Thread& operator=(Thread&& other) noexcept
    {
        if (this != &other) {
            Wait();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs f on a new thread; false when the system cannot start one (or one was started
    // already and not yet waited for).
    template <typename F>
    bool Start(F&& f)
    {
        if (state_ || thread_detail::StartsFail())
            return false;
        auto state = std::make_unique<State>();
        State* s = state.get();
        try {
            state->thread = std::thread([s, fn = std::forward<F>(f)]() mutable {
                fn();
                s->running.store(false, std::memory_order_release);
            });
        } catch (const std::exception&) {
            return false;
        }
        state_ = std::move(state);
        return true;
    }

    // True from Start until the callable has returned.
    bool IsRunning() const { return state_ && state_->running.load(std::memory_order_acquire); }
    // Blocks until the callable has returned; a handle never started returns at once.
    void Wait()
    {
        if (state_ && state_->thread.joinable())
            state_->thread.join();
        state_.reset();
    }

private:
    struct State {
        std::atomic<bool> running{true};
        std::thread thread;
    };
    std::unique_ptr<State> state_;
};

} // namespace platform
