#include "goggle_eye.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace democam {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPupilGrey = 18;
constexpr float kIrisGrey = 105;
constexpr float kScleraGrey = 190;
constexpr float kSkinGrey = 150;
constexpr float kLashGrey = 28;
constexpr float kGlintPeak = 320;       // beyond white: the middle saturates
constexpr double kGlintSigma = 0.0075;  // of the picture's width
constexpr int kAngleSteps = 720;
constexpr int kRadiusSteps = 48;
// The pupil can tilt no further than this; a real eye turns far less.
constexpr double kMaxSinTilt = 0.9;
constexpr double kLidFollowsGaze = 0.8;

// How much of the pixel whose centre is `distance` inside an edge lies
// inside it: the exact share for a straight edge through the pixel.
inline float coverage(double distance) {
    return float(std::clamp(distance + 0.5, 0.0, 1.0));
}

cv::Mat makeIrisTexture(cv::RNG& rng) {
    // Angle along x (wrapping), share of the iris's radius along y.
    cv::Mat t(kRadiusSteps, kAngleSteps, CV_32F, cv::Scalar(0));
    struct Wave {
        int k;
        double a, phase, radial;
    };
    std::vector<Wave> fibres;
    for (int i = 0; i < 40; ++i) {
        fibres.push_back({rng.uniform(8, 160), rng.uniform(2.0, 6.0), rng.uniform(0.0, 2 * kPi),
                          rng.uniform(0.5, 3.0)});
    }
    struct Crypt {
        double angle, radius, size, depth;
    };
    std::vector<Crypt> crypts;
    for (int i = 0; i < 14; ++i) {
        crypts.push_back({rng.uniform(0.0, 2 * kPi), rng.uniform(0.3, 0.85),
                          rng.uniform(0.03, 0.08), rng.uniform(10.0, 22.0)});
    }
    for (int r = 0; r < kRadiusSteps; ++r) {
        const double rho = (r + 0.5) / kRadiusSteps;
        auto* row = t.ptr<float>(r);
        for (int a = 0; a < kAngleSteps; ++a) {
            const double phi = 2 * kPi * a / kAngleSteps;
            double v = 0;
            for (const auto& f : fibres) v += f.a * std::sin(f.k * phi + f.phase + f.radial * rho);
            for (const auto& c : crypts) {
                const double da = std::remainder(phi - c.angle, 2 * kPi) * rho;
                const double dr = rho - c.radius;
                v -= c.depth * std::exp(-(da * da + dr * dr) / (2 * c.size * c.size));
            }
            // The collarette: a lighter ring a little out from the pupil.
            v += 12 * std::exp(-std::pow((rho - 0.5) / 0.06, 2));
            row[a] = float(v);
        }
    }
    return t;
}

}  // namespace

