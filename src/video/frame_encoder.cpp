#include "video/frame_encoder.h"

#include <chrono>

namespace tarvix {

FrameEncoder::FrameEncoder(DiagnosticsLog& log) : writer_(log) {}

FrameEncoder::~FrameEncoder() {
    close();
}

bool FrameEncoder::open(const std::string& path, cv::Size size) {
    close();
    size_ = size;
    appended_ = 0;
    stored_ = 0;
    failed_ = false;
    complete_ = false;
    {
        std::lock_guard lock(mutex_);
        failure_.clear();
        queue_.clear();
        closing_ = false;
    }
    if (path.empty() || size.width <= 0 || size.height <= 0) return false;
    if (!writer_.open(path, size)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!writer_.open(path, size)) return false;
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

bool FrameEncoder::append(cv::Mat frame) {
    if (!isOpen() || frame.size() != size_ || frame.type() != CV_8UC3) return false;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queue_.size() < kQueuedFrames || failed_; });
        if (failed_) return false;
        queue_.push_back(std::move(frame));
    }
    changed_.notify_all();
    ++appended_;
    return true;
}

std::string FrameEncoder::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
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
        const bool written = writer_.write(frame);
        stored_ = writer_.framesStored();
        if (!written && writer_.failed()) {
            {
                std::lock_guard lock(mutex_);
                failure_ = writer_.failure();
                failed_ = true;
                queue_.clear();  // the disk takes no more: nothing waits for it
            }
            changed_.notify_all();
        }
    }
    const WmvEnding ending = writer_.close();
    complete_ = ending != WmvEnding::NeedsRepair;
    stored_ = writer_.framesStored();
    if (writer_.failed() && !failed_) {
        std::lock_guard lock(mutex_);
        failure_ = writer_.failure();
        failed_ = true;
    }
}

bool FrameEncoder::close() {
    if (!thread_.joinable()) return false;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
    return complete_;
}

}  // namespace tarvix
