#include "eye/repeated_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tarvix {
namespace {

// Every other pixel each way is compared. A picture coded once more differs
// from the first coding in at most a few dozen pixels of a whole picture
// (68 of 307200 in a 25-fps recording of the demo camera); a new picture
// in thousands (its noise, or its eye: a pupil of radius 40 moved 2 px
// changes 300).
constexpr int kStep = 2;
constexpr int kMinChange = 5;              // grey levels
constexpr double kMaxChangedShare = 5e-4;  // of the compared pixels
// Pictures either side whose frame numbers set a picture's time: about a
// second at 25 pictures a second, over several runs between repeats.
constexpr int kSpreadPictures = 12;
// A camera paced into the file repeats a picture for at most a few frames
// (six at 5 pictures a second); a longer run of the same picture is a
// camera that froze or went dark, not pacing, and its frames keep what
// their picture showed, unmoved (a dark stretch's lost pupil stays lost
// instead of taking the next picture's).
constexpr int kMaxPacedRun = 8;

// The time (in frames) of each distinct picture, from a straight line
// through the frame numbers of the pictures around it.
std::vector<double> pictureTimes(const std::vector<int>& frames) {
    const int m = int(frames.size());
    // Prefix sums of j, j^2, frame, j * frame.
    std::vector<double> sj(m + 1, 0), sjj(m + 1, 0), sf(m + 1, 0), sjf(m + 1, 0);
    for (int j = 0; j < m; ++j) {
        sj[j + 1] = sj[j] + j;
        sjj[j + 1] = sjj[j] + double(j) * j;
        sf[j + 1] = sf[j] + frames[j];
        sjf[j + 1] = sjf[j] + double(j) * frames[j];
    }
    std::vector<double> times(m);
    for (int j = 0; j < m; ++j) {
        const int a = std::max(0, j - kSpreadPictures);
        const int b = std::min(m, j + kSpreadPictures + 1);
        const double n = b - a;
        const double mj = (sj[b] - sj[a]) / n;
        const double mf = (sf[b] - sf[a]) / n;
        const double spread = (sjj[b] - sjj[a]) - n * mj * mj;
        const double slope = spread > 0 ? ((sjf[b] - sjf[a]) - n * mj * mf) / spread : 0;
        times[j] = mf + slope * (j - mj);
        // Later pictures are never earlier.
        if (j > 0) times[j] = std::max(times[j], times[j - 1] + 1e-6);
    }
    return times;
}

}  // namespace

bool repeatsPicture(const cv::Mat& frame, const cv::Mat& previous) {
    if (frame.empty() || frame.size() != previous.size() || frame.type() != CV_8UC3 ||
        previous.type() != CV_8UC3) {
        return false;
    }
    // The green channel (an infrared camera's three are alike, and green
    // carries most of a colour one's brightness); a new picture is told
    // within its first rows, mostly.
    const long compared = long((frame.rows / kStep) * (frame.cols / kStep));
    const long allowed = long(kMaxChangedShare * double(compared));
    long changed = 0;
    for (int y = kStep / 2; y < frame.rows; y += kStep) {
        const auto* a = frame.ptr<cv::Vec3b>(y);
        const auto* b = previous.ptr<cv::Vec3b>(y);
        for (int x = kStep / 2; x < frame.cols; x += kStep) {
            if (std::abs(int(a[x][1]) - int(b[x][1])) >= kMinChange && ++changed > allowed) {
                return false;
            }
        }
    }
    return compared > 0;
}

void retimeRepeatedPictures(std::vector<PupilSample>& samples, const std::vector<bool>& repeated) {
    const int n = int(samples.size());
    std::vector<int> pictures;  // the frame of each distinct picture
    for (int i = 0; i < n; ++i) {
        if (i == 0 || i >= int(repeated.size()) || !repeated[i]) pictures.push_back(i);
    }
    if (int(pictures.size()) == n || pictures.size() < 2) return;
    const std::vector<double> times = pictureTimes(pictures);
    const auto picture = [&](std::size_t k) -> const PupilSample& {
        return samples[std::size_t(pictures[k])];
    };
    std::vector<PupilSample> retimed(static_cast<std::size_t>(n));
    std::size_t k = 0;      // the picture nearest to the frame's time
    std::size_t shown = 0;  // the picture the frame holds
    for (int i = 0; i < n; ++i) {
        while (k + 1 < pictures.size() && times[k + 1] - i < i - times[k]) ++k;
        while (shown + 1 < pictures.size() && pictures[shown + 1] <= i) ++shown;
        PupilSample& sample = retimed[std::size_t(i)];
        const int run = (shown + 1 < pictures.size() ? pictures[shown + 1] : n) - pictures[shown];
        // A frame whose own picture showed no pupil gets none from a
        // picture beside it.
        if (run > kMaxPacedRun || !picture(shown).found) {
            sample = picture(shown);
            continue;
        }
        sample = picture(k);
        // Moved to the frame's time along its own path: the slower of its
        // movements from the picture before and to the one after. At a quick
        // phase's turn that is the slow phase's, so the turn stays as sharp
        // as the pictures show it and the slow phase beside it on its line.
        if (!sample.found) continue;
        const auto perFrame = [&](std::size_t a, std::size_t b) -> std::optional<cv::Point2d> {
            if (!picture(a).found || !picture(b).found) return std::nullopt;
            return (picture(b).centre - picture(a).centre) / (times[b] - times[a]);
        };
        const auto in = k > 0 ? perFrame(k - 1, k) : std::nullopt;
        const auto out = k + 1 < pictures.size() ? perFrame(k, k + 1) : std::nullopt;
        const auto slower = !in ? out : !out ? in : cv::norm(*in) <= cv::norm(*out) ? in : out;
        if (slower) sample.centre += *slower * (i - times[k]);
    }
    samples = std::move(retimed);
}

}  // namespace tarvix
