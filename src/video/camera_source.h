#pragma once
#include <array>
#include <functional>
#include <opencv2/videoio.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "config/config_store.h"

namespace tarvix {

// A stream that accepts the connection and then sends nothing would hold
// OpenCV's FFmpeg back end for 30 s in open or read. These bounds are passed
// at open time, so a stalled or dead IP camera costs at most this long and
// a worker always gets back to its stop flag.
inline constexpr int kStreamOpenTimeoutMs = 3000;
inline constexpr int kStreamReadTimeoutMs = 1500;

inline constexpr int kMaxProbedCameras = 10;

// The camera choice (key 7) names the IP camera when it contains a "9".
bool isIpCameraChoice(std::string_view cameraText);

// Opens `capture` on the chosen source: the key 17 address when the choice
// names the IP camera, otherwise the device index given by the choice. API
// preference CAP_ANY; no capture property is set. The caller asks isOpened.
void openCameraSource(cv::VideoCapture& capture, std::string_view cameraText,
                      std::string_view ipAddress);
// The same from the settings.
void openCameraSource(cv::VideoCapture& capture, const ConfigStore& store);

// How many consecutive device indices from 0 open, at most ten; counting
// stops at the first index that does not.
int countConsecutiveCameras(const std::function<bool(int index)>& opens);

// Counts the attached devices (each device found costs a 200 ms pause, as
// the devices need it after a release). The start-up keeps the count.
int probeCameras();

// The camera submenu: "Camera 1" to "Camera 5" and "IP_Camera".
struct CameraMenuEntry {
    int commandId;
    const char* text;
    int value;  // written to key 7
};
inline constexpr std::array<CameraMenuEntry, 6> kCameraMenuEntries{{
    {32817, "Camera 1", 0},
    {32816, "Camera 2", 1},
    {32818, "Camera 3", 2},
    {32819, "Camera 4", 3},
    {32820, "Camera 5", 4},
    {32849, "IP_Camera", 9},
}};

// The entries the submenu keeps, in their order: the first `cameraCount`
// devices, and "IP_Camera" when the address looks usable (longer than 20
// characters and containing "http") or when there are six devices or more.
std::vector<CameraMenuEntry> cameraSubmenu(int cameraCount, std::string_view ipAddress);

// The command whose entry carries the check mark for the key 7 value; none
// for a value no entry has.
std::optional<int> checkedCameraCommand(int cameraValue);

// A camera command: writes its value to key 7. Returns nothing for a command
// that is not a camera command; otherwise whether the choice takes effect now
// (a running recording restarts on the new camera) -- not in Review, where it
// waits for the next recording or preview.
std::optional<bool> chooseCamera(ConfigStore& store, int commandId, bool inReview);

}  // namespace tarvix
