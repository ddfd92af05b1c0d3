#pragma once
#include <cstdint>

namespace tarvix {

// Watches the head sensor (the motion board or the phone) while it drives
// the head figure: a board pulled out or a phone that stops sending leaves
// the figure frozen at its last pose, which looks just like a patient who
// keeps still. Fed the sensor's sample count on every tick, it tells when
// nothing has come for `kQuietAfterMs` and when samples come again. Fed the
// board's count of refused packets too, it tells a board that sends only
// packets it cannot read (noise on the line, a board gone wrong) apart
// from a quiet one, and sooner.
class HeadInputWatch {
  public:
    // About a second: the board sends 50 and the phone some 30 samples a
    // second, so a second without one is no jitter of the link.
    static constexpr long long kQuietAfterMs = 1000;
    // A board that sends, but nothing readable, is told sooner: its refused
    // packets are proof that the line is alive and that its head data is
    // not. A packet refused now and then among good ones is no fault; this
    // long (some 15 packets) with refused ones and no good one is.
    static constexpr long long kUnreadableAfterMs = 300;

    enum class Change { None, WentQuiet, WentUnreadable, CameBack };

    // Starts watching afresh (a new recording, another source): the source
    // gets its full second from `nowMs` before it counts as quiet.
    void restart(std::uint64_t samples, std::uint64_t refused, long long nowMs);
    // The counts now; says what changed since the last call.
    Change update(std::uint64_t samples, std::uint64_t refused, long long nowMs);

    // No sample is coming: the sensor is silent, or sends nothing readable.
    bool quiet() const { return state_ != State::Receiving; }
    bool unreadable() const { return state_ == State::Unreadable; }
    // How long ago the last sample came.
    long long msSinceLastSample(long long nowMs) const { return nowMs - lastSampleMs_; }
    // The time between the last two samples: after CameBack, how long the
    // sensor was quiet.
    long long lastGapMs() const { return lastGapMs_; }
    // Packets refused since the last sample (until the next one comes, then
    // those of the gap before it).
    std::uint64_t refusedInGap() const { return refusedInGap_; }

  private:
    enum class State { Receiving, Quiet, Unreadable };

    std::uint64_t samples_ = 0;
    std::uint64_t refusedAtLastSample_ = 0;
    std::uint64_t refusedInGap_ = 0;
    long long lastSampleMs_ = 0;
    long long lastGapMs_ = 0;
    State state_ = State::Receiving;
};

}  // namespace tarvix
