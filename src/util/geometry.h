#pragma once
#include <array>
#include <mutex>

namespace tarvix {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
    // rx <= px < rx + width, ry <= py < ry + height
    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

inline constexpr int kHitRectCount = 9;
inline constexpr int kHitPicture = 6;
inline constexpr int kHitReferenceList = 7;

// Where the picture, the bar and the hit rectangles are, in client pixels.
// Written by the layout on the UI thread on every repaint, read by the
// workers once per frame and by the mouse handling. A small lock keeps each
// rectangle whole: a worker never draws with the x of one layout and the
// width of the next.
class PictureGeometry {
  public:
    struct Snapshot {
        int clientWidth = 0;
        int clientHeight = 0;
        Rect picture;
        Rect bar;
        std::array<Rect, kHitRectCount> hits{};
    };

    void publish(const Snapshot& s) {
        std::lock_guard lock(mutex_);
        snapshot_ = s;
    }
    Snapshot snapshot() const {
        std::lock_guard lock(mutex_);
        return snapshot_;
    }
    Rect picture() const {
        std::lock_guard lock(mutex_);
        return snapshot_.picture;
    }
    Rect bar() const {
        std::lock_guard lock(mutex_);
        return snapshot_.bar;
    }
    int barWidth() const { return bar().width; }

  private:
    mutable std::mutex mutex_;
    Snapshot snapshot_;
};

}  // namespace tarvix