GoggleEye::GoggleEye(cv::Size size, const EyeLook& look, double pupilRadius)
    : size_(size), look_(look), pupilRadius_(pupilRadius) {
    const double w = size.width;
    const double h = size.height;
    irisRadius_ = look_.irisRadius > 0 ? look_.irisRadius : 2.3 * pupilRadius_;
    primary_ = {w / 2, h / 2};
    // A close-up of a large eye: the opening reaches past the picture.
    halfWidth_ = std::max(0.3 * w, 1.5 * irisRadius_);
    squash_ = std::cos(look_.cameraBelow * kPi / 180);
    irisGrey_ = look_.irisContrast > 0 ? kPupilGrey + float(look_.irisContrast) : kIrisGrey;
    textureGain_ = (irisGrey_ - kPupilGrey) / (kIrisGrey - kPupilGrey);
    cornerY_ = primary_.y + 0.02 * h;
    lowerApex_ = primary_.y + 0.95 * irisRadius_;
    restApex_ = primary_.y - 0.9 * irisRadius_;
    if (look_.lidDroop > 0) {
        restApex_ = std::max(restApex_, primary_.y - pupilRadius_ * (1 - 2 * look_.lidDroop));
    }
    if (look_.lidAboveCentre > 0) restApex_ = primary_.y - look_.lidAboveCentre;

    skin_ = cv::Mat(size, CV_32F);
    for (int y = 0; y < size.height; ++y) {
        auto* row = skin_.ptr<float>(y);
        for (int x = 0; x < size.width; ++x) {
            const double dx = (x - primary_.x) / w;
            const double dy = (y - primary_.y) / h;
            row[x] = float(kSkinGrey - 60 * (dx * dx + dy * dy));
        }
    }
    if (look_.unevenLight || look_.vignetting) {
        gain_ = cv::Mat(size, CV_32F);
        const double diagonal = std::hypot(w / 2, h / 2);
        for (int y = 0; y < size.height; ++y) {
            auto* row = gain_.ptr<float>(y);
            for (int x = 0; x < size.width; ++x) {
                double g = 1;
                if (look_.unevenLight) {
                    // Lamps on the right: a slope across and a hot spot up right.
                    g *= 0.8 + 0.35 * x / w;
                    const double hx = (x - 0.65 * w) / (0.2 * w);
                    const double hy = (y - 0.35 * h) / (0.2 * h);
                    g *= 1 + 0.2 * std::exp(-(hx * hx + hy * hy));
                }
                if (look_.vignetting) {
                    const double r = std::hypot(x - w / 2, y - h / 2) / diagonal;
                    g *= std::pow(1 - 0.45 * r * r, 2);
                }
                row[x] = float(g);
            }
        }
    }
    cv::RNG rng(look_.seed * 2654435761u + 7);
    if (look_.noise > 0) {
        noise_ = cv::Mat(size.height + 64, size.width + 64, CV_32F);
        rng.fill(noise_, cv::RNG::NORMAL, 0, look_.noise);
    }
    if (look_.irisTexture) irisTexture_ = makeIrisTexture(rng);
    // The first glint sits inside the pupil's rim at rest, up and to the
    // right, so that any movement of the eye carries the rim across it.
    if (look_.glints >= 1) {
        glints_.push_back({primary_ + cv::Point2d(0.72, -0.52) * pupilRadius_, kGlintSigma * w});
    }
    if (look_.glints >= 2) {
        glints_.push_back({primary_ + cv::Point2d(-1.5, 0.9) * pupilRadius_, kGlintSigma * w});
    }
    // The goggle's LEDs seen in the cornea over the pupil: a ring of small
    // spots about the middle, which the pupil's rim crosses as the eye turns.
    const cv::Point2d inside[] = {{-0.45, 0.4}, {0.4, 0.42}, {0.05, -0.5}, {-0.6, -0.2}};
    for (int i = 0; i < std::min(4, look_.pupilGlints); ++i) {
        glints_.push_back({primary_ + inside[i] * pupilRadius_,
                           std::min(kGlintSigma * w, std::max(0.8, 0.07 * pupilRadius_))});
    }
    if (look_.lashes) {
        for (int i = 0; i < 46; ++i) {
            lashes_.push_back({rng.uniform(-0.85, 0.85), rng.uniform(0.25, 0.5) * irisRadius_,
                               rng.uniform(-0.25, 0.25), rng.uniform(-0.3, 0.3),
                               look_.mascara            ? rng.uniform(2, 5)
                               : rng.uniform(0, 3) == 0 ? 2
                                                        : 1});
        }
    }
}

cv::Point2d GoggleEye::jitterAt(double seconds) const {
    if (look_.jitter <= 0) return {};
    // Slow slips of the goggles on the head and a faster tremor, summing to
    // at most the set peak.
    const double t = 2 * kPi * seconds;
    const double x = 0.6 * std::sin(1.1 * t + 0.3) + 0.4 * std::sin(3.7 * t + 1.9);
    const double y = 0.55 * std::sin(0.7 * t + 2.1) + 0.45 * std::sin(2.9 * t + 0.4);
    return cv::Point2d(x, y) * look_.jitter;
}

double GoggleEye::pupilRadiusAt(double seconds) const {
    return pupilRadius_ *
           (1 + look_.pupilChange * std::sin(2 * kPi * look_.pupilChangeHz * seconds));
}

