#pragma once
#include <chrono>

namespace tarvix {

// Keeps a recording on the file's fixed rate (30 pictures a second) whatever
// rate the camera gives, by the times the pictures came: a picture that
// comes early for its place in the file is dropped, and when one comes late
// the picture before it is written again for the places it missed. So a
// file of a 25- or 60-fps camera plays as long as the examination lasted,
// and its frame i shows the eye at i / 30 s (within about a frame), which is
// what the playback, the trim, the listed length and the eye measurement
// reckon with.
//
// The tolerance is lopsided on purpose: a picture is never read before it
// was taken, but it may be read late (a busy machine, a burst after a
// stall), so lateness is weak evidence of a slow camera and is allowed more
// before a picture is repeated.
//
// A camera that stops is never padded: once more than `maxFilledGap` has
// passed without a picture (or the caller breaks the run, for a picture that
// cannot be recorded), the file goes on with the next picture as it comes,
// and the time in between is not in the file.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    // In places of the file (1 / fps): a picture more than this early for
    // its place is dropped...
    static constexpr double kEarlyPlaces = 0.5;
    // ... and one more than this late has the picture before it repeated.
    static constexpr double kLatePlaces = 1.25;
    // The waiting picture's gap: what the screen shows as "no picture from
    // the camera" is never filled in the file.
    static constexpr std::chrono::milliseconds kMaxFilledGap{250};

    struct Step {
        int repeatsOfLast = 0;  // copies of the last written picture, written first
        bool write = false;     // whether this picture goes into the file
    };

    explicit FramePacer(int framesPerSecond,
                        std::chrono::milliseconds maxFilledGap = kMaxFilledGap);

    // A picture that came at `at`: what to write for it now.
    Step take(Clock::time_point at);
    // A break at `at` in the pictures that go into the file (one that
    // cannot be recorded, the stop): the copies of the last written picture
    // that bring the file up to `at`, when the camera was still delivering
    // then (within `maxFilledGap` of its last picture), else up to the end
    // of the last picture's own place. The next picture starts the file's
    // time afresh.
    int interrupt(Clock::time_point at);

    long repeated() const { return repeated_; }
    long dropped() const { return dropped_; }
    // Gaps longer than `maxFilledGap` (also one before a break) the file
    // skips, and their time: the file's length plus this is the time from
    // the first picture to the last break.
    long gaps() const { return gaps_; }
    Clock::duration gapTime() const { return gapTime_; }

  private:
    // Ends the run of written pictures with the copies of the last one that
    // fill the file up to `until`.
    int closeRun(Clock::time_point until);
    // Ends the run before a gap that lasts until `at`.
    int closeRunAtGap(Clock::time_point at);
    // When a place of the current run begins.
    Clock::time_point placeTime(long place) const;

    const double placesPerSecond_;
    const Clock::duration maxFilledGap_;
    bool running_ = false;  // a run of written pictures with one time base
    Clock::time_point base_;
    long placesSinceBase_ = 0;
    Clock::time_point lastSeen_;
    bool seen_ = false;
    Clock::time_point lastWritten_;
    long repeated_ = 0;
    long dropped_ = 0;
    long gaps_ = 0;
    Clock::duration gapTime_{};
};

}  // namespace tarvix
