#include "eye/head_positions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tarvix {
namespace {

using Vector = std::array<double, 3>;

// The rotation of the figure's point `p` by the unit quaternion (w, x, y, z),
// as the overlay turns the head model.
Vector rotate(double w, double x, double y, double z, const Vector& p) {
    const double xx = w * w + x * x - y * y - z * z, xy = 2 * (x * y - w * z),
                 xz = 2 * (x * z + w * y);
    const double yx = 2 * (x * y + w * z), yy = w * w - x * x + y * y - z * z,
                 yz = 2 * (y * z - w * x);
    const double zx = 2 * (x * z - w * y), zy = 2 * (y * z + w * x),
                 zz = w * w - x * x - y * y + z * z;
    return {xx * p[0] + xy * p[1] + xz * p[2], yx * p[0] + yy * p[1] + yz * p[2],
            zx * p[0] + zy * p[1] + zz * p[2]};
}

double dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double elevation(double sine) {
    return std::asin(std::clamp(sine, -1.0, 1.0)) * 180 / std::numbers::pi;
}

// Thresholds, in degrees, halfway between the positions they part.
constexpr double kSittingCrown = 45;      // sitting: the crown well up
constexpr double kHangingCrown = -15;     // head hanging: the crown below the horizontal
constexpr double kTurnedEar = 20;         // a Dix-Hallpike's 45-degree turn from here
constexpr double kEarDown = 60;           // the ear down from here (90 degrees)
constexpr double kDixHallpikeCrown = 15;  // a Dix-Hallpike lies at or below the horizontal
constexpr double kFaceDown = -45;

// What one row shows, with the ear down not yet named side or roll.
enum class Raw { Unknown, Sitting, Supine, Hanging, RightEar, LeftEar, TurnedRight, TurnedLeft };

Raw rawPosition(const HeadPose& pose) {
    if (!std::isfinite(pose.crownUp)) return Raw::Unknown;
    if (pose.crownUp >= kSittingCrown) return Raw::Sitting;
    if (pose.faceUp < kFaceDown && std::abs(pose.rightEarDown) < kEarDown) return Raw::Unknown;
    if (pose.rightEarDown >= kEarDown) return Raw::RightEar;
    if (pose.rightEarDown <= -kEarDown) return Raw::LeftEar;
    if (std::abs(pose.rightEarDown) >= kTurnedEar) {
        if (pose.crownUp > kDixHallpikeCrown) return Raw::Unknown;
        return pose.rightEarDown > 0 ? Raw::TurnedRight : Raw::TurnedLeft;
    }
    return pose.crownUp < kHangingCrown ? Raw::Hanging : Raw::Supine;
}

HeadPosition named(Raw raw, bool cameFromSitting) {
    switch (raw) {
        case Raw::Sitting:
            return HeadPosition::Sitting;
        case Raw::Supine:
            return HeadPosition::Supine;
        case Raw::Hanging:
            return HeadPosition::HeadHanging;
        case Raw::RightEar:
            return cameFromSitting ? HeadPosition::RightSide : HeadPosition::SupineRollRight;
        case Raw::LeftEar:
            return cameFromSitting ? HeadPosition::LeftSide : HeadPosition::SupineRollLeft;
        case Raw::TurnedRight:
            return HeadPosition::DixHallpikeRight;
        case Raw::TurnedLeft:
            return HeadPosition::DixHallpikeLeft;
        case Raw::Unknown:
            break;
    }
    return HeadPosition::Unknown;
}

// The angle between two head orientations, in degrees.
double degreesApart(const HeadTrackRow& a, const HeadTrackRow& b) {
    const double na =
        std::sqrt(double(a.w) * a.w + double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z);
    const double nb =
        std::sqrt(double(b.w) * b.w + double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z);
    if (!(na > 1e-6) || !(nb > 1e-6)) return 180;
    const double d =
        (double(a.w) * b.w + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z) / (na * nb);
    return 2 * std::acos(std::min(1.0, std::abs(d))) * 180 / std::numbers::pi;
}

// A threshold is crossed half-way through the movement; the clinician's
// moment of change is when the head arrives: the first frame from which it
// stays within a few degrees of where it rests in the new position.
constexpr double kArrivedDegrees = 10;

void settleChanges(const std::vector<HeadTrackRow>& rows, long hold,
                   std::vector<PositionStretch>& stretches) {
    const long base = rows.front().frame;
    for (std::size_t i = 1; i < stretches.size(); ++i) {
        PositionStretch& s = stretches[i];
        const long rest = std::min(s.firstFrame + 2 * hold, s.endFrame - 1) - base;
        long f = s.firstFrame - base;
        while (f < rest &&
               degreesApart(rows[std::size_t(f)], rows[std::size_t(rest)]) > kArrivedDegrees)
            ++f;
        s.firstFrame = f + base;
        stretches[i - 1].endFrame = s.firstFrame;
    }
}

}  // namespace

