#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix {

// The head track of a recording: for every frame stored in NAME.wmv, the
// head orientation its burnt-in figure shows and where it came from, in a
// small text file beside it, NAME.head.csv (docs/head_track.md has the
// format). A sidecar, not a part of the ASF file: it is appended and synced
// as the frames are, so a crash loses no more of it than of the video, any
// reader opens it without the program, and older recordings and the
// reference system's simply have none.

// One row: the stored frame's number (from 0), its time in the file in
// seconds, the source ("board", "phone", "preset", "none"), the posture the
// figure's body mark shows ("supine", "seated": the pose the head was reset
// in) and the head quaternion.
struct HeadTrackRow {
    long frame = 0;
    double timeS = 0;
    std::string source;
    std::string posture;
    float w = 0;
    float x = 0;
    float y = 0;
    float z = 0;
};

inline constexpr const char* kHeadTrackHeader = "frame,time_s,source,posture,w,x,y,z";
inline constexpr const char* kHeadTrackSuffix = ".head.csv";

// NAME.head.csv for NAME.wmv (the recording's last extension replaced); ""
// for a path without a file name.
std::string headTrackPath(const std::string& recordingPath);
// True for a head track's file name: never taken for a recording.
bool isHeadTrackName(std::string_view name);

// One line with its '\n', in '.' decimals whatever the locale.
std::string headTrackLine(const HeadTrackRow& row);

// The rows of a head track's text, in order; lines that do not parse (a
// line cut by a crash, a hostile file) are left out. Nothing when the
// header is not the track's.
std::optional<std::vector<HeadTrackRow>> parseHeadTrack(std::string_view text);
// The track's text for the frames [first, first + count), numbered from 0
// and timed from 0 again at `framesPerSecond`.
std::string cutHeadTrack(const std::vector<HeadTrackRow>& rows, long first, long count,
                         double framesPerSecond);

// Reads `recordingPath`'s track (nothing when it has none or it is not a
// track) .
std::optional<std::vector<HeadTrackRow>> readHeadTrack(const std::string& recordingPath);
// Writes the track of `destination` (atomically) from `source`'s frames
// [first, first + count). True when the source has no track (nothing to
// follow) or the cut track was written.
bool copyHeadTrackCut(const std::string& source, const std::string& destination, long first,
                      long count, double framesPerSecond);

}  // namespace tarvix
