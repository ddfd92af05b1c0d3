#pragma once
#include <array>
#include <string_view>

#include "util/geometry.h"

namespace tarvix {

// Review arithmetic: frames, bar pixels, the bar handles and the hit tests.
// All pure; the controller and the playback worker apply the results.

inline constexpr int kDefaultPlaybackFps = 30;
// The frame rate playback is paced with, from key 2. A key 2 of 0 or less
// cannot pace anything; such a value plays at the default 30 frames per
// second rather than as fast as the disk allows or not at all.
int playbackFps(int key2);

// Bar offset v (pixels) to a frame: v * frameCount / barWidth, truncated.
// A bar width of 0 or less (no picture area) gives frame 0. The product is
// formed in 64 bits so long files on wide bars do not overflow.
int frameOfBar(int v, int frameCount, int barWidth);
// The frame at which playback of the range stops: rangeEnd * frameCount /
// barWidth - 1. Without a bar (width 0 or less) the range is the whole file.
int rangeEndFrame(int rangeEnd, int frameCount, int barWidth);

// The frame to hold when playback is paused at framePos: framePos itself, or
// 0 at the last frame (so the next play starts from the beginning).
int pauseTarget(int framePos, int frameCount);
// The frame a step lands on: framePos + step, a target above frameCount
// becomes frameCount - 5, one below 0 becomes 1.
int stepTarget(int framePos, int step, int frameCount);

// What Enter, Space, a click on the picture and a double-click on the bar do.
enum class ToggleAction {
    None,
    Pause,         // seekTarget = pauseTarget(...), paused
    Resume,        // not paused
    Start,         // start the worker on playPath from frame 0
    OpenSelected,  // Review, playPath = selectedPath, whole range, then Start
};
struct ToggleInput {
    bool inReview = false;
    bool inAllList = false;
    bool workerRunning = false;
    bool paused = false;
    std::string_view playPath;
    bool playPathExists = false;
    std::string_view selectedPath;
};
ToggleAction togglePlay(const ToggleInput& in);

// True for a path of 20 to 300 bytes that contains ".avi" or ".wmv".
bool isVideoName(std::string_view path);

// What is being dragged on the bar.
enum BarDrag : int { kBarDragNone = 0, kBarDragStart = 1, kBarDragPosition = 2, kBarDragEnd = 3 };

// A press within 13 pixels of a range handle grabs it (the start handle
// first); elsewhere the position is dragged. The picture holds on the frame
// under the press.
struct BarPress {
    int drag = kBarDragNone;
    int dragOffset = 0;  // handle minus pressed point
    int seekTarget = 0;
};
BarPress barPress(int v, int rangeStart, int rangeEnd, int frameCount, int barWidth);

// The least distance between the two range handles, in bar pixels.
inline constexpr int kMinRangePixels = 20;

// A drag to bar offset v (v < 0: the pointer left the bar band, the drag
// ends and nothing moves). The range start stays at least 0 and 20 pixels
// before the end; the end stays 20 pixels after the start and, like the
// bar drawing does, no further than the bar's width.
struct BarDragStep {
    int drag = kBarDragNone;
    int seekTarget = 0;
    int rangeStart = 0;
    int rangeEnd = 0;
};
BarDragStep barDragTo(int drag, int v, int dragOffset, int rangeStart, int rangeEnd, int frameCount,
                      int barWidth);

// A point (client pixels) on the bar band: the bar offset 0..bar width;
// -2 inside the picture (outside the band); -1 elsewhere.
int barHit(int x, int y, const Rect& bar, const Rect& picture);

// The hit rectangle (0..8) under a point in Review, the last match winning;
// -1 outside Review, where nothing matches and on the bar band.
int hitRegion(bool inReview, int x, int y, const PictureGeometry::Snapshot& geometry);

// The grey play mark over the picture: 60 one-pixel-high strips forming a
// triangle pointing right, 60 pixels high, left of the picture's centre.
inline constexpr int kPlayMarkGrey = 200;  // red, green and blue
std::array<Rect, 60> playMarkStrips(const Rect& picture);

}  // namespace tarvix
