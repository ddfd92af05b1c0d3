// The whole eye analysis of any video file the video library reads (tracker,
// torsion, iris, nystagmus and torsion analysis, degrees), its trace written
// as the program's CSV: for measuring the analysis on real eye videos that
// are not the program's own recordings, which tarvix2-eye refuses
// (scripts/eye_real_table). Nothing is cached.
//
//   eye_trace_video INPUT OUTPUT.csv
#include <cstdio>

#include "eye/eye_calibration.h"
#include "eye/recording_trace.h"
#include "eye/torsion_analysis.h"
#include "eye/trace_csv.h"
#include "util/atomic_file.h"

int main(int argc, char** argv) {
    using namespace tarvix;
    if (argc != 3) {
        std::fprintf(stderr, "usage: eye_trace_video INPUT OUTPUT.csv\n");
        return 2;
    }
    const auto trace = traceRecording(argv[1], {});
    if (!trace) {
        std::fprintf(stderr, "eye_trace_video: cannot read %s\n", argv[1]);
        return 1;
    }
    const NystagmusAnalysis analysis = analyseNystagmus(*trace);
    const TorsionAnalysis torsion = analyseTorsion(*trace);
    const DegreeScale scale = degreeScaleOf(*trace, std::nullopt);
    if (!writeFileAtomically(argv[2], traceCsv(*trace, analysis, scale.usable(), &torsion))) {
        std::fprintf(stderr, "eye_trace_video: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s %zu frames, iris %.1f px, degrees %s\n", argv[2], trace->samples.size(),
                trace->irisDiameterPx, scale.usable() ? "from the eye model" : "none");
    return 0;
}
