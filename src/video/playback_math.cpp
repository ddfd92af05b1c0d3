/*
 * Turns pointer positions, frame numbers and player state into the values that playback and the
 * review bar act on. Bar offsets become frames in 64-bit arithmetic, and the press and drag
 * functions reuse that conversion for their seek target. Nothing is stored here: the kind and
 * offset of a drag leave barPress as results and come back as arguments of barDragTo.
 */
#include "video/playback_math.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "util/text.h"

namespace tarvix {
namespace {

int clampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

int playbackFps(int key2) {
    return key2 > 0 ? key2 : kDefaultPlaybackFps;
}

int frameOfBar(int v, int frameCount, int barWidth) {
    if (barWidth <= 0) return 0;
    return clampToInt(static_cast<std::int64_t>(v) * frameCount / barWidth);
}

int rangeEndFrame(int rangeEnd, int frameCount, int barWidth) {
    if (barWidth <= 0) return frameCount;
    // With rangeEnd 400, 900 frames and a bar 800 pixels wide this is 450 - 1 = 449.
    return clampToInt(static_cast<std::int64_t>(rangeEnd) * frameCount / barWidth - 1);
}

int pauseTarget(int framePos, int frameCount) {
    // Of 100 frames, 98 is kept and 99 becomes 0.
    return framePos > frameCount - 2 ? 0 : framePos;
}

int stepTarget(int framePos, int step, int frameCount) {
    const std::int64_t target = static_cast<std::int64_t>(framePos) + step;
    if (target > frameCount) return frameCount - 5;
    if (target < 0) return 1;
    return static_cast<int>(target);
}

ToggleAction togglePlay(const ToggleInput& in) {
    if (in.inReview) {
        // A running worker is toggled whatever playPath holds; the path matters only for a new
        // start.
        if (in.workerRunning) return in.paused ? ToggleAction::Resume : ToggleAction::Pause;
        if (in.playPath.size() < 3 || !in.playPathExists) return ToggleAction::None;
        return ToggleAction::Start;
    }
    if (in.inAllList && isVideoName(in.selectedPath)) return ToggleAction::OpenSelected;
    return ToggleAction::None;
}

bool isVideoName(std::string_view path) {
    return path.size() >= 20 && path.size() <= 300 &&
           (contains(path, ".avi") || contains(path, ".wmv"));
}

BarPress barPress(int v, int rangeStart, int rangeEnd, int frameCount, int barWidth) {
    BarPress press;
    // With handles at 100 and 120, a press at 110 is near both and takes the start.
    if (rangeStart - 14 < v && v < rangeStart + 14) {
        press.drag = kBarDragStart;
        // Keeps the handle from jumping to the pointer: handle 100 pressed at 95 gives 5, and a
        // drag to 195 then puts it at 200.
        press.dragOffset = rangeStart - v;
    } else if (rangeEnd - 14 < v && v < rangeEnd + 14) {
        press.drag = kBarDragEnd;
        press.dragOffset = rangeEnd - v;
    } else {
        press.drag = kBarDragPosition;
    }
    press.seekTarget = frameOfBar(v, frameCount, barWidth);
    return press;
}

BarDragStep barDragTo(int drag, int v, int dragOffset, int rangeStart, int rangeEnd, int frameCount,
                      int barWidth) {
    BarDragStep step{drag, 0, rangeStart, rangeEnd};
    if (v < 0) {
        step.drag = kBarDragNone;
        return step;
    }
    // At v == barWidth the conversion gives frameCount, one past the last index, hence the cap.
    step.seekTarget = std::min(frameOfBar(v, frameCount, barWidth), frameCount - 1);
    if (drag == kBarDragStart) {
        // With the end at 300, v 290 and offset 5, the wanted 295 is held back to 280.
        step.rangeStart = std::max(std::min(v + dragOffset, rangeEnd - kMinRangePixels), 0);
    } else if (drag == kBarDragEnd) {
        step.rangeEnd = std::max(std::min(v + dragOffset, barWidth), rangeStart + kMinRangePixels);
    }
    return step;
}

int barHit(int x, int y, const Rect& bar, const Rect& picture) {
    if (bar.y - picture.height / 10 <= y && y < bar.y + 30 + bar.height) {
        if (bar.x - 15 <= x && x <= bar.x + bar.width + 15) {
            if (x < bar.x) return 0;
            if (x > bar.x + bar.width) return bar.width;
            return x - bar.x;
        }
        // Level with the band but beyond its 15-pixel side margins: -1 even where the picture lies
        // under the point.
        return -1;
    }
    if (picture.x < x && x < picture.x + picture.width && picture.y < y &&
        y < picture.y + picture.height) {
        return -2;
    }
    return -1;
}

int hitRegion(bool inReview, int x, int y, const PictureGeometry::Snapshot& geometry) {
    if (!inReview) return -1;
    int region = -1;
    for (int i = 0; i < kHitRectCount; ++i) {
        if (geometry.hits[i].contains(x, y)) region = i;
    }
    if (barHit(x, y, geometry.bar, geometry.picture) >= 0) return -1;
    return region;
}

std::array<Rect, 60> playMarkStrips(const Rect& picture) {
    const int cx = picture.x + picture.width / 2 - 30;
    const int cy = picture.y + picture.height / 2;
    std::array<Rect, 60> strips{};
    for (int k = 0; k < 30; ++k) {
        // The rows run from cy - 30 to cy + 29: widths grow from 0 to 58, then shrink from 60 to
        // 2.
        strips[k] = Rect{cx, cy - 30 + k, 2 * k, 1};
        strips[30 + k] = Rect{cx, cy + k, 60 - 2 * k, 1};
    }
    return strips;
}

}  // namespace tarvix
