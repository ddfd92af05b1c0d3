#pragma once
#include <atomic>

namespace tarvix {

// The review state shared between the UI thread and the playback worker.
// Each value is read once or twice per frame; the UI writes paused,
// seekTarget and the range, the worker writes framePos and frameCount and,
// at rewinds, paused and seekTarget.
struct PlaybackControl {
    std::atomic<int> framePos{0};
    std::atomic<int> frameCount{1000};  // 1000 until a file is loaded
    std::atomic<int> seekTarget{0};
    std::atomic<int> rangeStart{0};  // bar pixels, 0 .. bar width
    std::atomic<int> rangeEnd{0};
    std::atomic<bool> paused{false};
    std::atomic<bool> afterSeek{false};
};

}  // namespace tarvix
