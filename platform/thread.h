#pragma once
// RAII handle of one thread: started with a callable, polled with IsRunning, joined by Wait
// or at the latest by the destructor. Movable, so handles can live in lists of records.
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

namespace platform {

class Thread {
public:
    Thread() = default;
    ~Thread() { Wait(); }
    Thread(Thread&&) noexcept = default;
    Thread& operator=(Thread&& other) noexcept {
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
    bool Start(F&& f) {
        if (state_)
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
    void Wait() {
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
