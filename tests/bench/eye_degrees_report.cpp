// The eye's rotation in degrees against the degree scenes' truth: each
// scene (an eye of a known size looking at targets at known angles, see
// tools/democam/degree_scenes.h) is recorded through the program's writer
// (WMV2 640 x 480, overlay burnt in) and tracked; the eye model's reading
// and that after a calibration on the scene's first glances (+-10 degrees)
// are compared with every held target of 5 to 20 degrees. Run by hand:
//   build/tests/bench/eye_degrees_report [NAME...]
// Exit status 0 only when every scene is within 10 % uncalibrated and 3 %
// calibrated on both axes.
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../helpers/degree_accuracy.h"
#include "eye/eye_calibration.h"
#include "eye/recording_trace.h"
#include "eye_recorder.h"
#include "video/frame_encoder.h"

int main(int argc, char** argv) {
    using namespace tarvix;
    const std::vector<std::string> names(argv + 1, argv + argc);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("eye_degrees_" + std::to_string(::getpid()) + ".wmv"))
                                 .string();
    std::printf("%-20s %6s %5s %6s %9s %9s %8s %8s %8s %8s %7s\n", "scene", "iris", "R", "px/mm",
                "iris px", "measured", "model H", "model V", "calib H", "calib V", "targets");
    std::printf("%-20s %6s %5s %6s %9s %9s %8s %8s %8s %8s %7s\n", "", "mm", "mm", "", "true", "px",
                "err %", "err %", "err %", "err %", "");
    bool within = true;
    const double fps = FrameEncoder::kFramesPerSecond;
    for (const auto& d : democam::degreeScenes()) {
        if (!names.empty() && std::find(names.begin(), names.end(), d.scene.name) == names.end()) {
            continue;
        }
        const int frames = int(d.scene.seconds * fps);
        const democam::SyntheticEye eye({640, 480}, fps, d.scene.motion, d.scene.look);
        const auto recording = democam::recordEye(path, eye, frames);
        const auto trace = recording.written ? traceRecording(path, {}) : std::nullopt;
        if (!trace) {
            std::printf("%-20s cannot record or trace\n", d.scene.name.c_str());
            within = false;
            continue;
        }
        const auto model = modelMapping(*trace);
        const auto calibrated =
            calibrateFromRange(*trace, 0, d.calibrationFrames(fps) - 1, d.calibrationDegrees);
        testing::DegreeErrors m{1, 1, 0}, c{1, 1, 0};
        if (model) m = testing::degreeErrors(*trace, recording.truth, *model);
        if (calibrated.calibration) {
            c = testing::degreeErrors(*trace, recording.truth, calibrated.calibration->mapping);
        }
        std::printf("%-20s %6.2f %5.2f %6.2f %9.2f %9.2f %8.2f %8.2f %8.2f %8.2f %7d%s\n",
                    d.scene.name.c_str(), d.size.irisDiameterMm, d.size.rotationRadiusMm,
                    d.size.pixelsPerMm, d.size.irisDiameterMm * d.size.pixelsPerMm,
                    trace->irisDiameterPx, 100 * m.horizontal, 100 * m.vertical, 100 * c.horizontal,
                    100 * c.vertical, m.targets,
                    calibrated.calibration ? "" : "  (no calibration)");
        std::fflush(stdout);
        within = within && m.horizontal <= 0.10 && m.vertical <= 0.10 && c.horizontal <= 0.03 &&
                 c.vertical <= 0.03;
    }
    std::filesystem::remove(path);
    std::printf("%s\n", within ? "all scenes within the limits" : "OUTSIDE THE LIMITS");
    return within ? 0 : 1;
}