cv::Point2d GoggleEye::toPicture(cv::Point2d head) const {
    return {head.x, primary_.y + (head.y - primary_.y) * squash_};
}

double GoggleEye::upperLidY(double x, double apex) const {
    const double u = (x - primary_.x) / halfWidth_;
    return apex + (cornerY_ - apex) * u * u;
}

double GoggleEye::lowerLidY(double x) const {
    const double u = (x - primary_.x) / halfWidth_;
    return lowerApex_ + (cornerY_ - lowerApex_) * u * u;
}

GoggleEye::Pose GoggleEye::pose(const GazeState& gaze, double seconds) const {
    Pose p;
    p.jitter = jitterAt(seconds);
    p.centre = primary_ + gaze.offset;
    p.radius = pupilRadiusAt(seconds);
    p.torsion = gaze.torsionDegrees * kPi / 180;
    // The upper lid follows the eye up and down (most of the way), and a
    // blink brings it down to the lower lid.
    const double open = std::min(restApex_ + kLidFollowsGaze * gaze.offset.y, lowerApex_);
    p.upperApex = open + gaze.closure * (lowerApex_ - open);
    const double off = cv::norm(gaze.offset);
    if (look_.projectedPupil && off > 1e-9) {
        // A disc on the eyeball turned by angle a shows its centre a distance
        // R sin(a) off the primary position, foreshortened by cos(a) along
        // the turn.
        const double s = std::min(off / look_.eyeballRadius, kMaxSinTilt);
        p.across = gaze.offset / off;
        p.cosTilt = std::sqrt(1 - s * s);
    } else {
        p.across = {1, 0};
    }
    return p;
}

PupilTruth GoggleEye::truth(const GazeState& gaze, double seconds) const {
    const Pose p = pose(gaze, seconds);
    PupilTruth t;
    t.centre = toPicture(p.centre) + p.jitter;
    // The first axis runs across the turn (unshortened), the second along it.
    t.axes = cv::Size2d(2 * p.radius, 2 * p.radius * p.cosTilt * squash_);
    t.angleDegrees = std::atan2(p.across.x, -p.across.y) * 180 / kPi;
    if (p.cosTilt == 1) t.angleDegrees = 0;
    t.torsionDegrees = gaze.torsionDegrees;
    // The eye turned horizontally about a vertical axis, then vertically
    // (Fick's order): the pupil lies R cos(v) sin(h) across and R sin(v) up
    // from the primary position.
    const double up = std::clamp(-gaze.offset.y / look_.eyeballRadius, -1.0, 1.0);
    t.verticalDegrees = std::asin(up) * 180 / kPi;
    const double across = std::clamp(
        gaze.offset.x / (look_.eyeballRadius * std::sqrt(1 - up * up) + 1e-12), -1.0, 1.0);
    t.horizontalDegrees = std::asin(across) * 180 / kPi;
    t.quickPhase = gaze.quickPhase;
    // Half the ellipse's height: its extent along y.
    const cv::Point2d along(-p.across.y, p.across.x);
    const double halfHeight = p.radius * std::hypot(p.cosTilt * p.across.y, along.y);
    const double upper = upperLidY(p.centre.x, p.upperApex);
    const double lower = lowerLidY(p.centre.x);
    t.covered = upper > p.centre.y || lower < p.centre.y;
    t.visible = upper + 1 < p.centre.y - halfHeight && lower - 1 > p.centre.y + halfHeight;
    return t;
}

