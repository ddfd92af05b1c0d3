#include "util/termination_signal.h"

#include <atomic>

namespace tarvix {
namespace {

// Lock-free, so that a signal handler may set it.
std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void noteTerminationSignal() noexcept {
    signalled.store(true, std::memory_order_relaxed);
}

bool terminationSignalled() noexcept {
    return signalled.load(std::memory_order_relaxed);
}

}  // namespace tarvix
