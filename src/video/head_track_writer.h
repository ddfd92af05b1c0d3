#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "sensors/head_orientation.h"
#include "util/diagnostics_log.h"
#include "util/worker_thread.h"

namespace tarvix {

// Writes a recording's head track (catalogue/head_track.h) beside it while
// it is recorded: one row per stored frame, handed to the system as it
// comes (a killed program loses none) and synced to the disk every
// `kSyncEvery` rows as the video writer syncs its frames (a power cut loses
// no more of the track than of the video). The disk is
// written on a worker of its own, like the video's: a disk stuck in I/O
// holds neither the camera nor the figure. A track that cannot be written
// is logged and given up; the recording goes on without it.
class HeadTrackWriter {
  public:
    static constexpr long kSyncEvery = 30;
    explicit HeadTrackWriter(DiagnosticsLog& log = nullLog());
    ~HeadTrackWriter();  // closes
    HeadTrackWriter(const HeadTrackWriter&) = delete;
    HeadTrackWriter& operator=(const HeadTrackWriter&) = delete;

    // Creates the track of `recordingPath` (never over an existing file).
    bool open(const std::string& recordingPath, double framesPerSecond);
    // The next stored frame showed `sample`, with the body mark of
    // `posture` (1 supine, 2 seated).
    void append(const HeadSample& sample, int posture);
    long rows() const { return rows_; }
    // Writes what is left, syncs and closes; true when every row reached the
    // disk.
    bool close();

  private:
    struct Shared {
        explicit Shared(DiagnosticsLog& to) : log(to) {}
        ForwardingLog log;
        std::mutex mutex;
        std::condition_variable changed;
        std::string pending;
        long pendingRows = 0;
        bool closing = false;
        bool failed = false;
        int fd = -1;
        std::string path;
    };
    static void run(Shared& shared);

    std::shared_ptr<Shared> shared_;
    double framesPerSecond_ = 30;
    long rows_ = 0;
    bool open_ = false;
    WorkerThread thread_;  // last: stops before the rest goes
};

}  // namespace tarvix
