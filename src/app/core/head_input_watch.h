#pragma once
#include <cstdint>

namespace tarvix {

// Watches the head sensor (the motion board or the phone) while it drives
// the head figure: a board pulled out or a phone that stops sending leaves
// the figure frozen at its last pose, which looks just like a patient who
// keeps still. Fed the sensor's sample count on every tick, it tells when
// nothing has come for `kQuietAfterMs` and when samples come again.
class HeadInputWatch {
  public:
    // About a second: the board sends 50 and the phone some 30 samples a
    // second, so a second without one is no jitter of the link.
    static constexpr long long kQuietAfterMs = 1000;

    enum class Change { None, WentQuiet, CameBack };

    // Starts watching afresh (a new recording, another source): the source
    // gets its full second from `nowMs` before it counts as quiet.
    void restart(std::uint64_t samples, long long nowMs);
    // The count now; says what changed since the last call.
    Change update(std::uint64_t samples, long long nowMs);

    bool quiet() const { return quiet_; }
    // How long ago the last sample came.
    long long msSinceLastSample(long long nowMs) const { return nowMs - lastSampleMs_; }
    // The time between the last two samples: after CameBack, how long the
    // sensor was quiet.
    long long lastGapMs() const { return lastGapMs_; }

  private:
    std::uint64_t samples_ = 0;
    long long lastSampleMs_ = 0;
    long long lastGapMs_ = 0;
    bool quiet_ = false;
};

}  // namespace tarvix
