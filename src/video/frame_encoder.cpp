#include "video/frame_encoder.h"

#include <chrono>

namespace tarvix {

FrameEncoder::~FrameEncoder() {
    close();
}

bool FrameEncoder::open(const std::string& path, cv::Size size) {
    close();
    size_ = size;
    appended_ = 0;
    if (path.empty() || size.width <= 0 || size.height <= 0) return false;
    const int fourcc = cv::VideoWriter::fourcc('W', 'M', 'V', '2');
    writer_.open(path, fourcc, kFramesPerSecond, size, true);
    if (!writer_.isOpened()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writer_.open(path, fourcc, kFramesPerSecond, size, true);
    }
    if (!writer_.isOpened()) return false;
    closing_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

bool FrameEncoder::append(cv::Mat frame) {
    if (!isOpen() || frame.size() != size_ || frame.type() != CV_8UC3) return false;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queue_.size() < kQueuedFrames; });
        queue_.push_back(std::move(frame));
    }
    changed_.notify_all();
    ++appended_;
    return true;
}

void FrameEncoder::run() {
    for (;;) {
        cv::Mat frame;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) break;  // closing, and everything written
            frame = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        writer_.write(frame);
    }
    writer_.release();
}

void FrameEncoder::close() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

}  // namespace tarvix
