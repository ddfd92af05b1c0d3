#include "eye/live_eye_tracker.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "eye/eye_model.h"
#include "eye/limbus.h"
#include "eye/repeated_pictures.h"
#include "eye/torsion_meter.h"

namespace tarvix {
namespace {

// As in the trace of a file: the iris on every few frames, and a few
// hundred widths give a steady median (more only cost time at each
// publication).
constexpr int kIrisEveryFrames = 3;
constexpr std::size_t kIrisWidthsKept = 600;

// The figures of the trace's last seconds, analysed alone: quick however
// long the recording has run. Its phases are renumbered into the trace's
// frames, and its roll placed there, so that the plot marks them where
// they are.
EyeReport recentReport(const EyeTrace& trace, const std::vector<bool>& repeated, int first) {
    EyeTrace recent;
    recent.fps = trace.fps;
    recent.irisDiameterPx = trace.irisDiameterPx;
    // Whether the roll has a reference; where it lies is not used here.
    recent.torsionReference = trace.torsionReference >= 0 ? 0 : -1;
    recent.samples.assign(trace.samples.begin() + first, trace.samples.end());
    // A picture the pacing stored twice is put back at its time, as in the
    // trace of the file.
    retimeRepeatedPictures(recent.samples, {repeated.begin() + first, repeated.end()});
    EyeReport report = analyseEyeTrace(recent, std::nullopt);
    for (NystagmusAnalysis* a : {&report.analysis, &report.inDegrees, &report.torsion.phases}) {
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
    // The frames before lie outside these figures: no roll plotted there.
    std::vector<PupilSample>& roll = report.torsion.roll.samples;
    roll.insert(roll.begin(), std::size_t(first), PupilSample{});
    std::vector<bool>& pupilFound = report.torsion.pupilFound;
    pupilFound.insert(pupilFound.begin(), std::size_t(first), false);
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
    TorsionMeter torsion(fps_);
    std::vector<IrisWidth> irisWidths;
    std::vector<bool> repeated;  // per frame: a copy of the picture before
    long traced = 0;
    int unpublished = 0;
    const int recentFrames = int(kRecentSeconds * fps_);
    const auto publish = [&] {
        trace.torsionReference = torsion.referenceFrame();
        if (const auto primary = medianPupilCentre(trace)) {
            trace.irisDiameterPx = irisDiameterFromWidths(irisWidths, *primary);
        }
        LiveEyeSnapshot s;
        s.recentFirst = std::max(0, int(trace.samples.size()) - recentFrames);
        s.recent = recentReport(trace, repeated, s.recentFirst);
        s.trace = std::make_shared<const EyeTrace>(trace);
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
        repeated.resize(trace.samples.size());
        trace.samples.push_back(tracker.track(frame->picture));
        torsion.add(frame->picture, trace.samples);
        const PupilSample pupil = trace.samples.back();
        if (pupil.found && irisWidths.size() < kIrisWidthsKept && traced % kIrisEveryFrames == 0) {
            if (const auto width = measureIrisWidth(frame->picture, pupil)) {
                irisWidths.push_back({pupil.centre, *width});
            }
        }
        trace.samples.insert(trace.samples.end(), std::size_t(frame->copies - 1), pupil);
        repeated.push_back(false);
        repeated.insert(repeated.end(), std::size_t(frame->copies - 1), true);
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
