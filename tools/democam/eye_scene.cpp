// Records a named scene of the synthetic goggle eye through the program's
// recording path (WMV2 640 x 480, date, ID and head figure burnt in) with
// the truth of every frame beside it, for measuring trackers and analysers.
//
//   eye_scene --list                   the scenes, one a line: name, description
//   eye_scene --list-degrees           the degree scenes (eye of a known size
//                                      looking at targets at known angles)
//   eye_scene NAME DIR [--seconds S]   writes DIR/NAME.wmv, DIR/NAME.truth.csv
//                                      (one row a frame) and DIR/NAME.truth.json
//                                      (what an analysis should report)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "degree_scenes.h"
#include "eye_recorder.h"
#include "eye_scenes.h"
#include "util/atomic_file.h"
#include "video/frame_encoder.h"

namespace {

// Writes one row per entry of `truth`. The index doubles as the frame number and, divided by
// `fps`, as the time: at 25 frames a second row 50 would read 2.00000. centre_visible is the
// inverse of `covered`.
std::string truthCsv(const std::vector<democam::PupilTruth>& truth, double fps) {
    std::string out =
        "frame,seconds,x,y,major,minor,angle,visible,centre_visible,torsion,quick_phase,"
        "horizontal_deg,vertical_deg\n";
    // A whole row must fit, newline included: snprintf cuts a longer one short, and the next row
    // would then run on from it. Check the size when adding a column.
    char line[256];
    for (std::size_t i = 0; i < truth.size(); ++i) {
        const auto& t = truth[i];
        std::snprintf(line, sizeof line,
                      "%zu,%.5f,%.4f,%.4f,%.4f,%.4f,%.3f,%d,%d,%.4f,%d,%.4f,%.4f\n", i,
                      double(i) / fps, t.centre.x, t.centre.y, t.axes.width, t.axes.height,
                      t.angleDegrees, t.visible ? 1 : 0, t.covered ? 0 : 1, t.torsionDegrees,
                      t.quickPhase ? 1 : 0, t.horizontalDegrees, t.verticalDegrees);
        out += line;
    }
    return out;
}

// Strings go in without JSON escaping, so scene names must hold no quotes or backslashes.
std::string truthJson(const democam::EyeScene& scene, const democam::SceneTruth& t, int frames,
                      double fps) {
    char text[1024];
    // The object is left open, with no last comma or brace, so that the degree fields can follow;
    // the return closes it.
    std::snprintf(text, sizeof text,
                  "{\n  \"scene\": \"%s\",\n  \"frames\": %d,\n  \"fps\": %g,\n"
                  "  \"waveform\": \"%s\",\n  \"beats\": %d,\n  \"direction\": \"%s\",\n"
                  "  \"slow_phase_horizontal\": %.4f,\n  \"slow_phase_vertical\": %.4f,\n"
                  "  \"pendular_hz\": %.4f,\n  \"pendular_amplitude\": %.4f,\n"
                  "  \"torsional_beats\": %d,\n  \"torsion_velocity\": %.4f",
                  scene.name.c_str(), frames, fps, t.waveform.c_str(), t.beats, t.direction.c_str(),
                  t.slowPhaseHorizontal, t.slowPhaseVertical, t.pendularHz, t.pendularAmplitude,
                  t.torsionalBeats, t.torsionVelocity);
    std::string out = text;
    if (const auto* degrees = democam::findDegreeScene(scene.name)) {
        // The first part is already copied into `out`, so the buffer can be reused. A recording
        // shorter than the calibration reports its own length: 100 frames against 250 gives 100.
        std::snprintf(text, sizeof text,
                      ",\n  \"iris_diameter_mm\": %.3f,\n  \"rotation_radius_mm\": %.3f,\n"
                      "  \"pixels_per_mm\": %.3f,\n  \"calibration_degrees\": %.3f,\n"
                      "  \"calibration_frames\": %d",
                      degrees->size.irisDiameterMm, degrees->size.rotationRadiusMm,
                      degrees->size.pixelsPerMm, degrees->calibrationDegrees,
                      std::min(frames, degrees->calibrationFrames(fps)));
        out += text;
    }
    return out + "\n}\n";
}

int usage() {
    std::fprintf(stderr,
                 "usage: eye_scene --list | --list-degrees\n       eye_scene NAME DIR [--seconds "
                 "S]\n");
    return 2;
}

}  // namespace

// Exits with 2 for bad arguments or an unknown scene, 1 when a file cannot be written, 0
// otherwise. The truth is written only once the video is complete.
int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const auto& s : democam::eyeScenes()) {
            std::printf("%s\t%s\n", s.name.c_str(), s.description.c_str());
        }
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--list-degrees") {
        for (const auto& d : democam::degreeScenes()) {
            std::printf("%s\t%s\n", d.scene.name.c_str(), d.scene.description.c_str());
        }
        return 0;
    }
    if (argc != 3 && argc != 5) return usage();
    const democam::EyeScene* found = democam::findEyeScene(argv[1]);
    if (!found) {
        std::fprintf(stderr, "eye_scene: no scene called \"%s\" (see --list)\n", argv[1]);
        return 2;
    }
    // Copied because the catalogue is shared and const, while --seconds changes the length.
    democam::EyeScene scene = *found;
    if (argc == 5) {
        char* end = nullptr;
        scene.seconds = std::strtod(argv[4], &end);
        // `end` stops at the first character that is not part of the number, so "12x" fails. Empty
        // text parses as 0 and fails too. The comparison is negated so that NaN is refused;
        // infinity exceeds the upper limit.
        if (std::string(argv[3]) != "--seconds" || *end != '\0' || !(scene.seconds > 0) ||
            scene.seconds > 3600) {
            return usage();
        }
    }
    const std::filesystem::path dir = argv[2];
    std::error_code ec;
    // With `ec` passed, a failure does not throw; it is left to the recording below, whose result
    // is checked.
    std::filesystem::create_directories(dir, ec);
    const double fps = tarvix::FrameEncoder::kFramesPerSecond;
    // Rounds down, dropping a part frame: at 25 frames a second 1.99 s would give 49.
    const int frames = int(scene.seconds * fps);
    const democam::SyntheticEye eye({640, 480}, fps, scene.motion, scene.look);
    const std::string video = (dir / (scene.name + ".wmv")).string();
    const auto recording = democam::recordEye(video, eye, frames);
    if (!recording.written) {
        std::fprintf(stderr, "eye_scene: cannot record %s\n", video.c_str());
        return 1;
    }
    const std::string csv = (dir / (scene.name + ".truth.csv")).string();
    const std::string json = (dir / (scene.name + ".truth.json")).string();
    // The expected figures are computed for the number of frames recorded. If the CSV fails, the
    // JSON is not tried.
    if (!tarvix::writeFileAtomically(csv, truthCsv(recording.truth, fps)) ||
        !tarvix::writeFileAtomically(
            json, truthJson(scene, democam::sceneTruth(scene, frames, fps), frames, fps))) {
        std::fprintf(stderr, "eye_scene: cannot write the truth beside %s\n", video.c_str());
        return 1;
    }
    std::printf("%s %d frames\n", video.c_str(), frames);
    return 0;
}
