#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>

namespace tarvix {

// What a worker wants to see in the picture area: a frame (with what is drawn
// over it on screen only), or a plain fill.
struct PictureContent {
    enum class Kind { Frame, Fill };
    Kind kind = Kind::Fill;
    cv::Mat frame;                     // BGR, 8-bit, 3 channels; owned by the slot once put
    bool smoothScaling = true;         // false = nearest (fast), true = smooth
    bool manualGrid = false;           // the 3 x 3 grid of the manual head position
    bool playMark = false;             // the grey play triangle
    std::uint32_t fillRgb = 0xFFFFFF;  // for Kind::Fill, 0xRRGGBB
    // Fill the strip 32 pixels wide left of the picture with the button-face
    // colour too (the end of the live preview does this).
    bool clearLeftStrip = false;
};

// A one-place mailbox from the video workers to the picture widget. A worker
// never touches a widget: it puts its latest picture here; the UI thread
// takes it when it paints. A new picture replaces one not yet taken, so a
// slow screen never makes frames pile up. `notify` is called (from the
// worker's thread) only when the slot goes from empty to full; the UI
// implementation posts a repaint request to its own thread.
class FrameSlot {
  public:
    void setNotify(std::function<void()> notify) {
        std::lock_guard lock(mutex_);
        notify_ = std::move(notify);
    }

    void put(PictureContent content) {
        std::function<void()> notify;
        {
            std::lock_guard lock(mutex_);
            const bool wasEmpty = !pending_.has_value();
            pending_ = std::move(content);
            ++serial_;
            if (wasEmpty) notify = notify_;
        }
        if (notify) notify();
    }

    std::optional<PictureContent> take() {
        std::lock_guard lock(mutex_);
        std::optional<PictureContent> out = std::move(pending_);
        pending_.reset();
        return out;
    }

    // Number of pictures put so far (tests use it to wait for a picture).
    std::uint64_t serial() const {
        std::lock_guard lock(mutex_);
        return serial_;
    }

  private:
    mutable std::mutex mutex_;
    std::optional<PictureContent> pending_;
    std::function<void()> notify_;
    std::uint64_t serial_ = 0;
};

}  // namespace tarvix
