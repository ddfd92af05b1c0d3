/*
 * Keeps eye traces as text files, so that an unchanged recording need not be analysed again. A
 * file holds a format line, seven "key value" lines, one line a frame and a closing "end". store
 * writes them and load reads them back in the same fixed order, so a change to either needs the
 * same change in the other and a new kFormat. load returns a trace only if the whole file parses
 * and its stored identity equals the one asked for.
 */
#include "eye/trace_cache.h"

#include <sys/stat.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "eye/decimal_text.h"
#include "util/atomic_file.h"

namespace tarvix {
namespace {

constexpr const char* kMagic = "tarvix2 eye trace";
// Larger files are not ours: an hour of frames is under 5 MB.
constexpr std::uintmax_t kMaxCacheBytes = 64u << 20;
// Bounds the frame count read from a file before load allocates that many samples.
constexpr long kMaxFrames = 10'000'000;

// 64-bit FNV-1a. The result names files that outlive the process, so it must stay the same from
// run to run, which std::hash does not promise.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The rest of a line after "key ", or nothing when the line is not that key.
std::optional<std::string> field(const std::string& line, const std::string& key) {
    // The length test comes first, so that line[key.size()] exists. "frames 120" with key "frames"
    // gives "120"; "frames" alone gives nothing.
    if (line.size() < key.size() + 1 || line.compare(0, key.size(), key) != 0 ||
        line[key.size()] != ' ') {
        return std::nullopt;
    }
    return line.substr(key.size() + 1);
}

// Accepts the text only if all of it is the number: "12x", an empty text and a value too large for
// T all fail.
template <typename T>
bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "x y radius confidence" of a found frame, followed by "torsion
// confidence" when its torsion was measured; "-" of a lost one.
bool parseSample(const std::string& line, PupilSample& s) {
    // The sample keeps its defaults: not found, no torsion.
    if (line == "-") return true;
    double v[6] = {};
    int count = 0;
    std::string_view rest = line;
    while (true) {
        // Tested before the write below, so a seventh value cannot run past v.
        if (count == 6) return false;
        const std::size_t space = rest.find(' ');
        if (!parseDecimal(rest.substr(0, space), v[count++])) return false;
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    // Five values would be an angle without its confidence.
    if (count != 4 && count != 6) return false;
    const double x = v[0], y = v[1], r = v[2], c = v[3];
    // The confidence test is written as a negated range so that NaN fails it too; the torsion
    // limits below work the same way.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r) || !(c >= 0 && c <= 1)) {
        return false;
    }
    s.found = true;
    s.centre = {x, y};
    s.radius = r;
    s.confidence = c;
    if (count == 6) {
        const double t = v[4], tc = v[5];
        if (!(std::abs(t) <= 180) || !(tc >= 0 && tc <= 1)) return false;
        s.torsion.measured = true;
        s.torsion.degrees = t;
        s.torsion.confidence = tc;
    }
    return true;
}

}  // namespace

// Nothing for a path that cannot be read by stat or is not a regular file, such as a folder.
// Symbolic links are followed, so size and time are those of the target.
std::optional<RecordingIdentity> identifyRecording(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    RecordingIdentity id;
    id.path = path;
    id.size = std::uintmax_t(st.st_size);
    // Seconds and nanoseconds in one integer: 5 s and 20 ns become 5000000020.
    id.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return id;
}

std::string defaultEyeCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative or empty value is passed over, so the folder never depends on the working
    // directory.
    if (cache && *cache == '/') return std::string(cache) + "/tarvix2/eye";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.cache/tarvix2/eye";
    return "";
}

std::string TraceCache::fileFor(const std::string& recordingPath) const {
    if (folder_.empty()) return "";
    // 16 hex digits, ".trace" and the closing zero take 23 of the 32 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.trace",
                  static_cast<unsigned long long>(fnv1a(recordingPath)));
    return folder_ + "/" + name;
}

