#pragma once
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvix {

class ConfigStore;
class ProgramFolder;

inline constexpr std::size_t kMaxPathBytes = 300;
inline constexpr std::size_t kMaxNameBytes = 49;
inline constexpr std::size_t kRecordingNameLength = 26;
inline constexpr int kReferenceCopyId = 99000000;
inline constexpr int kMaxId = 99999999;
inline constexpr std::size_t kIdHistoryMaxBytes = 89;

// Where the ID and the year sit, counted back from the end of a recording
// path; every derived name relies on these two positions.
inline constexpr std::size_t kIdFromEnd = 26;
inline constexpr std::size_t kYearFromEnd = 18;

// The length text of a recording whose length cannot be measured (a file
// that does not open reads a frame rate of 0). Same width as " 07s", so the
// column stays aligned, and not "0", which would mean "not measured yet" and
// make every showing of the list open the broken file again.
inline constexpr const char* kUnknownLengthText = " --s";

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

// An ID as the eight digits of a recording's name, "%08d".
std::string eightDigitId(int id);

// The recordings' folder in the program folder, used when key 16 is empty.
inline constexpr const char* kRecordingFolderName = "gazou";

// `saveFolder` (key 16) when not empty, otherwise programFolder + "/gazou".
// No trailing '/' (except for the root folder itself).
std::string recordingFolder(std::string_view saveFolder, std::string_view programFolder);
// The same from the settings (key 16) and the program folder, now.
std::string recordingFolder(const ConfigStore& settings, const ProgramFolder& programFolder);

// folder + '/' + name, without doubling a '/' that ends the folder (the
// root folder). Recording paths are compared as text, so every path of a
// recording (the recorder's, the scan's) is spelled by this one rule.
std::string pathInFolder(std::string_view folder, std::string_view name);

// folder + "/" + "%08d%04d%02d%02d%02d%02d%02d.wmv" from the recording folder,
// the ID and the local start time. Empty when the result would exceed 300 bytes, and when the ID
// or the time would not give a 26-character name, or the folder holds a NUL
// byte (the caller then refuses to record instead of writing a file under a
// wrong name). No path given out by this file ever holds a NUL byte.
std::string makeRecordingPath(std::string_view folder, int id, const std::tm& localStart);

// The characters after the last '/' (the whole text when there is none).
std::string fileNameOf(std::string_view path);

// -1 for a rejected name (shorter than 5, longer than 49 bytes, or holding a
// '/'); otherwise the ID, with `out` and `label` filled when given.
// `label` is "%08d %04d-%02d-%02d %02d:%02d". Fields are read as plain digits
// up to their width; the first field without a digit ends the reading and
// leaves it and the following fields 0, so no negative ID comes out of a name.
int parseRecordingName(std::string_view name, RecordingName* out = nullptr,
                       std::string* label = nullptr);

// The integer value of the leading digits among the first eight characters.
int idOfName(std::string_view name);

// True when the character 26 places before the end is '9'.
bool isReferenceName(std::string_view pathOrName);

// The path of the reference copy (ID 99000000), or nothing when the path does
// not qualify: at most 300 bytes, containing ".avi" or ".wmv", '2' 18 places
// before the end, and a file name of at least 26 bytes so that the eight ID
// characters lie inside the name.
std::optional<std::string> referenceCopyPath(std::string_view path);

// The same path with the eight ID characters replaced by "%08d" of newId.
// Empty when the file name is shorter than a recording name or newId is not
// an ID (0..99999999).
std::string pathWithId(std::string_view path, int newId);

// Raised by trimmedCopyPath when the source name cannot give a trimmed name.
// The command that asked reports what() to the examiner and writes nothing.
class TrimNameError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A path for the trimmed copy that does not exist yet: the source's folder
// and ID with the local start time moved on by offsetSeconds (one second for
// 0, nothing for a negative offset), then one second more for as long as a
// file of that name exists. Throws TrimNameError.
std::string trimmedCopyPath(std::string_view path, int offsetSeconds);

// The text of the length column for a length in seconds. A length that is
// negative, not a number or too large for whole seconds gives
// kUnknownLengthText.
std::string lengthText(float seconds);

// Length text from a frame count and a frame rate as read from a file; a rate
// of 0 or less, NaN or infinity gives kUnknownLengthText.
std::string lengthTextOf(double frameCount, double fps);

// The new ID history after an ID was confirmed (pure: the caller stores it).
// The history is returned unchanged for "00000000" and for a text that is not
// eight digits.
std::string rememberId(std::string_view history, std::string_view idText);

}  // namespace tarvix
