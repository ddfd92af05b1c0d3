/*
 * Compares two running counts with those kept from the last sample and turns the time since then
 * into at most one state change per call.
 */
#include "app/core/head_input_watch.h"

namespace tarvix {

void HeadInputWatch::restart(std::uint64_t samples, std::uint64_t refused, long long nowMs) {
    samples_ = samples;
    refusedAtLastSample_ = refused;
    refusedInGap_ = 0;
    lastSampleMs_ = nowMs;
    lastGapMs_ = 0;
    state_ = State::Receiving;
}

HeadInputWatch::Change HeadInputWatch::update(std::uint64_t samples, std::uint64_t refused,
                                              long long nowMs) {
    // A count that went down belongs to another source: counted from here.
    if (refused < refusedAtLastSample_) refusedAtLastSample_ = refused;
    // With 40 refused at the last sample and 43 now, the gap holds 3.
    refusedInGap_ = refused - refusedAtLastSample_;
    if (samples != samples_) {
        samples_ = samples;
        refusedAtLastSample_ = refused;
        lastGapMs_ = nowMs - lastSampleMs_;
        lastSampleMs_ = nowMs;
        // Read before state_ is overwritten, or CameBack could never be returned.
        const bool wasQuiet = quiet();
        state_ = State::Receiving;
        return wasQuiet ? Change::CameBack : Change::None;
    }
    const long long sinceSample = nowMs - lastSampleMs_;
    // Quiet can still become Unreadable, but not the reverse: once Unreadable, only a new sample
    // changes the state.
    if (state_ != State::Unreadable && refusedInGap_ > 0 && sinceSample >= kUnreadableAfterMs) {
        state_ = State::Unreadable;
        return Change::WentUnreadable;
    }
    if (state_ != State::Receiving || sinceSample < kQuietAfterMs) return Change::None;
    state_ = State::Quiet;
    return Change::WentQuiet;
}

}  // namespace tarvix
