#pragma once

namespace tarvix {

// Whether a termination signal (SIGTERM, SIGINT, SIGHUP) has arrived. The
// window learns of it through its event loop; work that holds the window's
// thread for long (the load of a large catalogue at start) asks here
// instead, so that a logout or a shutdown is not kept waiting by it.
//
// noteTerminationSignal is safe in a signal handler.
void noteTerminationSignal() noexcept;
bool terminationSignalled() noexcept;

}  // namespace tarvix
