#pragma once
#include <array>
#include <string>
#include <string_view>

namespace tarvix {

// Texts of the window's digit displays. Each character is drawn from the
// digit strip; a character the strip has no glyph for draws as a blank cell.

inline constexpr char kBlankCell = ' ';

// The eight cells of a number box: "%08d" of n (of 0 above 99999999), leading
// zeros blank, at least the last digit shown.
std::array<char, 8> numberBoxCells(long long n);

// What the time pane shows.
struct TimeDisplay {
    enum class Kind {
        Clear,       // modes without a time: the text row is cleared
        Recording,   // elapsed time and the blinking record dot
        NoRecorder,  // Recording mode but nothing records: no count, no dot
        Review,      // position / total of the shown recording
    };
    Kind kind = Kind::Clear;
    std::string text;
    bool dotOn = false;  // red when on, light grey when off
};

// "%02d:%02d" of the whole seconds; the dot is on in odd seconds. A negative
// count shows as 00:00.
TimeDisplay recordingTimeDisplay(int elapsedMs);
// "--:--" with no dot: the examiner must not see time counting when nothing
// is written.
TimeDisplay noRecorderTimeDisplay();
// "%02d:%02d/%02d:%02d": position minutes (unbounded) and seconds, total
// minutes modulo 100 and seconds, in whole seconds at `fps` frames per
// second. With fps <= 0 (key 2 not usable) no time can be known and the
// text is "--:--/--:--". Negative frame numbers count as 0.
TimeDisplay reviewTimeDisplay(int framePos, int frameCount, int fps);

// Centre of the record dot in the time pane's coordinates for a picture of
// width vw whose top is at y0. The dot belongs 32 pixels right of the
// picture's centre at client row 79; where that row is outside the pane's
// text row the dot is moved to the nearest place inside it, so the examiner
// always sees that a recording runs.
struct PanePoint {
    int x = 0;
    int y = 0;
};
inline constexpr int kRecordDotRadius = 7;
PanePoint recordDotCentre(int vw, int y0);

// The 25 characters drawn for a recording's date and time: its label
// "%08d %04d-%02d-%02d %02d:%02d" from the file name of `path`, or blanks for
// a name that is not a recording's, so nothing stale stays in the pane.
inline constexpr std::size_t kFileTimeLength = 25;
std::string fileTimeText(std::string_view path);

// The port indicator's number.
struct PortDisplay {
    enum class Kind { Empty, NotFound, Digits };
    Kind kind = Kind::Empty;
    std::string digits;  // "%03d" for Digits
    // The head sensor has sent nothing for about a second.
    bool quiet = false;
};
// 0: no port (empty box); 1 to 999 except 255: "%03d"; 255 (none found) and
// anything the three cells cannot show: the question marks.
PortDisplay portDisplay(int port);

}  // namespace tarvix
