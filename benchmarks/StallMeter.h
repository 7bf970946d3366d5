// The user-interface thread's longest stall: a ticker thread queues a closure
// on it every 10 ms, and the meter keeps the largest gap between two that ran.
#pragma once

#include <afx/CUiQueue.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

class StallMeter {
public:
    using Clock = std::chrono::steady_clock;

    StallMeter() {
        ticker_ = std::thread([this] {
            while (!stop_) {
                AfxRunOnUiThread([this] { Tick(); });
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~StallMeter() {
        stop_ = true;
        ticker_.join();
    }
    StallMeter(const StallMeter&) = delete;
    StallMeter& operator=(const StallMeter&) = delete;

    // A new step: its worst gap starts from now.
    void Begin() {
        last_ = Clock::now();
        worst_ = 0;
    }
    double Worst() const { return worst_; }

private:
    void Tick() {
        const Clock::time_point now = Clock::now();
        worst_ = (std::max)(worst_, std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }
    std::atomic<bool> stop_{false};
    Clock::time_point last_ = Clock::now();
    double worst_ = 0;
    std::thread ticker_;
};
