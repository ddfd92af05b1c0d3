/*
 * Turns sensor quaternions into the head orientation and keeps the recent results by time.
 * combineSample multiplies the reference by the new sample, rearranges the axes by the direction
 * text and hands the result to publish, which updates the current head and the ring that headAt
 * searches. The heading resets change only the reference, so they show from the next sample on.
 * Manual presets skip both steps and go straight to publish. One mutex guards the state, and
 * publish expects it to be held already.
 */
#include "sensors/head_orientation.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "config/config_store.h"
#include "config/settings.h"

namespace tarvix {
namespace {

// Which sensor component becomes which head component, and its sign: three
// groups of digit and sign. Rows 1-4 take the sensor's z negated, 5-8 as is.
constexpr std::array<const char*, 8> kDirectionTexts = {
    "1+,3-,2+", "2+,3-,1-", "2-,3-,1+", "1-,3-,2-", "1-,3+,2+", "2-,3+,1-", "2+,3+,1+", "1+,3+,2-",
};
constexpr int kDefaultDirection = 2;
constexpr int kHeadingResetTicks = 5;

// Hamilton product r * q (reference on the left), single precision.
Quaternion multiply(const Quaternion& r, const Quaternion& q) {
    return {r.w * q.w - r.x * q.x - r.y * q.y - r.z * q.z,
            r.x * q.w + r.w * q.x - r.z * q.y + r.y * q.z,
            r.y * q.w + r.z * q.x + r.w * q.y - r.x * q.z,
            r.z * q.w - r.y * q.x + r.x * q.y + r.w * q.z};
}

// One head component as the direction text selects it at `at`: '1' is x,
// '2' is y, anything else z; a following '-' negates.
float mappedComponent(const Quaternion& p, std::string_view text, std::size_t at) {
    // The default text "2+,3-,1-" gives head x = p.y, y = -p.z and z = -p.x. A position past the
    // end of the text reads as '\0', which selects z without negation.
    const char axis = at < text.size() ? text[at] : '\0';
    const char sign = at + 1 < text.size() ? text[at + 1] : '\0';
    const float value = axis == '1' ? p.x : axis == '2' ? p.y : p.z;
    return sign == '-' ? -value : value;
}

}  // namespace

HeadOrientation::HeadOrientation() : directionText_(kDirectionTexts[kDefaultDirection - 1]) {}

void HeadOrientation::setDirection(int n) {
    // 0, -3 and 9 all become 8, so the index below stays within 0 to 7.
    const int direction = (n >= 1 && n <= 7) ? n : 8;
    std::lock_guard lock(mutex_);
    directionText_ = kDirectionTexts[direction - 1];
}

std::string HeadOrientation::directionText() const {
    std::lock_guard lock(mutex_);
    return directionText_;
}

const char* headSourceWord(HeadSource source) {
    switch (source) {
        case HeadSource::Board:
            return "board";
        case HeadSource::Phone:
            return "phone";
        case HeadSource::Preset:
            return "preset";
        case HeadSource::None:
            break;
    }
    return "none";
}

void HeadOrientation::combineSample(float w, float x, float y, float z, HeadSource from) {
    std::lock_guard lock(mutex_);
    sample_ = {w, x, y, z};
    ++samplesCombined_;
    const Quaternion p = multiply(reference_, sample_);
    // w passes through unmapped. The offsets step by 3 because a group is a digit, a sign and a
    // comma.
    publish({p.w, mappedComponent(p, directionText_, 0), mappedComponent(p, directionText_, 3),
             mappedComponent(p, directionText_, 6)},
            from);
}

void HeadOrientation::publish(const Quaternion& head, HeadSource from) {
    head_ = head;
    // The time is taken under the mutex, so the entries stay in time order, which the search in
    // headAt relies on.
    kept_[keptCount_ % kKeptSamples] = {head, from, std::chrono::steady_clock::now()};
    ++keptCount_;
}

HeadSample HeadOrientation::headAt(std::chrono::steady_clock::time_point at) const {
    std::lock_guard lock(mutex_);
    if (keptCount_ == 0) return {head_, HeadSource::None, at};
    const std::size_t kept = std::min(keptCount_, kKeptSamples);
    // Newest first: the picture is usually only a few samples old.
    for (std::size_t back = 1; back <= kept; ++back) {
        const HeadSample& s = kept_[(keptCount_ - back) % kKeptSamples];
        if (s.at <= at) return s;
    }
    // Reached when every kept sample is later than `at`. After 513 samples, slot 0 has been
    // overwritten and this picks slot 1, the oldest left.
    return kept_[(keptCount_ - kept) % kKeptSamples];
}

std::uint64_t HeadOrientation::samplesCombined() const {
    std::lock_guard lock(mutex_);
    return samplesCombined_;
}

void HeadOrientation::armHeadingReset() {
    std::lock_guard lock(mutex_);
    resetTicks_ = kHeadingResetTicks;
}

void HeadOrientation::applyHeadingReset() {
    std::lock_guard lock(mutex_);
    if (resetTicks_ <= 0) return;
    // With x and y of the reference at 0, this cancels the z of the product: sample (0.8, 0, 0,
    // 0.6) gives reference (0.8, 0, 0, -0.6) and head (1, 0, 0, 0) before mapping.
    reference_.z = -sample_.z;
    reference_.w = sample_.w;
    --resetTicks_;
}

// Leaves resetTicks_ alone, so a countdown armed earlier goes on and retakes the reference at its
// next tick.
void HeadOrientation::resetHeadingNow() {
    std::lock_guard lock(mutex_);
    reference_.z = -sample_.z;
    reference_.w = sample_.w;
}

Quaternion HeadOrientation::readHead() const {
    std::lock_guard lock(mutex_);
    return head_;
}

void HeadOrientation::writeHead(const Quaternion& head) {
    std::lock_guard lock(mutex_);
    publish(head, HeadSource::Preset);
}

Quaternion HeadOrientation::sample() const {
    std::lock_guard lock(mutex_);
    return sample_;
}

Quaternion HeadOrientation::reference() const {
    std::lock_guard lock(mutex_);
    return reference_;
}

int HeadOrientation::resetTicks() const {
    std::lock_guard lock(mutex_);
    return resetTicks_;
}

int currentPosture(const ConfigStore& settings) {
    return static_cast<int>(posture(settings));
}

}  // namespace tarvix
