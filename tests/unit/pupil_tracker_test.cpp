#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "../helpers/eye_recording.h"
#include "eye/recording_trace.h"
#include "test_folder.h"
#include "video/frame_code.h"

using namespace tarvix;
using tarvix::testing::TestFolder;

namespace {

struct TrackError {
    double rms = 0;
    double worst = 0;
    int tracked = 0;
    int visible = 0;
};

TrackError compare(const EyeTrace& trace, const std::vector<democam::PupilTruth>& truth) {
    TrackError e;
    double sum = 0;
    for (std::size_t i = 0; i < truth.size() && i < trace.samples.size(); ++i) {
        if (!truth[i].visible || !trace.samples[i].found) continue;
        const double d = cv::norm(trace.samples[i].centre - truth[i].centre);
        sum += d * d;
        e.worst = std::max(e.worst, d);
        ++e.tracked;
    }
    for (const auto& t : truth) e.visible += t.visible ? 1 : 0;
    e.rms = e.tracked ? std::sqrt(sum / e.tracked) : 0;
    return e;
}

}  // namespace

TEST(PupilTracker, FindsTheSyntheticPupilWithinAPixelInARecording) {
    TestFolder folder("eye_track_", false);
    const std::string path = (folder.path() / "eye.wmv").string();
    democam::EyeMotion motion;
    const auto rec = tarvix::testing::recordSyntheticEye(path, motion, 4);
    ASSERT_TRUE(rec.written);
    const auto trace = traceRecording(path, {});
    ASSERT_TRUE(trace);
    ASSERT_EQ(trace->samples.size(), rec.truth.size());
    const TrackError e = compare(*trace, rec.truth);
    EXPECT_EQ(e.tracked, e.visible);
    EXPECT_LE(e.rms, 1.0);
    std::printf("rms %.3f worst %.3f tracked %d of %d\n", e.rms, e.worst, e.tracked, e.visible);
}
