#pragma once

namespace tarvix {

// A descriptor that becomes readable when signalled, so a worker waiting in
// poll() on a socket or a serial port hears a stop request at once instead
// of at its next time-out. Signalled until cleared.
class WakeEvent {
  public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    void signal();
    void clear();
    int fd() const { return fd_; }

  private:
    int fd_;
};

// What waitReadable saw.
enum class WaitResult { Readable, TimedOut, Woken, Failed };

// Waits up to `timeoutMs` for `fd` to have data (or a hang-up, which the
// next read reports) or for `wake` to be signalled.
WaitResult waitReadable(int fd, const WakeEvent& wake, int timeoutMs);

}  // namespace tarvix
