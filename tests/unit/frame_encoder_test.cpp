// The encoder on a disk that stops answering: nothing waits for it without a
// bound, and the write left to end by itself touches nothing that is gone.
#include "video/frame_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <opencv2/core.hpp>

#include "eventually.h"
#include "lines_log.h"
#include "test_folder.h"

using namespace tarvix;
using namespace tarvix::testing;

namespace {

// A disk that stops answering: a small ext4 file system in a file, mounted
// through a loop device and frozen (fsfreeze), so that every write to it
// waits in the kernel until it is thawed, as a write to a failing drive
// waits. Needs root; thawed and unmounted however the test ends.
class FreezableDisk {
  public:
    explicit FreezableDisk(const std::filesystem::path& folder)
        : image_(folder / "disk.img"), mountPoint_(folder / "disk") {
        std::filesystem::create_directories(mountPoint_);
        mounted_ = ::getuid() == 0 && run("truncate -s 64M " + quoted(image_)) &&
                   run("mkfs.ext4 -q -F " + quoted(image_)) &&
                   run("mount -o loop " + quoted(image_) + " " + quoted(mountPoint_));
    }
    ~FreezableDisk() {
        thaw();
        if (mounted_) run("umount -l " + quoted(mountPoint_));
    }
    bool mounted() const { return mounted_; }
    std::string file(const std::string& name) const { return (mountPoint_ / name).string(); }
    bool freeze() {
        frozen_ = run("fsfreeze -f " + quoted(mountPoint_));
        return frozen_;
    }
    void thaw() {
        if (frozen_) run("fsfreeze -u " + quoted(mountPoint_));
        frozen_ = false;
    }
    // True once no file on the disk is open any more: the unmount then
    // succeeds (it is refused while a writer holds a file).
    bool unmountOnceNothingIsOpen() {
        mounted_ =
            !eventually([&] { return run("umount " + quoted(mountPoint_) + " 2>/dev/null"); });
        return !mounted_;
    }

  private:
    static bool run(const std::string& command) { return std::system(command.c_str()) == 0; }
    static std::string quoted(const std::filesystem::path& path) {
        return "'" + path.string() + "'";
    }

    std::filesystem::path image_;
    std::filesystem::path mountPoint_;
    bool mounted_ = false;
    bool frozen_ = false;
};

cv::Mat noise(cv::Size size) {
    // Noise encodes into large frames: the pipe is full after a few.
    cv::Mat frame(size, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(255));
    return frame;
}

TEST(FrameEncoderTest, AStuckDiskHoldsNeitherTheRecordingNorItsStopAndIsLeftSafely) {
    TestFolder folder("tarvix_encoder_", false);
    FreezableDisk disk(folder.path());
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a file system here (root needed)";
    const std::string path = disk.file("0000004220261215224001.wmv");
    LinesLog log;
    std::atomic<bool> stop{false};
    constexpr int kBoundMs = 300;
    const cv::Size size(640, 480);
    {
        FrameEncoder encoder(
            log, [&stop] { return stop.load(); }, kBoundMs);
        ASSERT_TRUE(encoder.open(path, size));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(encoder.append(noise(size)));
        ASSERT_TRUE(disk.freeze());

        // The recording appends until the queue is full behind the stuck
        // write and its append waits; the stop request ends that wait.
        auto recording = std::async(std::launch::async, [&] {
            long appended = 0;
            while (encoder.append(noise(size))) ++appended;
            return appended;
        });
        // However far the writer got before it stuck: the frame it holds
        // and a full queue behind it.
        const bool queueFilled = eventually(
            [&] { return encoder.framesAppended() >= 1 + long(FrameEncoder::kQueuedFrames); });
        stop = true;  // before any verdict: a waiting append must not outlive the test
        ASSERT_TRUE(queueFilled);
        ASSERT_EQ(recording.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(recording.get() + 3, encoder.framesAppended());  // the waiting one was not taken

        // The close gives up at its bound: the recording counts as failed,
        // and support reads which file and why.
        EXPECT_FALSE(encoder.close());
        EXPECT_TRUE(encoder.failed());
        EXPECT_EQ(log.countContaining("ERROR encoder the disk did not take the last frames of " +
                                      path + " within 300 ms"),
                  1)
            << log.text();
        EXPECT_EQ(log.countContaining("ERROR worker  encoder did not stop within 300 ms"), 1)
            << log.text();
    }  // the encoder is gone; its write still waits
    const std::size_t linesAtClose = log.formatted().size();

    // The disk answers again: the abandoned write ends by itself and closes
    // its file. Its own lines ("recording closed") never reach the log it
    // was cut off from.
    disk.thaw();
    ASSERT_TRUE(disk.unmountOnceNothingIsOpen());
    EXPECT_EQ(log.formatted().size(), linesAtClose) << log.text();
}

// Without a stop and with a disk that takes the frames, nothing changes:
// every frame is stored and the close is complete.
TEST(FrameEncoderTest, AHealthyDiskStoresEveryFrameAndTheCloseIsComplete) {
    TestFolder folder("tarvix_encoder_", false);
    const std::string path = (folder.path() / "0000004220261215224002.wmv").string();
    LinesLog log;
    FrameEncoder encoder(log, [] { return false; });
    ASSERT_TRUE(encoder.open(path, cv::Size(320, 240)));
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(encoder.append(noise(cv::Size(320, 240))));
    EXPECT_TRUE(encoder.close());
    EXPECT_FALSE(encoder.failed());
    EXPECT_EQ(encoder.framesStored(), 40);
    EXPECT_EQ(log.countContaining("ERROR"), 0) << log.text();
}

}  // namespace
