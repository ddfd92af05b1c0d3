#include "eye/iris_strip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "eye/numeric.h"

namespace tarvix {
namespace {

constexpr int kBins = IrisStrip::kBins;
constexpr int kRings = IrisStrip::kRings;
// The limbus is looked for this far out, in pupil radii (an iris is 1.5 to
// 5 times as wide as its pupil), and must be a step of at least this many
// grey levels from iris to sclera.
constexpr double kLimbusSearchFrom = 1.3;
constexpr double kLimbusSearchTo = 4.5;
constexpr double kMinLimbusStep = 20;
// The rings keep clear of the pupil's blurred rim and of the limbus.
constexpr double kInnerPerPupil = 1.15;
constexpr double kInnerMargin = 2;
constexpr double kOuterShare = 0.08;
constexpr double kMinRingsWidth = 6;
// A sample this much lighter than its ring's median is a reflection or the
// sclera; this much darker the pupil, a lash or the lid's shadow.
constexpr float kTooLight = 40;
constexpr float kTooDark = 40;
// Cells of the strip (degrees x rings) whose mean is far from the iris's
// (the median cell of their band of rings) are a lid or skin. The limit is
// this many robust deviations of the cells, and never under kMinCellStep.
constexpr int kCellBins = 10;
constexpr int kCellRings = 4;
constexpr double kCellDeviations = 3.5;
constexpr double kMinCellStep = 15;
constexpr double kMinCellSeen = 0.5;
// A masked sample hides its neighbours too: an edge's blur reaches beyond it.
constexpr int kGrowBins = 3;
// Along the angle, what changes more slowly than this many degrees is light,
// not iris, and is taken out.
constexpr int kHighPassBins = 31;
constexpr double kMinRingSeen = 0.3;
constexpr double kBlurSigma = 1.0;

struct Trig {
    std::array<float, kBins> cos{}, sin{};
    Trig() {
        for (int b = 0; b < kBins; ++b) {
            cos[b] = float(std::cos(b * kPi / 180));
            sin[b] = float(std::sin(b * kPi / 180));
        }
    }
};
const Trig& trig() {
    static const Trig t;
    return t;
}

// The part of `frame` around `centre` reaching `reach` pixels, as 32-bit
// grey; `origin` is its top-left corner in the picture.
cv::Mat greyAround(const cv::Mat& frame, cv::Point2d centre, double reach, cv::Point& origin) {
    const cv::Rect box =
        cv::Rect(int(std::floor(centre.x - reach)), int(std::floor(centre.y - reach)),
                 int(2 * reach) + 3, int(2 * reach) + 3) &
        cv::Rect(0, 0, frame.cols, frame.rows);
    origin = box.tl();
    if (box.empty()) return {};
    cv::Mat grey;
    if (frame.channels() == 3) {
        cv::cvtColor(frame(box), grey, cv::COLOR_BGR2GRAY);
    } else {
        grey = frame(box);
    }
    cv::Mat out;
    grey.convertTo(out, CV_32F);
    return out;
}

// Bilinear; false outside the picture.
bool sampleAt(const cv::Mat& img, float x, float y, float& value) {
    if (!(x >= 0 && y >= 0 && x <= img.cols - 1.001f && y <= img.rows - 1.001f)) return false;
    const int x0 = int(x), y0 = int(y);
    const float fx = x - x0, fy = y - y0;
    const float* r0 = img.ptr<float>(y0) + x0;
    const float* r1 = img.ptr<float>(y0 + 1) + x0;
    value = (1 - fy) * ((1 - fx) * r0[0] + fx * r0[1]) + fy * ((1 - fx) * r1[0] + fx * r1[1]);
    return true;
}

void maskOutliers(const cv::Mat& values, cv::Mat& weight) {
    std::vector<float> seen;
    for (int r = 0; r < kRings; ++r) {
        const float* v = values.ptr<float>(r);
        float* w = weight.ptr<float>(r);
        seen.clear();
        for (int b = 0; b < kBins; ++b)
            if (w[b] > 0) seen.push_back(v[b]);
        const float median = medianInPlace(seen);
        for (int b = 0; b < kBins; ++b)
            if (v[b] > median + kTooLight || v[b] < median - kTooDark) w[b] = 0;
    }
}

void maskCells(const cv::Mat& values, cv::Mat& weight) {
    constexpr int kCells = kBins / kCellBins;
    for (int band = 0; band * kCellRings < kRings; ++band) {
        std::array<double, kCells> mean{};
        std::array<bool, kCells> known{};
        std::vector<float> means;
        for (int c = 0; c < kCells; ++c) {
            double sum = 0;
            int count = 0;
            for (int r = band * kCellRings; r < std::min(kRings, (band + 1) * kCellRings); ++r) {
                for (int b = c * kCellBins; b < (c + 1) * kCellBins; ++b) {
                    if (weight.at<float>(r, b) <= 0) continue;
                    sum += values.at<float>(r, b);
                    ++count;
                }
            }
            known[c] = count >= kMinCellSeen * kCellBins * kCellRings;
            if (known[c]) {
                mean[c] = sum / count;
                means.push_back(float(mean[c]));
            }
        }
        const float median = medianInPlace(means);
        std::vector<float> deviations;
        for (float m : means) deviations.push_back(std::abs(m - median));
        const double limit =
            std::max(kMinCellStep, kCellDeviations * kMadToSigma * medianInPlace(deviations));
        for (int c = 0; c < kCells; ++c) {
            if (known[c] && std::abs(mean[c] - median) <= limit) continue;
            for (int r = band * kCellRings; r < std::min(kRings, (band + 1) * kCellRings); ++r)
                for (int b = c * kCellBins; b < (c + 1) * kCellBins; ++b)
                    weight.at<float>(r, b) = 0;
        }
    }
}

// Every masked sample masks kGrowBins either side along its ring and the
// same angles on the rings next to it.
void growMask(cv::Mat& weight) {
    cv::Mat hidden(kRings, kBins, CV_8U, cv::Scalar(0));
    for (int r = 0; r < kRings; ++r) {
        for (int b = 0; b < kBins; ++b) {
            if (weight.at<float>(r, b) > 0) continue;
            for (int dr = -1; dr <= 1; ++dr) {
                if (r + dr < 0 || r + dr >= kRings) continue;
                for (int db = -kGrowBins; db <= kGrowBins; ++db)
                    hidden.at<uchar>(r + dr, (b + db + kBins) % kBins) = 1;
            }
        }
    }
    weight.setTo(0, hidden);
}

// Each ring less its masked running mean along the angle, scaled to unit
// variance over its seen samples; a ring seen too little is dropped.
void normaliseRings(cv::Mat& values, cv::Mat& weight) {
    const int half = kHighPassBins / 2;
    std::array<double, 3 * kBins + 1> sumV{}, sumW{};
    std::array<float, kBins> local{};
    for (int r = 0; r < kRings; ++r) {
        float* v = values.ptr<float>(r);
        float* w = weight.ptr<float>(r);
        for (int i = 0; i < 3 * kBins; ++i) {
            const int b = i % kBins;
            sumV[i + 1] = sumV[i] + w[b] * v[b];
            sumW[i + 1] = sumW[i] + w[b];
        }
        int seen = 0;
        for (int b = 0; b < kBins; ++b) {
            const int from = b - half + kBins, to = b + half + kBins + 1;
            const double count = sumW[to] - sumW[from];
            local[b] = count > 0 ? float((sumV[to] - sumV[from]) / count) : 0.f;
            seen += w[b] > 0 ? 1 : 0;
        }
        double energy = 0;
        for (int b = 0; b < kBins; ++b) {
            v[b] = w[b] > 0 ? v[b] - local[b] : 0.f;
            energy += v[b] * v[b];
        }
        const double deviation = seen > 0 ? std::sqrt(energy / seen) : 0;
        if (seen < kMinRingSeen * kBins || deviation < 1e-3) {
            std::fill(v, v + kBins, 0.f);
            std::fill(w, w + kBins, 0.f);
            continue;
        }
        for (int b = 0; b < kBins; ++b) v[b] = float(v[b] / deviation);
    }
}

}  // namespace

std::optional<IrisRings> findIrisRings(const cv::Mat& frame, cv::Point2d centre,
                                       double pupilRadius) {
    if (!(pupilRadius >= 3)) return std::nullopt;
    const double reach = kLimbusSearchTo * pupilRadius + 3;
    cv::Point origin;
    const cv::Mat grey = greyAround(frame, centre, reach, origin);
    if (grey.empty()) return std::nullopt;
    const float cx = float(centre.x - origin.x), cy = float(centre.y - origin.y);
    const int from = int(std::ceil(kLimbusSearchFrom * pupilRadius));
    const int to = int(kLimbusSearchTo * pupilRadius);
    // The mean grey level on circles, over the iris's sides only.
    std::vector<double> profile;
    for (int r = from - 2; r <= to + 2; ++r) {
        double sum = 0;
        int count = 0;
        for (int side : {0, 180}) {
            for (int deg = -10; deg <= 40; deg += 2) {
                const int b = (side + (side == 0 ? deg : -deg) + kBins) % kBins;
                float v = 0;
                if (sampleAt(grey, cx + r * trig().cos[b], cy + r * trig().sin[b], v)) {
                    sum += v;
                    ++count;
                }
            }
        }
        if (count < 20) break;
        profile.push_back(sum / count);
    }
    double bestStep = 0;
    int limbus = 0;
    for (int i = 2; i + 2 < int(profile.size()); ++i) {
        const double step = profile[i + 2] - profile[i - 2];
        if (step > bestStep) {
            bestStep = step;
            limbus = from - 2 + i;
        }
    }
    if (bestStep < kMinLimbusStep) return std::nullopt;
    IrisRings rings;
    rings.inner = kInnerPerPupil * pupilRadius + kInnerMargin;
    rings.outer = limbus - std::max(2.0, kOuterShare * limbus);
    if (rings.outer - rings.inner < kMinRingsWidth) return std::nullopt;
    return rings;
}

IrisStrip unwrapIris(const cv::Mat& frame, cv::Point2d centre, const IrisRings& rings,
                     cv::Mat& work) {
    IrisStrip strip;
    strip.values = cv::Mat(kRings, kBins, CV_32F, cv::Scalar(0));
    strip.weight = cv::Mat(kRings, kBins, CV_32F, cv::Scalar(0));
    cv::Point origin;
    const cv::Mat grey = greyAround(frame, centre, rings.outer + 4, origin);
    if (grey.empty()) return strip;
    cv::GaussianBlur(grey, work, cv::Size(), kBlurSigma);
    const float cx = float(centre.x - origin.x), cy = float(centre.y - origin.y);
    const Trig& t = trig();
    for (int r = 0; r < kRings; ++r) {
        const float radius = float(rings.inner + (rings.outer - rings.inner) * (r + 0.5) / kRings);
        float* v = strip.values.ptr<float>(r);
        float* w = strip.weight.ptr<float>(r);
        for (int b = 0; b < kBins; ++b) {
            w[b] = sampleAt(work, cx + radius * t.cos[b], cy + radius * t.sin[b], v[b]) ? 1.f : 0.f;
        }
    }
    maskOutliers(strip.values, strip.weight);
    maskCells(strip.values, strip.weight);
    growMask(strip.weight);
    normaliseRings(strip.values, strip.weight);
    strip.seenShare = cv::sum(strip.weight)[0] / (kRings * kBins);
    return strip;
}

}  // namespace tarvix
