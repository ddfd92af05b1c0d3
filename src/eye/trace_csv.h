#pragma once
#include <string>

#include "eye/nystagmus.h"

namespace tarvix {

// The trace as CSV, one row per frame, for a spreadsheet or a statistics
// program:
//   frame,time_s,found,x_px,y_px,radius_px,confidence,vx_px_s,vy_px_s,quick_phase,
//   torsion_deg,torsion_confidence
// Lost frames have found 0 and empty position and velocity cells; x grows
// to the right and y downwards (picture pixels); quick_phase is 1 on frames
// of a quick phase; torsion (degrees, clockwise as the camera sees it
// positive) is empty where it was not measured. Lines end with CR LF.
std::string traceCsv(const EyeTrace& trace, const NystagmusAnalysis& analysis);

}  // namespace tarvix
