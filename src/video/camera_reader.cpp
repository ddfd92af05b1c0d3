#include "video/camera_reader.h"

#include <chrono>
#include <thread>

#include "config/config_store.h"
#include "video/camera_source.h"

namespace tarvix {
namespace {

// Without a camera every read is empty; the pause keeps a worker's loop off
// the CPU while it waits for its stop flag.
constexpr auto kNoCameraPause = std::chrono::milliseconds(10);
// Between attempts to get a lost source back.
constexpr auto kReopenPause = std::chrono::milliseconds(200);

}  // namespace

bool CameraReader::open(const ConfigStore& settings) {
    cameraText_ = configText(settings, kKeyCamera);
    address_ = configText(settings, kKeyIpCamera);
    openCameraSource(capture_, cameraText_, address_);
    opened_ = capture_.isOpened();
    if (!opened_) capture_.release();
    return opened_;
}

bool CameraReader::read(cv::Mat& frame) {
    if (!opened_) {
        std::this_thread::sleep_for(kNoCameraPause);
        return false;
    }
    if (!capture_.isOpened()) {
        openCameraSource(capture_, cameraText_, address_);
        if (!capture_.isOpened()) {
            capture_.release();
            std::this_thread::sleep_for(kReopenPause);
            return false;
        }
    }
    if (capture_.read(frame) && !frame.empty()) return true;
    capture_.release();  // opened again on the next read
    std::this_thread::sleep_for(kReopenPause);
    return false;
}

}  // namespace tarvix
