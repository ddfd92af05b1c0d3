/*
 * Keeps one camera delivering pictures across failures, through either an HTTP stream reader or an
 * OpenCV capture. `open` fixes the source and clears the state of the previous one; whether
 * `http_` is set then decides which of the two the other methods use. Each `read` reopens a closed
 * source at most once and then tries for one picture. A failed attempt is logged, closed and
 * followed by a pause, so the caller simply calls again. A stop is remembered in `stopped_` and
 * ends all reading until the next `open`.
 */
#include "video/camera_reader.h"

#include <thread>

#include "config/config_store.h"
#include "config/settings.h"
#include "video/camera_source.h"
#include "video/http_mjpeg_source.h"
#include "video/http_url.h"

namespace tarvix {
namespace {

using Clock = std::chrono::steady_clock;

bool plainSleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return true;
}

// A V4L2 device gives its buffer's time (the monotonic clock the steady
// clock is) as the position; other back ends give a position in the stream
// or nothing, told apart by lying outside the last few seconds.
Clock::time_point deviceBufferTime(cv::VideoCapture& capture) {
    const auto now = Clock::now();
    const double ms = capture.get(cv::CAP_PROP_POS_MSEC);
    // Written as a negation so that NaN is turned away along with zero and negative positions.
    if (!(ms > 0)) return now;
    const auto stamp = Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
    // With the clock at 100 s, a position of 99,960 ms is 40 ms old and is kept, while 4,000 ms
    // into a stream would be 96 s old and gives `now`. A stamp in the future is refused too.
    return stamp <= now && now - stamp < std::chrono::seconds(5) ? stamp : now;
}

}  // namespace

CameraReader::CameraReader(DiagnosticsLog& log, Pause pause, std::function<bool()> stopRequested)
    : log_(log),
      pause_(pause ? std::move(pause) : Pause(plainSleep)),
      stopRequested_(std::move(stopRequested)) {}

bool CameraReader::stopNow() {
    // A wait cut short by a stop is no camera failure: nothing is logged.
    if (stopRequested_ && stopRequested_()) stopped_ = true;
    return stopped_;
}

// Defined here because `unique_ptr` needs the complete `HttpMjpegSource` to delete it, and the
// header only declares that class.
CameraReader::~CameraReader() = default;

bool CameraReader::open(const ConfigStore& settings) {
    return open(cameraChoice(settings).text, configText(settings, kKeyIpCamera));
}

bool CameraReader::open(const std::string& cameraText, const std::string& address) {
    // Must come first: an `http_` left from an earlier address would otherwise go on serving reads
    // after a change to a device.
    release();
    cameraText_ = cameraText;
    address_ = address;
    everOpened_ = notOpenLogged_ = refusalLogged_ = damageLogged_ = stopped_ = lost_ = false;
    damagedPictures_ = 0;
    const bool ipCamera = isIpCameraChoice(cameraText_);
    sourceText_ = ipCamera ? "IP camera " + urlForLog(address_) : "device " + cameraText_;
    if (ipCamera && isHttpUrl(address_)) {
        http_ = std::make_unique<HttpMjpegSource>(address_, kStreamOpenTimeoutMs,
                                                  kStreamReadTimeoutMs, stopRequested_);
    }
    if (openSource()) {
        noteOpened();
    } else if (!stopNow()) {
        noteNotOpened();
    }
    // Cleared above, so this is the result of this one attempt.
    return everOpened_;
}

void CameraReader::release() {
    closeSource();
    http_.reset();
}

bool CameraReader::sourceIsOpen() const {
    return http_ ? http_->isOpen() : capture_.isOpened();
}

bool CameraReader::openSource() {
    if (http_) return http_->open();
    openCameraSource(capture_, cameraText_, address_);
    if (capture_.isOpened()) return true;
    capture_.release();
    return false;
}

void CameraReader::closeSource() {
    if (http_) http_->close();
    capture_.release();
}

void CameraReader::noteOpened() {
    // The gap runs from the moment the loss was noticed, so the time a read waited before failing
    // is not in it. A camera that was merely late was never lost and is logged as opened.
    if (lost_) {
        const auto gap =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lostAt_);
        log_.warn("camera", "camera reopened after a gap of " + std::to_string(gap.count()) +
                                " ms: " + sourceText_);
    } else {
        log_.info("camera", "camera opened: " + sourceText_);
    }
    everOpened_ = true;
    lost_ = false;
    refusalLogged_ = damageLogged_ = false;
}

// After a loss, failed retries stay silent because `everOpened_` is set; the loss itself is
// already in the log.
void CameraReader::noteNotOpened() {
    // Once: a camera that is not there would otherwise fill the log five
    // times a second.
    if (notOpenLogged_ || everOpened_) return;
    notOpenLogged_ = true;
    const std::string why = http_ ? " (" + http_->problem() + ")" : std::string();
    log_.warn("camera", "camera not opened" + why + ", trying again every " +
                            std::to_string(kReopenPauseMs) + " ms: " + sourceText_);
}

void CameraReader::noteLost(const std::string& why) {
    // The closed source is what makes the next `read` open it again.
    closeSource();
    lost_ = true;
    lostAt_ = Clock::now();
    log_.warn("camera", "camera lost" + (why.empty() ? std::string() : " (" + why + ")") + ": " +
                            sourceText_);
}

void CameraReader::noteDamaged(const std::string& damage) {
    ++damagedPictures_;
    // Once per connection, like a refusal; the recording's accounting line
    // has the count.
    if (damageLogged_) return;
    damageLogged_ = true;
    log_.warn("camera", "camera picture damaged, kept as decoded (" + damage + "): " + sourceText_);
}

bool CameraReader::pauseBeforeRetry() {
    // A false from the pause is kept, so later reads return at once.
    if (!pause_(kReopenPauseMs)) stopped_ = true;
    return !stopped_;
}

bool CameraReader::read(cv::Mat& frame) {
    if (stopped_) return false;
    if (!sourceIsOpen()) {
        if (!openSource()) {
            if (stopNow()) return false;
            noteNotOpened();
            pauseBeforeRetry();
            return false;
        }
        // Goes on to read in the same call, without waiting for another.
        noteOpened();
    }
    if (http_) {
        switch (http_->read(frame)) {
            case HttpMjpegSource::Read::Frame:
                if (!http_->lastDamage().empty()) noteDamaged(http_->lastDamage());
                capturedAt_ = http_->arrivedAt();
                return true;
            case HttpMjpegSource::Read::Refused:
                // The stream goes on; a camera that sends nothing else is
                // dropped by the read time-out. Logged once per connection.
                if (!refusalLogged_) {
                    log_.warn("camera",
                              "camera picture refused (" + http_->problem() + "): " + sourceText_);
                    refusalLogged_ = true;
                }
                // No pause and no close here: the connection stays up for the next call.
                return false;
            case HttpMjpegSource::Read::Lost:
                if (stopNow()) return false;
                noteLost(http_->problem());
                pauseBeforeRetry();
                return false;
        }
    }
    if (capture_.read(frame) && !frame.empty()) {
        // Set only on success, so a failed read leaves the time of the last picture given.
        capturedAt_ = deviceBufferTime(capture_);
        return true;
    }
    // One failed or empty read is enough to count a device as lost.
    noteLost({});
    pauseBeforeRetry();
    return false;
}

}  // namespace tarvix
