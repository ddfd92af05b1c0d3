#include "eye/torsion_meter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvix {
namespace {

constexpr int kBins = IrisStrip::kBins;
constexpr int kRings = IrisStrip::kRings;
constexpr int kReach = TorsionMeter::kMaxRollDegrees;
// Both strips must see at least this share of the iris at the same places.
constexpr double kMinOverlap = 0.2;
// The best match's normalised correlation must reach this, and no match
// further than kRivalBins from it may come within kMaxRivalShare of it.
constexpr double kMinMatch = 0.35;
constexpr int kRivalBins = 5;
constexpr double kMaxRivalShare = 0.9;
// Cells of the strip (degrees x rings) that match the reference worse than
// this at the best angle are dropped before the fine match, done over this
// many bins either side of it.
constexpr int kCellBins = 10;
constexpr int kCellRings = 4;
constexpr double kMinCellMatch = 0.5;
constexpr int kRefineBins = 3;
// Frames whose pupil is less sure than this do not set the rings.
constexpr double kMinRingsConfidence = 0.5;

// The normalised correlation of the two strips at shifts [from, to] (bins,
// the current pattern turned clockwise by the shift), -1 where they share
// too little iris. `match` is indexed by shift + kReach.
void correlate(const IrisStrip& reference, const cv::Mat& values, const cv::Mat& weight, int from,
               int to, std::array<double, 2 * kReach + 1>& match) {
    constexpr int kShifts = 2 * kReach + 1;
    std::array<double, kShifts> product{}, currentEnergy{}, referenceEnergy{}, overlap{};
    // The reference with kReach bins of wrap-around either side: a shifted
    // index needs no modulo.
    constexpr int kExtended = kBins + 2 * kReach;
    std::array<float, kExtended> r{}, r2{}, rw{};
    for (int ring = 0; ring < kRings; ++ring) {
        const float* c = values.ptr<float>(ring);
        const float* cw = weight.ptr<float>(ring);
        const float* rv = reference.values.ptr<float>(ring);
        const float* rm = reference.weight.ptr<float>(ring);
        for (int i = 0; i < kExtended; ++i) {
            const int b = (i - kReach + kBins) % kBins;
            r[i] = rv[b];
            r2[i] = rv[b] * rv[b];
            rw[i] = rm[b];
        }
        for (int shift = from; shift <= to; ++shift) {
            // Current angle b meets the reference at b - shift, which is
            // extended index b - shift + kReach.
            const int offset = kReach - shift;
            float p = 0, ce = 0, re = 0, o = 0;
            for (int b = 0; b < kBins; ++b) {
                p += c[b] * r[b + offset];
                ce += c[b] * c[b] * rw[b + offset];
                re += cw[b] * r2[b + offset];
                o += cw[b] * rw[b + offset];
            }
            const int k = shift + kReach;
            product[k] += p;
            currentEnergy[k] += ce;
            referenceEnergy[k] += re;
            overlap[k] += o;
        }
    }
    for (int shift = from; shift <= to; ++shift) {
        const int k = shift + kReach;
        const double energy = currentEnergy[k] * referenceEnergy[k];
        const bool enough = overlap[k] >= kMinOverlap * kRings * kBins && energy > 0;
        match[k] = enough ? product[k] / std::sqrt(energy) : -1;
    }
}

// Cells of the current strip that do not look like the reference where the
// best match puts them are something the eye does not carry with it (a
// lash, the lid's shadow, a reflection's halo, all fixed to the camera):
// they are dropped from the strip.
void dropUnmatchedCells(const IrisStrip& reference, int shift, cv::Mat& values, cv::Mat& weight) {
    for (int ring0 = 0; ring0 < kRings; ring0 += kCellRings) {
        for (int b0 = 0; b0 < kBins; b0 += kCellBins) {
            double p = 0, ce = 0, re = 0;
            for (int ring = ring0; ring < std::min(kRings, ring0 + kCellRings); ++ring) {
                for (int b = b0; b < b0 + kCellBins; ++b) {
                    const int rb = ((b - shift) % kBins + kBins) % kBins;
                    const float both =
                        weight.at<float>(ring, b) * reference.weight.at<float>(ring, rb);
                    const float c = values.at<float>(ring, b),
                                r = reference.values.at<float>(ring, rb);
                    p += both * c * r;
                    ce += both * c * c;
                    re += both * r * r;
                }
            }
            if (ce > 0 && re > 0 && p / std::sqrt(ce * re) >= kMinCellMatch) continue;
            for (int ring = ring0; ring < std::min(kRings, ring0 + kCellRings); ++ring) {
                for (int b = b0; b < b0 + kCellBins; ++b) {
                    values.at<float>(ring, b) = 0;
                    weight.at<float>(ring, b) = 0;
                }
            }
        }
    }
}

}  // namespace

