#include "video/camera_source.h"

#include <chrono>
#include <string>
#include <thread>

#include "config/settings.h"
#include "util/text.h"

namespace tarvix {
namespace {

constexpr std::size_t kUsableAddressLength = 20;

// A numbered camera is a V4L2 device (/dev/video<n>). Any back end would also
// try the photo-camera library for a number that is not there, which loads
// every one of its camera drivers (about a third of the program's start) and
// cannot give a picture stream anyway.
constexpr int kDeviceBackend = cv::CAP_V4L2;

}  // namespace

bool isIpCameraChoice(std::string_view cameraText) {
    return cameraChoiceOf(cameraText).ipCamera;
}

void openCameraSource(cv::VideoCapture& capture, std::string_view cameraText,
                      std::string_view ipAddress) {
    if (isIpCameraChoice(cameraText)) {
        capture.open(std::string(ipAddress), cv::CAP_ANY,
                     {cv::CAP_PROP_OPEN_TIMEOUT_MSEC, kStreamOpenTimeoutMs,
                      cv::CAP_PROP_READ_TIMEOUT_MSEC, kStreamReadTimeoutMs});
    } else if (const int index = cameraChoiceOf(cameraText).number; index >= 0) {
        capture.open(index, kDeviceBackend);
    }
    // A choice that is no number reads as -1, which OpenCV would take as
    // "any camera": it opens nothing instead, like any absent device.
}

void openCameraSource(cv::VideoCapture& capture, const ConfigStore& store) {
    openCameraSource(capture, cameraChoice(store).text, store.text(kKeyIpCamera));
}

int countConsecutiveCameras(const std::function<bool(int)>& opens) {
    for (int index = 0; index < kMaxProbedCameras; ++index) {
        if (!opens(index)) return index;
    }
    return kMaxProbedCameras;
}

int probeCameras() {
    const int count = countConsecutiveCameras([](int index) {
        cv::VideoCapture capture(index, kDeviceBackend);
        const bool opened = capture.isOpened();
        capture.release();
        if (opened) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return opened;
    });
    return count;
}

std::vector<CameraMenuEntry> cameraSubmenu(int count, std::string_view ipAddress) {
    // Entries are removed by position from the end down to `count`; with a
    // usable address the removal starts below "IP_Camera", which stays.
    const bool addressUsable =
        ipAddress.size() > kUsableAddressLength && contains(ipAddress, "http");
    const int lastRemoved = addressUsable ? 4 : 5;
    std::vector<CameraMenuEntry> kept;
    for (int position = 0; position < int(kCameraMenuEntries.size()); ++position) {
        const bool removed = position >= count && position <= lastRemoved;
        if (!removed) kept.push_back(kCameraMenuEntries[position]);
    }
    return kept;
}

std::optional<int> checkedCameraCommand(int cameraValue) {
    for (const auto& entry : kCameraMenuEntries) {
        if (entry.value == cameraValue) return entry.commandId;
    }
    return std::nullopt;
}

std::optional<bool> chooseCamera(ConfigStore& store, int commandId, bool inReview) {
    for (const auto& entry : kCameraMenuEntries) {
        if (entry.commandId == commandId) {
            setCameraChoice(store, entry.value);
            return !inReview;
        }
    }
    return std::nullopt;
}

}  // namespace tarvix