const char* headPositionName(HeadPosition position) {
    switch (position) {
        case HeadPosition::Sitting:
            return "sitting";
        case HeadPosition::Supine:
            return "supine";
        case HeadPosition::HeadHanging:
            return "head hanging";
        case HeadPosition::RightSide:
            return "lying on the right side";
        case HeadPosition::LeftSide:
            return "lying on the left side";
        case HeadPosition::DixHallpikeRight:
            return "right Dix-Hallpike";
        case HeadPosition::DixHallpikeLeft:
            return "left Dix-Hallpike";
        case HeadPosition::SupineRollRight:
            return "supine roll right";
        case HeadPosition::SupineRollLeft:
            return "supine roll left";
        case HeadPosition::Unknown:
            break;
    }
    return "between positions";
}

HeadPose headPoseOf(const HeadTrackRow& row) {
    const double n = std::sqrt(double(row.w) * row.w + double(row.x) * row.x +
                               double(row.y) * row.y + double(row.z) * row.z);
    if (!(n > 1e-6) || !std::isfinite(n)) {
        const double nan = std::nan("");
        return {nan, nan, nan};
    }
    const double w = row.w / n, x = row.x / n, y = row.y / n, z = row.z / n;
    // Up in the figure's frame: against the chin for a seated patient,
    // out of the face for a supine one.
    const Vector up = row.posture == "seated" ? Vector{0, 0, -1} : Vector{0, 1, 0};
    HeadPose pose;
    pose.crownUp = elevation(dot(rotate(w, x, y, z, {0, 0, -1}), up));
    pose.rightEarDown = elevation(-dot(rotate(w, x, y, z, {1, 0, 0}), up));
    pose.faceUp = elevation(dot(rotate(w, x, y, z, {0, 1, 0}), up));
    return pose;
}

std::vector<PositionStretch> headPositionStretches(const std::vector<HeadTrackRow>& rows,
                                                   double framesPerSecond, double holdSeconds) {
    std::vector<PositionStretch> stretches;
    if (rows.empty()) return stretches;
    const long hold = std::max(1L, std::lround(holdSeconds * framesPerSecond));
    std::vector<Raw> raw(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) raw[i] = rawPosition(headPoseOf(rows[i]));

    // The last position known, for naming an ear down; before the first,
    // the posture the recording began in.
    HeadPosition lastKnown =
        rows.front().posture == "seated" ? HeadPosition::Sitting : HeadPosition::Supine;
    const auto begin = [&](Raw position, std::size_t at) {
        const bool fromSitting = lastKnown == HeadPosition::Sitting ||
                                 lastKnown == HeadPosition::RightSide ||
                                 lastKnown == HeadPosition::LeftSide;
        if (!stretches.empty()) stretches.back().endFrame = rows[at].frame;
        stretches.push_back({named(position, fromSitting), rows[at].frame, rows[at].frame});
        if (stretches.back().position != HeadPosition::Unknown)
            lastKnown = stretches.back().position;
    };
    Raw current = Raw::Unknown;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t end = i;
        while (end < raw.size() && raw[end] == raw[i]) ++end;
        const bool steady = long(end - i) >= hold || (i == 0 && end == raw.size());
        if (i == 0) {
            // A first passage too short to count: the recording's first
            // stretch is between positions until one is held.
            current = steady ? raw[i] : Raw::Unknown;
            begin(current, i);
        } else if (steady && raw[i] != current) {
            current = raw[i];
            begin(current, i);
        }
        i = end;
    }
    stretches.back().endFrame = rows.back().frame + 1;
    settleChanges(rows, hold, stretches);
    return stretches;
}

std::optional<std::vector<PositionStretch>> recordingPositionStretches(
    const std::string& recordingPath, double framesPerSecond) {
    const auto track = readHeadTrack(recordingPath);
    if (!track) return std::nullopt;
    return headPositionStretches(*track, framesPerSecond);
}

}  // namespace tarvix
