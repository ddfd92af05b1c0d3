#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

namespace tarvix {

// What the examiner asks of the playback: hold or play, the frame to hold
// on, and the review range in bar pixels (0 .. bar width). Always replaced
// whole, so the worker never sees half of a bar press.
struct PlaybackCommand {
    bool paused = false;
    int seekTarget = 0;
    int rangeStart = 0;
    int rangeEnd = 0;
    bool operator==(const PlaybackCommand&) const = default;
};

// The review state between the UI thread and the playback worker, with one
// writer per field:
// - the command is written by the UI (`send` and the small edits below),
//   each write numbered; the worker writes it only through `rewind`, which
//   is refused when a newer command has arrived since the worker looked, so
//   a bar press that lands during a range-end rewind always wins;
// - the position and the frame count are published by whoever puts the
//   picture on screen: the worker while it runs, the UI's still otherwise.
class PlaybackControl {
  public:
    struct Seen {
        PlaybackCommand command;
        std::uint64_t number = 0;
    };

    PlaybackCommand command() const {
        std::lock_guard lock(mutex_);
        return command_;
    }
    // The command and its number, for the worker.
    Seen look() const {
        std::lock_guard lock(mutex_);
        return {command_, number_};
    }
    void send(const PlaybackCommand& command) {
        std::lock_guard lock(mutex_);
        command_ = command;
        ++number_;
    }
    // Some fields changed, the rest kept, as one numbered command: a worker's
    // rewind in between is never undone by writing back what was read before.
    template <typename Edit>
    void change(Edit edit) {
        std::lock_guard lock(mutex_);
        edit(command_);
        ++number_;
    }
    void setPaused(bool paused) {
        change([&](PlaybackCommand& c) { c.paused = paused; });
    }
    void hold(int frame) {
        change([&](PlaybackCommand& c) {
            c.paused = true;
            c.seekTarget = frame;
        });
    }
    void setSeekTarget(int frame) {
        change([&](PlaybackCommand& c) { c.seekTarget = frame; });
    }
    void setRange(int start, int end) {
        change([&](PlaybackCommand& c) {
            c.rangeStart = start;
            c.rangeEnd = end;
        });
    }

    // The worker's own hold at `frame` (end of the range, end of the file):
    // applied only when the command is still the one numbered `seenNumber`.
    // False when a newer command came in between; the worker then follows
    // that one instead.
    bool rewind(int frame, std::uint64_t seenNumber) {
        std::lock_guard lock(mutex_);
        if (number_ != seenNumber) return false;
        command_.paused = true;
        command_.seekTarget = frame;
        ++number_;
        return true;
    }

    int framePos() const { return framePos_; }
    int frameCount() const { return frameCount_; }
    void publishPosition(int framePos) { framePos_ = framePos; }
    void publishFrameCount(int frameCount) { frameCount_ = frameCount; }

  private:
    mutable std::mutex mutex_;
    PlaybackCommand command_;
    std::uint64_t number_ = 0;
    std::atomic<int> framePos_{0};
    std::atomic<int> frameCount_{1000};  // 1000 until a file is loaded
};

}  // namespace tarvix