float GoggleEye::eyeValue(const Pose& p, double x, double y) const {
    const double u = (x - primary_.x) / halfWidth_;
    const float sclera = float(kScleraGrey * (1 - 0.25 * u * u));
    const cv::Point2d d(x - p.centre.x, y - p.centre.y);
    if (std::abs(d.x) > irisRadius_ + 2 || std::abs(d.y) > irisRadius_ + 2) return sclera;
    // Coordinates on the disc of the iris and pupil, undoing the turn.
    const cv::Point2d along(-p.across.y, p.across.x);
    const double a = d.dot(p.across) / p.cosTilt;
    const double b = d.dot(along);
    const double rho = std::sqrt(a * a + b * b);
    // Pixels per unit of rho in the picture: the gradient of rho.
    const double ga = a / p.cosTilt;
    const double gradient = rho > 1e-9 ? std::sqrt(ga * ga + b * b) / rho : 1.0;
    const float iris = coverage((irisRadius_ - rho) / gradient);
    if (iris <= 0) return sclera;
    const float pupil = coverage((p.radius - rho) / gradient);
    float irisGrey = irisGrey_;
    if (look_.irisTexture) {
        // The texture rolls with the eye: look it up at the unrolled angle,
        // measured from the picture's x axis (not from the direction of the
        // turn, which flips as the gaze crosses the middle).
        const double phi = std::atan2(b, a) + std::atan2(p.across.y, p.across.x) - p.torsion;
        double fa = phi / (2 * kPi) * kAngleSteps;
        fa -= std::floor(fa / kAngleSteps) * kAngleSteps;
        const int a0 = int(fa) % kAngleSteps;
        const int a1 = (a0 + 1) % kAngleSteps;
        const float wa = float(fa - std::floor(fa));
        const int r = std::clamp(int(rho / irisRadius_ * kRadiusSteps), 0, kRadiusSteps - 1);
        const float* row = irisTexture_.ptr<float>(r);
        irisGrey += textureGain_ * ((1 - wa) * row[a0] + wa * row[a1]);
        // The limbus: the iris darkens towards its rim.
        const double rim = std::clamp((rho / irisRadius_ - 0.8) / 0.2, 0.0, 1.0);
        if (look_.irisContrast > 0) {
            irisGrey = kPupilGrey + (irisGrey - kPupilGrey) * float(1 - 0.4 * rim * rim);
        } else {
            irisGrey *= float(1 - 0.4 * rim * rim);
        }
    }
    const float inner = irisGrey * (1 - pupil) + kPupilGrey * pupil;
    return sclera * (1 - iris) + inner * iris;
}

void GoggleEye::drawLashes(const Pose& p, cv::Mat& frame, cv::Rect box) const {
    // Drawn into a mask first (anti-aliased), then laid over in grey.
    cv::Mat mask(box.size(), CV_8U, cv::Scalar(0));
    constexpr int kShift = 4;
    const double scale = 1 << kShift;
    for (const Lash& l : lashes_) {
        const double x0 = primary_.x + l.along * halfWidth_;
        const cv::Point2d root(x0, upperLidY(x0, p.upperApex) - 1);
        // Hanging down, splayed outwards at the sides, slightly curled.
        const cv::Point2d dir(0.5 * l.along + l.tilt, 1);
        std::vector<cv::Point> points;
        for (int i = 0; i <= 4; ++i) {
            const double s = i / 4.0;
            const cv::Point2d q =
                toPicture(root + dir * (l.length * s) +
                          cv::Point2d(l.bend * l.length * s * s, -0.3 * l.length * s * s)) +
                p.jitter - cv::Point2d(box.x, box.y);
            points.emplace_back(int(std::lround(q.x * scale)), int(std::lround(q.y * scale)));
        }
        cv::polylines(mask, points, false, cv::Scalar(255), l.thickness, cv::LINE_AA, kShift);
        if (look_.mascara && l.thickness >= 4) {
            // A clump of mascara at the lash's tip.
            const double blob = std::clamp(0.08 * irisRadius_, 2.0, 6.0);
            cv::circle(mask, points.back(), int(std::lround(blob * scale)), cv::Scalar(255), -1,
                       cv::LINE_AA, kShift);
        }
    }
    for (int y = 0; y < box.height; ++y) {
        const auto* m = mask.ptr<uchar>(y);
        auto* row = frame.ptr<float>(y + box.y) + box.x;
        for (int x = 0; x < box.width; ++x) {
            if (!m[x]) continue;
            const float share = 0.85f * m[x] / 255.f;
            row[x] = row[x] * (1 - share) + kLashGrey * share;
        }
    }
}