TorsionSample matchRoll(const IrisStrip& reference, const IrisStrip& current) {
    TorsionSample out;
    if (reference.values.empty() || current.values.empty()) return out;
    constexpr int kShifts = 2 * kReach + 1;
    std::array<double, kShifts> match{};
    correlate(reference, current.values, current.weight, -kReach, kReach, match);
    int best = 0;
    for (int k = 1; k < kShifts; ++k)
        if (match[k] > match[best]) best = k;

    if (best <= 0 || best >= kShifts - 1 || match[best] < kMinMatch) return out;
    for (int k = 1; k + 1 < kShifts; ++k) {
        const bool peak = match[k] >= match[k - 1] && match[k] >= match[k + 1];
        if (peak && std::abs(k - best) > kRivalBins && match[k] > kMaxRivalShare * match[best])
            return out;
    }
    // Again without what does not turn with the eye, near the peak only.
    cv::Mat values = current.values.clone(), weight = current.weight.clone();
    dropUnmatchedCells(reference, best - kReach, values, weight);
    const int from = std::max(-kReach, best - kReach - kRefineBins);
    const int to = std::min(kReach, best - kReach + kRefineBins);
    correlate(reference, values, weight, from, to, match);
    for (int k = from + kReach; k <= to + kReach; ++k)
        if (match[k] > match[best]) best = k;
    if (best <= from + kReach || best >= to + kReach || match[best] < kMinMatch) return out;
    const double before = match[best - 1], at = match[best], after = match[best + 1];
    if (before < -0.5 || after < -0.5) return out;
    const double curvature = before - 2 * at + after;
    const double fraction = curvature < 0 ? 0.5 * (before - after) / curvature : 0;
    out.measured = true;
    out.degrees = (best - kReach) + std::clamp(fraction, -0.5, 0.5);
    out.confidence = std::clamp(at, 0.0, 1.0);
    return out;
}

bool TorsionMeter::inFirstSeconds(int index) const {
    return firstFound_ >= 0 && index - firstFound_ < kChooseSeconds * fps_;
}

void TorsionMeter::keepIfSurest(int index, const cv::Mat& frame, const PupilSample& pupil) {
    if (surest_.index >= 0 && surest_.pupil.confidence >= pupil.confidence) return;
    surest_.index = index;
    frame.copyTo(surest_.frame);
    surest_.pupil = pupil;
}

// The first seconds had no sure pupil: the rings come from the surest of
// them, which is the reference's only candidate.
void TorsionMeter::ringsFromSurestKept() {
    if (surest_.index < 0) return;
    rings_ = findIrisRings(surest_.frame, surest_.pupil.centre, surest_.pupil.radius);
    if (rings_) {
        IrisStrip strip = unwrapIris(surest_.frame, surest_.pupil.centre, *rings_, work_);
        const double quality = surest_.pupil.confidence * strip.seenShare;
        waiting_.push_back({surest_.index, std::move(strip), quality});
    }
    surest_ = {};
}

void TorsionMeter::add(const cv::Mat& frame, std::vector<PupilSample>& samples) {
    if (samples.empty()) return;
    const int index = int(samples.size()) - 1;
    PupilSample& pupil = samples.back();
    if (!pupil.found) return;
    if (firstFound_ < 0) firstFound_ = index;
    if (!rings_ && pupil.confidence >= kMinRingsConfidence) {
        rings_ = findIrisRings(frame, pupil.centre, pupil.radius);
        if (rings_) surest_ = {};
    }
    if (!rings_) {
        if (inFirstSeconds(index)) {
            keepIfSurest(index, frame, pupil);
            return;
        }
        ringsFromSurestKept();
        if (!waiting_.empty()) chooseReference(samples);
        if (!rings_) return;
    }
    IrisStrip strip = unwrapIris(frame, pupil.centre, *rings_, work_);
    if (referenceStrip_) {
        pupil.torsion = matchRoll(*referenceStrip_, strip);
        return;
    }
    const double quality = pupil.confidence * strip.seenShare;
    waiting_.push_back({index, std::move(strip), quality});
    // The first seconds are over, or (the iris's edge found only after
    // them) as long again from the first frame waiting.
    const int from = inFirstSeconds(waiting_.front().frame) ? firstFound_ : waiting_.front().frame;
    if (index - from >= kChooseSeconds * fps_) chooseReference(samples);
}

bool TorsionMeter::setReference(int index, const cv::Mat& frame, const PupilSample& pupil) {
    waiting_.clear();
    surest_ = {};
    rings_.reset();
    referenceStrip_.reset();
    reference_ = -1;
    if (!pupil.found) return false;
    rings_ = findIrisRings(frame, pupil.centre, pupil.radius);
    if (!rings_) return false;
    referenceStrip_ = unwrapIris(frame, pupil.centre, *rings_, work_);
    reference_ = index;
    return true;
}

void TorsionMeter::finish(std::vector<PupilSample>& samples) {
    if (!rings_) ringsFromSurestKept();
    if (!referenceStrip_ && !waiting_.empty()) chooseReference(samples);
}

void TorsionMeter::chooseReference(std::vector<PupilSample>& samples) {
    const auto best =
        std::max_element(waiting_.begin(), waiting_.end(),
                         [](const Waiting& a, const Waiting& b) { return a.quality < b.quality; });
    reference_ = best->frame;
    referenceStrip_ = best->strip;
    for (const Waiting& w : waiting_) {
        samples[std::size_t(w.frame)].torsion = matchRoll(*referenceStrip_, w.strip);
    }
    waiting_.clear();
}

}  // namespace tarvix
