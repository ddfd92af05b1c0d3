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

// Pictures without a measurable pupil are lost, never given a position.
TEST(PupilTracker, LosesPicturesWithoutAMeasurablePupil) {
    democam::EyeMotion blinking;
    blinking.blinkEverySeconds = 2;
    const democam::SyntheticEye eye({640, 480}, 30, blinking);
    ASSERT_TRUE(eye.truth(34).covered);  // the first blink starts at 1 s

    cv::Mat grey(480, 640, CV_8UC3, cv::Scalar(120, 120, 120));
    cv::Mat square = grey.clone();
    cv::rectangle(square, {300, 200}, {350, 250}, cv::Scalar(10, 10, 10), -1);
    cv::Mat atTheEdge = grey.clone();
    cv::circle(atTheEdge, {5, 240}, 29, cv::Scalar(14, 14, 14), -1, cv::LINE_AA);
    cv::Mat noise(480, 640, CV_8UC3);
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::Mat faint = grey.clone();
    cv::circle(faint, {320, 240}, 29, cv::Scalar(112, 112, 112), -1, cv::LINE_AA);
    const struct {
        const char* what;
        cv::Mat picture;
    } cases[] = {
        {"empty", cv::Mat()},
        {"floating point", cv::Mat(480, 640, CV_32FC1, cv::Scalar(0.5))},
        {"even grey", grey},
        {"black", cv::Mat(480, 640, CV_8UC3, cv::Scalar::all(0))},
        {"noise", noise},
        {"tiny", cv::Mat(6, 6, CV_8UC1, cv::Scalar(0))},
        {"four channels", cv::Mat(480, 640, CV_8UC4, cv::Scalar::all(14))},
        {"dark square", square},
        {"pupil cut by the edge", atTheEdge},
        {"too little contrast", faint},
        {"closed lids", eye.render(34)},
    };
    PupilTracker tracker;
    for (const auto& c : cases) {
        EXPECT_FALSE(tracker.track(c.picture).found) << c.what;
    }
}

TEST(PupilTracker, GreyPicturesAndOtherSizesAreTrackedToo) {
    for (const cv::Size size : {cv::Size(320, 240), cv::Size(1280, 720)}) {
        const democam::SyntheticEye eye(size, 30);
        cv::Mat grey;
        PupilTracker tracker;
        for (std::uint64_t frame : {0u, 7u, 13u}) {
            cv::cvtColor(eye.render(frame), grey, cv::COLOR_BGR2GRAY);
            const PupilSample s = tracker.track(grey);
            ASSERT_TRUE(s.found) << size << " frame " << frame;
            EXPECT_LE(cv::norm(s.centre - eye.truth(frame).centre), 0.5) << size;
            EXPECT_NEAR(s.radius, eye.pupilRadius(), 1.0) << size;
            EXPECT_GT(s.confidence, 0.5);
        }
    }
}
