#pragma once
#include <string>

#include <optional>
#include <vector>

#include "eye/eye_model.h"
#include "eye/nystagmus.h"
#include "eye/torsion_analysis.h"

namespace tarvix {

// The trace as CSV, one row per frame, for a spreadsheet or a statistics
// program:
//   frame,time_s,found,x_px,y_px,radius_px,confidence,vx_px_s,vy_px_s,quick_phase,
//   torsion_deg,torsion_confidence,horizontal_deg,vertical_deg,vh_deg_s,vv_deg_s,vt_deg_s
// Lost frames have found 0 and empty position and velocity cells; x grows
// to the right and y downwards (picture pixels); quick_phase is 1 on frames
// of a quick phase; torsion (degrees, clockwise as the camera sees it
// positive) is empty where it was not measured. Then the same in degrees,
// when there is a scale (the cells empty without one):
//   horizontal_deg,vertical_deg,vh_deg_s,vv_deg_s
// the eye's turn (+ right, + up: the vertical UPWARDS, unlike y_px) and its
// rate of turn, each frame's velocity by the mapping's slope where it is.
// Last the roll's velocity, vt_deg_s (degrees per second, + clockwise as
// the camera sees it) from `torsion`, empty without it or where the roll
// was not measured. Then head_position: the head position of the frame
// from the recording's head track ("right Dix-Hallpike", see
// head_positions.h), from `positions` (one per frame), empty without a
// track. Lines end with CR LF.
std::string traceCsv(const EyeTrace& trace, const NystagmusAnalysis& analysis,
                     const std::optional<DegreeMapping>& mapping = std::nullopt,
                     const TorsionAnalysis* torsion = nullptr,
                     const std::vector<std::string>* positions = nullptr);

}  // namespace tarvix
