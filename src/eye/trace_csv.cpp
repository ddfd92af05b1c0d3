/*
 * Builds the whole CSV in one string: quick-phase spans are first spread into a per-frame flag,
 * then a single pass over the samples writes one row each. The samples set the row count; the
 * analysis, torsion and position lists are read by the same frame index and may be shorter. Each
 * branch that leaves cells empty still writes their commas, so all rows keep the header's 18
 * columns.
 */
#include "eye/trace_csv.h"

#include <cmath>

#include "eye/decimal_text.h"

namespace tarvix {

std::string traceCsv(const EyeTrace& trace, const NystagmusAnalysis& analysis,
                     const std::optional<DegreeMapping>& mapping, const TorsionAnalysis* torsion,
                     const std::vector<std::string>* positions) {
    const std::size_t n = trace.samples.size();
    std::vector<bool> quick(n, false);
    for (const auto& q : analysis.quickPhases) {
        // Both ends count: a phase from 10 to 12 flags 10, 11 and 12. Clamping keeps the writes
        // inside `quick`.
        for (int i = std::max(0, q.firstFrame); i <= q.lastFrame && i < int(n); ++i)
            quick[i] = true;
    }
    std::string out =
        "frame,time_s,found,x_px,y_px,radius_px,confidence,vx_px_s,vy_px_s,quick_phase,"
        "torsion_deg,torsion_confidence,horizontal_deg,vertical_deg,vh_deg_s,vv_deg_s,vt_deg_s,"
        "head_position\r\n";
    out.reserve(out.size() + n * 112);
    for (std::size_t i = 0; i < n; ++i) {
        const PupilSample& s = trace.samples[i];
        out += std::to_string(i) + "," + fixedText(trace.fps > 0 ? i / trace.fps : 0, 4) + ",";
        if (s.found) {
            out += "1," + fixedText(s.centre.x, 3) + "," + fixedText(s.centre.y, 3) + "," +
                   fixedText(s.radius, 2) + "," + fixedText(s.confidence, 3) + ",";
        } else {
            // Found is 0, then four empty cells; the fifth comma opens vx_px_s.
            out += "0,,,,,";
        }
        // The size test must come first, as it guards the indexing; a non-finite velocity becomes
        // empty cells.
        const bool hasVelocity = i < analysis.velocity.size() &&
                                 std::isfinite(analysis.velocity[i].x) &&
                                 std::isfinite(analysis.velocity[i].y);
        if (hasVelocity) {
            out +=
                fixedText(analysis.velocity[i].x, 2) + "," + fixedText(analysis.velocity[i].y, 2);
        } else {
            out += ",";
        }
        out += quick[i] ? ",1," : ",0,";
        if (s.torsion.measured) {
            out += fixedText(s.torsion.degrees, 3) + "," + fixedText(s.torsion.confidence, 3);
        } else {
            out += ",";
        }
        out += ",";
        if (mapping && s.found) {
            const cv::Point2d turn = mapping->rotation(s.centre);
            out += fixedText(turn.x, 3) + "," + fixedText(turn.y, 3) + ",";
        } else {
            out += ",,";
        }
        // The rate depends on where the eye is, so it needs the pupil's centre as well as a
        // velocity.
        if (mapping && s.found && hasVelocity) {
            const cv::Point2d rate = mapping->rotationRate(s.centre, analysis.velocity[i]);
            out += fixedText(rate.x, 2) + "," + fixedText(rate.y, 2);
        } else {
            out += ",";
        }
        out += ",";
        // The roll's velocity is read from the x component alone.
        if (torsion && i < torsion->phases.velocity.size() && s.torsion.measured &&
            std::isfinite(torsion->phases.velocity[i].x)) {
            out += fixedText(torsion->phases.velocity[i].x, 2);
        }
        out += ",";
        if (positions && i < positions->size()) out += (*positions)[i];
        out += "\r\n";
    }
    return out;
}

}  // namespace tarvix
