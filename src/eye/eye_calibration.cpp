/*
 * Turns a stretch of a trace into a mapping from pixels to degrees and keeps such mappings in
 * small text files. The still frames of the range are gathered first, their outer places on each
 * axis are found, and the distance between these gives the middle and the radius. The store writes
 * one field per line in a fixed order and reads them back in the same order. At the end the scale
 * for a recording is chosen from its calibration or the eye model.
 */
#include "eye/eye_calibration.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "eye/decimal_text.h"
#include "eye/numeric.h"
#include "eye/trace_cache.h"
#include "util/atomic_file.h"

namespace tarvix {
namespace {

// The start of a calibration file's first line, followed by the format number. Loading compares
// the whole line, so changing either makes files already stored read as absent.
constexpr const char* kMagic = "tarvix2 eye calibration";
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
// A frame is still when the pupil moved less than this from the frame
// before it to the frame after it: a fixation's tremor and the tracker's
// noise stay well below, a saccade to the next target goes far beyond.
constexpr double kStillPixels = 1.0;
// Each target must be held this long (of still frames) to count.
constexpr double kMinHoldSeconds = 0.25;
// The glances must lie this far apart in the picture, at least.
constexpr double kMinSpanPixels = 6;
// The radii an eye in a picture can have, and how far the two axes may
// differ (a camera looking up at the eye shortens the vertical one).
constexpr double kMinRadius = 5;
constexpr double kMaxRadius = 20000;
constexpr double kMaxAxisRatio = 1.7;

double percentile(std::vector<double> v, double share) {
    std::sort(v.begin(), v.end());
    const auto at = std::size_t(std::clamp(share, 0.0, 1.0) * double(v.size() - 1));
    return v[at];
}

// The two farthest still places along one axis: the medians of the still
// values in the outer quarter of their spread at each end.
struct Ends {
    double low = 0, high = 0;
    // Still frames in each outer quarter, later compared with the shortest hold.
    int lowCount = 0, highCount = 0;
    double span = 0;
};
Ends endsOf(const std::vector<double>& values) {
    Ends e;
    // The zero span and counts returned here fail the caller's test for a held target.
    if (values.size() < 4) return e;
    // In a long list the 2nd and 98th percentiles keep a few stray values from setting the span.
    // With lo = 100 and hi = 140 the span is 40: values up to 110 form the low group, those from
    // 130 the high group, and those between, such as a glance straight ahead, count for neither.
    const double lo = percentile(values, 0.02);
    const double hi = percentile(values, 0.98);
    e.span = hi - lo;
    std::vector<double> low, high;
    for (double v : values) {
        if (v <= lo + e.span / 4) low.push_back(v);
        if (v >= hi - e.span / 4) high.push_back(v);
    }
    e.lowCount = int(low.size());
    e.highCount = int(high.size());
    if (!low.empty()) e.low = median(low);
    if (!high.empty()) e.high = median(high);
    return e;
}

// The text after the key and one space. The space is required, so the key "path" does not match a
// line starting "paths". The value may hold spaces itself, as a recording's path can.
std::optional<std::string> field(const std::string& line, const std::string& key) {
    if (line.size() < key.size() + 1 || line.compare(0, key.size(), key) != 0 ||
        line[key.size()] != ' ') {
        return std::nullopt;
    }
    return line.substr(key.size() + 1);
}

// `count` decimals separated by single spaces, nothing else.
bool decimals(const std::string& text, double* out, int count) {
    std::string_view rest = text;
    for (int i = 0; i < count; ++i) {
        const std::size_t space = rest.find(' ');
        // A space must follow each number but the last: with a count of 2, "1 2" passes, while "1"
        // and "1 2 3" are refused.
        if ((space == std::string_view::npos) != (i == count - 1)) return false;
        if (!parseDecimal(rest.substr(0, space), out[i]) || !std::isfinite(out[i])) return false;
        if (i < count - 1) rest.remove_prefix(space + 1);
    }
    return true;
}

// Each number must fill its side of the first space exactly: "12 40" is read, "12x 40" and "12 40
// " are not. On failure a or b may already be changed, so the caller drops them.
bool wholeNumbers(const std::string& text, int& a, int& b) {
    const std::size_t space = text.find(' ');
    if (space == std::string::npos) return false;
    const char* end = text.data() + text.size();
    const auto r1 = std::from_chars(text.data(), text.data() + space, a);
    const auto r2 = std::from_chars(text.data() + space + 1, end, b);
    return r1.ec == std::errc() && r1.ptr == text.data() + space && r2.ec == std::errc() &&
           r2.ptr == end;
}

// Applied to a calibration just computed, before one is written and after one is read, so the same
// limits hold in all three places.
bool plausible(const EyeCalibration& c) {
    const DegreeMapping& m = c.mapping;
    return c.firstFrame >= 0 && c.lastFrame >= c.firstFrame &&
           c.targetDegrees >= kMinCalibrationDegrees && c.targetDegrees <= kMaxCalibrationDegrees &&
           m.valid() && std::abs(m.primary.x) < 1e6 && std::abs(m.primary.y) < 1e6 &&
           m.radius.x >= kMinRadius && m.radius.x <= kMaxRadius && m.radius.y >= kMinRadius &&
           m.radius.y <= kMaxRadius &&
           std::max(m.radius.x, m.radius.y) <= kMaxAxisRatio * std::min(m.radius.x, m.radius.y);
}

}  // namespace

CalibrationOutcome calibrateFromRange(const EyeTrace& trace, int firstFrame, int lastFrame,
                                      double targetDegrees) {
    CalibrationOutcome out;
    const int n = int(trace.samples.size());
    // Written as a negated range so that a NaN angle, for which both comparisons are false, is
    // refused too.
    if (!(targetDegrees >= kMinCalibrationDegrees && targetDegrees <= kMaxCalibrationDegrees)) {
        out.problem = "The target angle must lie between 3 and 30 degrees.";
        return out;
    }
    firstFrame = std::max(firstFrame, 0);
    lastFrame = std::min(lastFrame, n - 1);
    std::vector<double> xs, ys;
    // Each frame is judged by both neighbours, so the index runs from 1 at the earliest to
    // lastFrame - 1. An empty trace makes lastFrame -1 and the loop does not run.
    for (int i = std::max(firstFrame, 1); i < lastFrame; ++i) {
        const auto& a = trace.samples[i - 1];
        const auto& b = trace.samples[i];
        const auto& c = trace.samples[i + 1];
        // A frame without a pupil rules out the frames on either side of it as well.
        if (!a.found || !b.found || !c.found) continue;
        if (cv::norm(c.centre - a.centre) > kStillPixels) continue;
        xs.push_back(b.centre.x);
        ys.push_back(b.centre.y);
    }
    // At 30 frames a second this is ceil(7.5) = 8 frames; at very low rates three are still
    // required.
    const int minFrames = std::max(3, int(std::ceil(kMinHoldSeconds * trace.fps)));
    const Ends across = endsOf(xs);
    const Ends upDown = endsOf(ys);
    // The counts add up still frames from anywhere in the range; they need not follow one another.
    const auto held = [&](const Ends& e) {
        return e.span >= kMinSpanPixels && e.lowCount >= minFrames && e.highCount >= minFrames;
    };
    if (!held(across) || !held(upDown)) {
        out.problem =
            "The range does not show the eye held still at the targets to the right and left "
            "and up and down (each for at least a quarter of a second).";
        return out;
    }
    // The angle is at least 3 degrees by now, so the sine cannot be zero when it divides below.
    const double sine = std::sin(targetDegrees * kPi / 180);
    EyeCalibration c;
    c.firstFrame = firstFrame;
    c.lastFrame = lastFrame;
    c.targetDegrees = targetDegrees;
    c.mapping.primary = {(across.low + across.high) / 2, (upDown.low + upDown.high) / 2};
    // With the eye held at 300 and 340 pixels for targets at 10 degrees, straight ahead is 320 and
    // the radius 40 / (2 * 0.1736), about 115 pixels.
    c.mapping.radius = {(across.high - across.low) / (2 * sine),
                        (upDown.high - upDown.low) / (2 * sine)};
    // Both radii share the sine, so their ratio is that of the two distances: 40 pixels across
    // against 20 up and down gives 2, over the 1.7 allowed.
    if (!plausible(c)) {
        out.problem =
            "The glances to the side and those up and down are too unlike for the same angle: "
            "check that the range holds all four targets.";
        return out;
    }
    out.calibration = c;
    return out;
}

// Cuts the trace name's ending by length and adds its own, so both files share a stem. An empty
// string means there is no file to use, and load, store and remove each stop on it.
std::string CalibrationStore::fileFor(const std::string& recordingPath) const {
    std::string trace = TraceCache(folder_).fileFor(recordingPath);
    const std::string suffix = ".trace";
    if (trace.size() < suffix.size()) return "";
    return trace.substr(0, trace.size() - suffix.size()) + ".calibration";
}

std::optional<EyeCalibration> CalibrationStore::load(const std::string& recordingPath) const {
    const std::string file = fileFor(recordingPath);
    std::error_code ec;
    // Checked before opening, so a folder or a file over 64 KiB is refused unread.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec) ||
        std::filesystem::file_size(file, ec) > kMaxFileBytes || ec) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != std::string(kMagic) + " " + std::to_string(kFormat)) {
        return std::nullopt;
    }
    // Takes the next line whatever its key, so the calls below must keep the order in which store
    // writes the fields.
    auto next = [&](const std::string& key) -> std::optional<std::string> {
        if (!std::getline(in, line)) return std::nullopt;
        return field(line, key);
    };
    const auto path = next("path");
    const auto frames = next("frames");
    const auto target = next("target_degrees");
    const auto primary = next("primary_px");
    const auto radius = next("radius_px");
    // The stored path must equal the one asked for, in case two paths come to the same file name.
    if (!path || !frames || !target || !primary || !radius || *path != recordingPath) {
        return std::nullopt;
    }
    EyeCalibration c;
    double p[2] = {}, r[2] = {};
    if (!wholeNumbers(*frames, c.firstFrame, c.lastFrame) ||
        !decimals(*target, &c.targetDegrees, 1) || !decimals(*primary, p, 2) ||
        !decimals(*radius, r, 2)) {
        return std::nullopt;
    }
    c.mapping.primary = {p[0], p[1]};
    c.mapping.radius = {r[0], r[1]};
    // The last getline has to fail: a file cut short lacks "end", and one with anything after it
    // is refused too.
    if (!std::getline(in, line) || line != "end" || std::getline(in, line)) return std::nullopt;
    if (!plausible(c)) return std::nullopt;
    return c;
}

