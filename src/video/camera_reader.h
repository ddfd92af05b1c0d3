#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>

#include "config/config_store.h"
#include "util/diagnostics_log.h"

namespace tarvix {

class HttpMjpegSource;

// A worker's camera. The source is read from the settings once, when it is
// opened (a running worker never switches source). A source that does not
// deliver -- not there yet when the worker starts, a stream whose read
// timed out, a camera unplugged -- is opened again and again, with a pause
// between attempts: OpenCV's capture never recovers from a timed-out read,
// and a camera that comes up late or drops out for a while should cost the
// pictures of the gap, not the examination. Every call returns within the
// stream time-outs.
//
// An IP camera with an http:// address is read by HttpMjpegSource, whose
// memory stays bounded whatever the stream announces; devices and other
// addresses go through OpenCV.
class CameraReader {
  public:
    // Pauses for `ms` between attempts; returns false when the worker was
    // asked to stop, and the reader then gives up at once.
    using Pause = std::function<bool(int ms)>;
    static constexpr int kReopenPauseMs = 200;

    // `stopRequested`, when given, also ends the wait for a stalled http
    // camera at once (a device opened through OpenCV cannot be woken).
    explicit CameraReader(DiagnosticsLog& log = nullLog(), Pause pause = {},
                          std::function<bool()> stopRequested = {});
    ~CameraReader();
    CameraReader(const CameraReader&) = delete;
    CameraReader& operator=(const CameraReader&) = delete;

    // Takes the source from the settings (or the given choice and address)
    // and tries it once; true when it opened. A false is no end: reads keep
    // trying.
    bool open(const ConfigStore& settings);
    bool open(const std::string& cameraText, const std::string& address);
    // True once the source has been open at any time since `open`.
    bool opened() const { return everOpened_; }
    // Pictures since `open` that decoded only past damage (a garbled or cut
    // JPEG body), given all the same; known for http cameras, which the
    // program decodes itself.
    long damagedPictures() const { return damagedPictures_; }

    // The next picture, into `frame` (whose buffer is used when it has the
    // right size). False when there is none: not open yet, lost and being
    // opened again (after the pause), a picture refused, or stopped.
    bool read(cv::Mat& frame);
    // When the last picture `read` gave was taken, as well as the source
    // tells: the kernel's receive time of an http picture, a device's buffer
    // time, else the moment `read` had it. Under load a picture waits before
    // it is read; what is drawn into it belongs to this moment.
    std::chrono::steady_clock::time_point capturedAt() const { return capturedAt_; }

    void release();

  private:
    bool sourceIsOpen() const;
    bool openSource();
    void closeSource();
    void noteOpened();
    void noteNotOpened();
    void noteLost(const std::string& why);
    void noteDamaged(const std::string& damage);
    bool pauseBeforeRetry();
    // True (and the reader stopped) once the worker asked to stop.
    bool stopNow();

    DiagnosticsLog& log_;
    Pause pause_;
    std::function<bool()> stopRequested_;
    std::string cameraText_;
    std::string address_;
    std::string sourceText_;  // for the log, without any password
    cv::VideoCapture capture_;
    std::unique_ptr<HttpMjpegSource> http_;
    bool everOpened_ = false;
    bool notOpenLogged_ = false;
    bool refusalLogged_ = false;
    bool damageLogged_ = false;
    long damagedPictures_ = 0;
    bool stopped_ = false;
    std::chrono::steady_clock::time_point lostAt_{};
    bool lost_ = false;
    std::chrono::steady_clock::time_point capturedAt_{};
};

}  // namespace tarvix
