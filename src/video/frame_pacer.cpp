#include "video/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace tarvix {
namespace {

double secondsBetween(FramePacer::Clock::time_point from, FramePacer::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

FramePacer::FramePacer(int framesPerSecond, std::chrono::milliseconds maxFilledGap)
    : placesPerSecond_(framesPerSecond), maxFilledGap_(maxFilledGap) {}

FramePacer::Step FramePacer::take(Clock::time_point at) {
    const bool gap = seen_ && at - lastSeen_ > maxFilledGap_;
    seen_ = true;
    lastSeen_ = at;
    Step step;
    if (running_ && gap) step.repeatsOfLast = closeRunAtGap(at);
    if (!running_) {
        running_ = true;
        base_ = at;
        placesSinceBase_ = 1;
        lastWritten_ = at;
        step.write = true;
        return step;
    }
    // How late this picture is for the next place of the file.
    const double late = secondsBetween(base_, at) * placesPerSecond_ - double(placesSinceBase_);
    if (late < -kEarlyPlaces) {
        ++dropped_;
        return step;
    }
    const int repeats = late > kLatePlaces ? int(std::ceil(late - kLatePlaces)) : 0;
    repeated_ += repeats;
    placesSinceBase_ += repeats + 1;
    lastWritten_ = at;
    step.repeatsOfLast += repeats;
    step.write = true;
    return step;
}

int FramePacer::interrupt(Clock::time_point at) {
    if (!running_) return 0;
    return at - lastSeen_ > maxFilledGap_ ? closeRunAtGap(at) : closeRun(at);
}

FramePacer::Clock::time_point FramePacer::placeTime(long place) const {
    return base_ + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(double(place) / placesPerSecond_));
}

int FramePacer::closeRunAtGap(Clock::time_point at) {
    // The last picture keeps its own place only; from there to `at` the
    // camera gave nothing.
    const int copies = closeRun(lastWritten_ + (placeTime(1) - placeTime(0)));
    ++gaps_;
    gapTime_ += std::max(Clock::duration::zero(), at - placeTime(placesSinceBase_));
    return copies;
}

int FramePacer::closeRun(Clock::time_point until) {
    if (!running_) return 0;
    running_ = false;
    // The last picture stands for its time up to the break, so that the
    // file ends where the camera's pictures did.
    const long places = std::lround(secondsBetween(base_, until) * placesPerSecond_);
    const int copies = int(std::max(0L, places - placesSinceBase_));
    repeated_ += copies;
    placesSinceBase_ += copies;
    return copies;
}

}  // namespace tarvix