bool CalibrationStore::store(const std::string& recordingPath, const EyeCalibration& c) const {
    const std::string file = fileFor(recordingPath);
    // A newline in the path would split its line, and load would then find the rest of the path
    // where it expects the frames.
    if (file.empty() || recordingPath.find('\n') != std::string::npos || !plausible(c)) {
        return false;
    }
    std::error_code ec;
    // An error here is not reported by itself; the outcome rests on the write below.
    std::filesystem::create_directories(folder_, ec);
    std::string text = std::string(kMagic) + " " + std::to_string(kFormat) + "\n";
    text += "path " + recordingPath + "\n";
    text += "frames " + std::to_string(c.firstFrame) + " " + std::to_string(c.lastFrame) + "\n";
    text += "target_degrees " + exactText(c.targetDegrees) + "\n";
    text += "primary_px " + exactText(c.mapping.primary.x) + " " + exactText(c.mapping.primary.y) +
            "\n";
    text +=
        "radius_px " + exactText(c.mapping.radius.x) + " " + exactText(c.mapping.radius.y) + "\n";
    text += "end\n";
    if (!writeFileAtomically(file, text)) {
        log_.warn("eye", "eye calibration not written: " + file);
        return false;
    }
    return true;
}

bool CalibrationStore::remove(const std::string& recordingPath) const {
    const std::string file = fileFor(recordingPath);
    if (file.empty()) return false;
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (ec) log_.warn("eye", "eye calibration not removed: " + file);
    // Removing a file that is not there is no error, so the answer comes from looking again, and a
    // look that fails counts as false.
    return !std::filesystem::exists(file, ec) && !ec;
}

DegreeScale degreeScaleOf(const EyeTrace& trace, const std::optional<EyeCalibration>& calibration) {
    DegreeScale s;
    // A calibration whose mapping is not valid is passed over and the model tried instead. When
    // neither serves, the source stays None and usable() gives nothing.
    if (calibration && calibration->mapping.valid()) {
        s.source = DegreeSource::Calibration;
        s.mapping = calibration->mapping;
        s.calibration = calibration;
    } else if (const auto model = modelMapping(trace)) {
        s.source = DegreeSource::Model;
        s.mapping = *model;
    }
    return s;
}

std::string degreeSourceName(DegreeSource source) {
    switch (source) {
        case DegreeSource::Model:
            return "model";
        case DegreeSource::Calibration:
            return "calibration";
        case DegreeSource::None:
            break;
    }
    return "none";
}

}  // namespace tarvix
