/*
 * Compares sample counts between calls and reports each change between quiet and sending once,
 * using the caller's clock.
 */
#include "app/core/head_input_watch.h"

namespace tarvix {

void HeadInputWatch::restart(std::uint64_t samples, long long nowMs) {
    samples_ = samples;
    lastSampleMs_ = nowMs;
    lastGapMs_ = 0;
    quiet_ = false;
}

HeadInputWatch::Change HeadInputWatch::update(std::uint64_t samples, long long nowMs) {
    if (samples != samples_) {
        samples_ = samples;
        // The gap must be taken before the last sample's time is overwritten, or it would be 0.
        lastGapMs_ = nowMs - lastSampleMs_;
        lastSampleMs_ = nowMs;
        const bool wasQuiet = quiet_;
        quiet_ = false;
        return wasQuiet ? Change::CameBack : Change::None;
    }
    if (quiet_ || nowMs - lastSampleMs_ < kQuietAfterMs) return Change::None;
    quiet_ = true;
    return Change::WentQuiet;
}

}  // namespace tarvix