// Each failed check reads as no cached trace, and the caller gets no partial one.
std::optional<EyeTrace> TraceCache::load(const RecordingIdentity& recording) const {
    const std::string file = fileFor(recording.path);
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec) ||
        std::filesystem::file_size(file, ec) > kMaxCacheBytes || ec) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // Takes exactly one line per call, whether or not the key fits, so the calls below must follow
    // the order in which store writes the keys.
    auto next = [&](const std::string& key) -> std::optional<std::string> {
        if (!std::getline(in, line)) return std::nullopt;
        return field(line, key);
    };
    if (!std::getline(in, line) || line != std::string(kMagic) + " " + std::to_string(kFormat)) {
        return std::nullopt;
    }
    RecordingIdentity stored;
    auto path = next("path");
    auto size = next("size");
    auto modified = next("modified");
    auto fps = next("fps");
    auto iris = next("iris");
    auto frames = next("frames");
    auto reference = next("torsion_reference");
    long count = 0;
    EyeTrace trace;
    if (!path || !size || !modified || !fps || !iris || !frames || !reference) {
        return std::nullopt;
    }
    stored.path = *path;
    // The reference must be -1 or a frame of this trace: with 100 frames, 99 passes and 100 does
    // not.
    if (!number(*size, stored.size) || !number(*modified, stored.modifiedNs) ||
        !number(*frames, count) || count < 0 || count > kMaxFrames ||
        !number(*reference, trace.torsionReference) || trace.torsionReference < -1 ||
        trace.torsionReference >= count) {
        return std::nullopt;
    }
    // The path is compared as well as size and time, because two paths may hash to the same file
    // name.
    if (!(stored == recording)) return std::nullopt;
    if (!parseDecimal(*fps, trace.fps) || !(trace.fps > 0 && trace.fps < 1000)) {
        return std::nullopt;
    }
    // 0: not measured.
    if (!parseDecimal(*iris, trace.irisDiameterPx) ||
        !(trace.irisDiameterPx >= 0 && trace.irisDiameterPx < 1e5)) {
        return std::nullopt;
    }
    trace.samples.resize(std::size_t(count));
    for (auto& s : trace.samples) {
        if (!std::getline(in, line) || !parseSample(line, s)) return std::nullopt;
    }
    // "end" must be the last line, which exposes a file cut off between two frames as well as one
    // with text after it.
    if (!std::getline(in, line) || line != "end" || std::getline(in, line)) return std::nullopt;
    return trace;
}

bool TraceCache::store(const RecordingIdentity& recording, const EyeTrace& trace) const {
    const std::string file = fileFor(recording.path);
    // A line break in the path would split its header line, so such a recording is not cached.
    if (file.empty() || recording.path.find('\n') != std::string::npos) return false;
    std::error_code ec;
    // The error is not looked at here: without the folder the write below fails and is logged.
    std::filesystem::create_directories(folder_, ec);
    std::string text = std::string(kMagic) + " " + std::to_string(kFormat) + "\n";
    text += "path " + recording.path + "\n";
    text += "size " + std::to_string(recording.size) + "\n";
    text += "modified " + std::to_string(recording.modifiedNs) + "\n";
    // The rate is written exactly, the measurements with a fixed number of decimals, so a loaded
    // trace may differ from the stored one in the last digits.
    text += "fps " + exactText(trace.fps) + "\n";
    text += "iris " + fixedText(trace.irisDiameterPx, 3) + "\n";
    text += "frames " + std::to_string(trace.samples.size()) + "\n";
    text += "torsion_reference " + std::to_string(trace.torsionReference) + "\n";
    for (const auto& s : trace.samples) {
        if (s.found) {
            text += fixedText(s.centre.x, 4) + " " + fixedText(s.centre.y, 4) + " " +
                    fixedText(s.radius, 3) + " " + fixedText(s.confidence, 4);
            // The two extra values are left out, not written as 0, since parseSample tells a
            // measured torsion by their presence.
            if (s.torsion.measured) {
                text += " " + fixedText(s.torsion.degrees, 4) + " " +
                        fixedText(s.torsion.confidence, 4);
            }
            text += "\n";
        } else {
            text += "-\n";
        }
    }
    text += "end\n";
    if (!writeFileAtomically(file, text)) {
        log_.warn("eye", "eye trace cache not written: " + file);
        return false;
    }
    return true;
}

}  // namespace tarvix
