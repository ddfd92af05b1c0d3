// Hostile eye-trace cache files through the loader. Beyond "no crash, no
// undefined behaviour" it checks what the eye window relies on:
//
// - A file is taken only for the recording state it names: a load for
//   another size or time is always absent.
// - A loaded trace has a frame rate in (0, 1000), at most ten million
//   frames, finite positions and radii and confidences in [0, 1].
// - What was loaded, stored again and loaded once more is the same trace.
//
// The first input byte picks the file: 0 the input as it is (the header is
// then almost never right), otherwise a correct header for the recording
// followed by the rest of the input, so the frame lines are reached.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "eye/trace_cache.h"
#include "fuzz_check.h"

namespace {

using namespace tarvix;

struct Setup {
    std::filesystem::path folder;
    RecordingIdentity recording;
    Setup() {
        folder = std::filesystem::temp_directory_path() /
                 ("fuzz_trace_cache_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "0000004220210301090503.wmv").string();
        std::ofstream(path) << "a recording";
        recording = *identifyRecording(path);
    }
};

bool sameTrace(const EyeTrace& a, const EyeTrace& b) {
    if (a.fps != b.fps || a.samples.size() != b.samples.size()) return false;
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
        const PupilSample& s = a.samples[i];
        const PupilSample& t = b.samples[i];
        if (s.found != t.found) return false;
        // Kept with four decimals: a second round changes nothing more
        // than the first rounding did.
        if (s.found &&
            (std::abs(s.centre.x - t.centre.x) > 1e-4 || std::abs(s.centre.y - t.centre.y) > 1e-4 ||
             std::abs(s.radius - t.radius) > 1e-3 ||
             std::abs(s.confidence - t.confidence) > 1e-4)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Setup setup;
    if (size == 0) return 0;
    const TraceCache cache(setup.folder.string());
    const std::string file = cache.fileFor(setup.recording.path);
    std::string text;
    if (data[0] != 0) {
        text = "tarvix2 eye trace " + std::to_string(TraceCache::kFormat) + "\npath " +
               setup.recording.path + "\nsize " + std::to_string(setup.recording.size) +
               "\nmodified " + std::to_string(setup.recording.modifiedNs) + "\n";
    }
    text.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    RecordingIdentity changed = setup.recording;
    changed.size += 1;
    check(!cache.load(changed));

    const auto trace = cache.load(setup.recording);
    if (!trace) return 0;
    check(trace->fps > 0 && trace->fps < 1000);
    check(trace->samples.size() <= 10'000'000);
    check(trace->irisDiameterPx >= 0 && trace->irisDiameterPx < 1e5);
    for (const PupilSample& s : trace->samples) {
        if (!s.found) continue;
        check(std::isfinite(s.centre.x) && std::isfinite(s.centre.y) && std::isfinite(s.radius));
        check(s.confidence >= 0 && s.confidence <= 1);
    }
    check(cache.store(setup.recording, *trace));
    const auto again = cache.load(setup.recording);
    check(again && sameTrace(*trace, *again));
    return 0;
}