void GoggleEye::addGlints(cv::Mat& frame) const {
    for (const Glint& glint : glints_) {
        const cv::Point2d g = glint.at;
        const double sigma = glint.sigma;
        const int reach = int(std::ceil(4 * sigma));
        const int cx = int(std::lround(g.x));
        const int cy = int(std::lround(g.y));
        for (int y = std::max(0, cy - reach); y <= std::min(size_.height - 1, cy + reach); ++y) {
            auto* row = frame.ptr<float>(y);
            for (int x = std::max(0, cx - reach); x <= std::min(size_.width - 1, cx + reach); ++x) {
                const double r2 = (x - g.x) * (x - g.x) + (y - g.y) * (y - g.y);
                row[x] += float(kGlintPeak * std::exp(-r2 / (2 * sigma * sigma)));
            }
        }
    }
}

cv::Mat GoggleEye::render(const GazeState& gaze, double seconds, std::uint64_t number) const {
    const Pose p = pose(gaze, seconds);
    cv::Mat frame;
    if (p.jitter == cv::Point2d()) {
        frame = skin_.clone();
    } else {
        const cv::Matx23d shift(1, 0, p.jitter.x, 0, 1, p.jitter.y);
        cv::warpAffine(skin_, frame, shift, size_, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    }
    // The opening and what the lashes reach, in the picture.
    const double lashReach = lashes_.empty() ? 0 : 0.5 * irisRadius_ + 2;
    const double top =
        toPicture({0, std::min(p.upperApex, cornerY_) - lashReach - 6}).y + p.jitter.y;
    cv::Rect box(int(std::floor(primary_.x - halfWidth_ + p.jitter.x)) - 1, int(std::floor(top)),
                 int(2 * halfWidth_) + 4, 0);
    box.height = int(std::ceil(toPicture({0, lowerApex_ + 2}).y + p.jitter.y)) - box.y;
    box &= cv::Rect(0, 0, size_.width, size_.height);
    for (int y = box.y; y < box.y + box.height; ++y) {
        auto* row = frame.ptr<float>(y);
        const double hy = primary_.y + (y - p.jitter.y - primary_.y) / squash_;
        for (int x = box.x; x < box.x + box.width; ++x) {
            const double hx = x - p.jitter.x;
            if (std::abs(hx - primary_.x) >= halfWidth_) continue;
            const double upper = upperLidY(hx, p.upperApex);
            const double lower = lowerLidY(hx);
            // The lid's margin is darker, and it shades the eye just below it.
            const double aboveLid = upper - hy;
            if (aboveLid > -1 && aboveLid < 6)
                row[x] *= float(0.75 + 0.25 * std::clamp(aboveLid / 6, 0.0, 1.0));
            if (look_.mascara && aboveLid > -1 && aboveLid < 4) {
                row[x] = row[x] * 0.15f + kLashGrey * 0.85f;
            }
            const float open = coverage(-aboveLid) * coverage(lower - hy);
            if (open <= 0) continue;
            const double belowLid = hy - upper;
            const float shade =
                belowLid < 20 ? float(1 - 0.3 * std::exp(-std::max(0.0, belowLid) / 3)) : 1.f;
            const float eye = eyeValue(p, hx, hy) * shade;
            row[x] = row[x] * (1 - open) + eye * open;
        }
    }
    if (!lashes_.empty()) drawLashes(p, frame, box);
    if (!gain_.empty()) cv::multiply(frame, gain_, frame);
    addGlints(frame);
    if (look_.blur > 0) cv::GaussianBlur(frame, frame, cv::Size(), look_.blur);
    if (!noise_.empty()) {
        // A window of the noise pool at a place of the frame's own.
        const std::uint64_t z = (number + 1) * 0x9e3779b97f4a7c15ULL;
        const int dx = int((z >> 20) % 64);
        const int dy = int((z >> 40) % 64);
        frame += noise_(cv::Rect(dx, dy, size_.width, size_.height));
    }
    cv::Mat grey;
    frame.convertTo(grey, CV_8U);
    cv::Mat out;
    cv::cvtColor(grey, out, cv::COLOR_GRAY2BGR);
    return out;
}

}  // namespace democam
