#pragma once
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvix {

inline constexpr std::size_t kMaxPathBytes = 300;
inline constexpr std::size_t kMaxNameBytes = 49;
inline constexpr std::size_t kRecordingNameLength = 26;
inline constexpr int kReferenceCopyId = 99000000;

// The fields read back from a recording file name.
struct RecordingName {
    int id = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::string rest;  // what follows the seconds, normally ".wmv"
};

// Key 16 when not empty, otherwise programFolder + "/gazou". No trailing '/'.
std::string recordingFolder();

// folder + "/" + "%08d%04d%02d%02d%02d%02d%02d.wmv" from the ID and the local
// start time. Empty when the result would exceed 300 bytes.
std::string makeRecordingPath(int id, const std::tm& localStart);

// The characters after the last '/'.
std::string fileNameOf(std::string_view path);

// -1 for a rejected name (shorter than 5, longer than 49 bytes, or holding a
// '/'); otherwise the ID, with `out` and `label` filled when given.
// `label` is "%08d %04d-%02d-%02d %02d:%02d".
int parseRecordingName(std::string_view name, RecordingName* out = nullptr,
                       std::string* label = nullptr);

// The integer value of the first eight characters of a name.
int idOfName(std::string_view name);

// True when the character 26 places before the end is '9'.
bool isReferenceName(std::string_view pathOrName);

// The path of the reference copy (ID 99000000), or nothing when the path does
// not qualify.
std::optional<std::string> referenceCopyPath(std::string_view path);

// The same path with the eight ID characters replaced by "%08d" of newId.
// Empty when the path is shorter than a recording name.
std::string pathWithId(std::string_view path, int newId);

// Raised by trimmedCopyPath when the source name cannot give a trimmed name.
class TrimNameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A path for the trimmed copy that does not exist yet (see the trimming
// rules); throws TrimNameError.
std::string trimmedCopyPath(std::string_view path, int offsetSeconds);

// The text of the length column for a length in seconds.
std::string lengthText(float seconds);

// Length text from a frame count and a frame rate as read from a file; safe
// for a rate of 0 or less and for NaN.
std::string lengthTextOf(double frameCount, double fps);

// The new ID history after an ID was confirmed (pure: the caller stores it).
std::string rememberId(std::string_view history, std::string_view idText);

}  // namespace tarvix
