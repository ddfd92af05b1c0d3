#include "eye/live_eye_tracker.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "eye/eye_model.h"
#include "eye/limbus.h"

namespace tarvix {
namespace {

// As in the trace of a file: the iris on every few frames, and a few
// hundred widths give a steady median (more only cost time at each
// publication).
constexpr int kIrisEveryFrames = 3;
constexpr std::size_t kIrisWidthsKept = 600;

// The figures of the trace's last seconds, analysed alone: quick however
// long the recording has run. Its phases are renumbered into the trace's
// frames, so that the plot marks them where they are.
EyeReport recentReport(const EyeTrace& trace, int first) {
    EyeTrace recent;
    recent.fps = trace.fps;
    recent.irisDiameterPx = trace.irisDiameterPx;
    recent.samples.assign(trace.samples.begin() + first, trace.samples.end());
    EyeReport report = analyseEyeTrace(recent, std::nullopt);
    for (NystagmusAnalysis* a : {&report.analysis, &report.inDegrees}) {
        for (QuickPhase& q : a->quickPhases) {
            q.firstFrame += first;
            q.lastFrame += first;
        }
        for (SlowPhase& s : a->slowPhases) {
            s.firstFrame += first;
            s.lastFrame += first;
        }
        // Per frame of the last seconds only: of no use to the whole plot.
        a->velocity.clear();
    }
    return report;
}

}  // namespace

bool LiveEyeTracker::start() {
    if (thread_.active()) return false;
    {
        std::lock_guard lock(snapshotMutex_);
        snapshot_.reset();
    }
    frames_.open();
    if (thread_.start([this] { run(); })) return true;
    frames_.close();
    return false;
}

std::optional<LiveEyeSnapshot> LiveEyeTracker::takeSnapshot() {
    std::lock_guard lock(snapshotMutex_);
    std::optional<LiveEyeSnapshot> out = std::move(snapshot_);
    snapshot_.reset();
    return out;
}

void LiveEyeTracker::run() {
    // The recording comes first: Linux gives each thread its own nice value.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kNiceness);
    EyeTrace trace;
    trace.fps = fps_;
    PupilTracker tracker;
    std::vector<IrisWidth> irisWidths;
    long traced = 0;
    int unpublished = 0;
    const int recentFrames = int(kRecentSeconds * fps_);
    const auto publish = [&] {
        if (const auto primary = medianPupilCentre(trace)) {
            trace.irisDiameterPx = irisDiameterFromWidths(irisWidths, *primary);
        }
        LiveEyeSnapshot s;
        s.recentFirst = std::max(0, int(trace.samples.size()) - recentFrames);
        s.recent = recentReport(trace, s.recentFirst);
        s.trace = std::make_shared<const EyeTrace>(trace);
        s.torsion.roll.fps = trace.fps;
        s.torsion.roll.samples.resize(trace.samples.size());
        s.framesTraced = traced;
        s.framesDropped = frames_.dropped();
        std::lock_guard lock(snapshotMutex_);
        snapshot_ = std::move(s);
        unpublished = 0;
    };
    while (!thread_.stopRequested()) {
        std::optional<LiveFrame> frame = frames_.take(100);
        if (!frame) {
            // Nothing new: what is traced so far is shown at once.
            if (unpublished > 0) publish();
            continue;
        }
        // A picture older than the trace's end cannot come from the same
        // recording in order: it is not placed.
        if (frame->firstFrame < long(trace.samples.size())) continue;
        trace.samples.resize(std::size_t(frame->firstFrame));  // frames not traced: lost
        const PupilSample pupil = tracker.track(frame->picture);
        if (pupil.found && irisWidths.size() < kIrisWidthsKept && traced % kIrisEveryFrames == 0) {
            if (const auto width = measureIrisWidth(frame->picture, pupil)) {
                irisWidths.push_back({pupil.centre, *width});
            }
        }
        trace.samples.insert(trace.samples.end(), std::size_t(frame->copies), pupil);
        traced += frame->copies;
        unpublished += frame->copies;
        frame.reset();  // the recording's buffer is free again before the work below
        if (unpublished >= kPublishEveryFrames) publish();
    }
    frames_.close();
    if (unpublished > 0 && !trace.samples.empty()) publish();
    log_.info("eye", "live eye trace ended: " + std::to_string(traced) + " frames traced, " +
                         std::to_string(frames_.dropped()) + " dropped");
}

}  // namespace tarvix
