#pragma once
// Waiting for a condition instead of for a fixed time, so that a test's
// verdict never depends on how busy the machine is. The bound is generous:
// it only ends a test whose condition never comes.
#include <chrono>
#include <functional>
#include <thread>

namespace tarvix::testing {

inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds bound = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

}  // namespace tarvix::testing
