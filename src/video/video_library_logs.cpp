#include "video/video_library_logs.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <opencv2/core/utils/logger.hpp>

#include "video/http_url.h"

extern "C" {
#include <libavutil/log.h>
}

namespace tarvix {
namespace {

constexpr auto kRepeatQuietPeriod = std::chrono::minutes(1);
// A piece of a line that never ends is written once it is this long. Both
// bounds are far above any address the settings can hold, so an address is
// never cut where its password would lose the '@' that marks it.
constexpr std::size_t kLongestPendingLine = 16384;
constexpr std::size_t kLongestPiece = 4096;

// "[tcp @ 0x55ba1c1d1b80] Connection ..." names a new object at every
// attempt: the address digits are dropped for the comparison.
std::string withoutObjectAddresses(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        out += line[i];
        const bool startsWord = i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1]));
        if (startsWord && line[i] == '0' && i + 1 < line.size() && line[i + 1] == 'x') {
            out += 'x';
            i += 2;
            while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) ++i;
            --i;
        }
    }
    return out;
}

void writeFfmpegLine(void* context, int level, const char* format, va_list args) {
    // The callback is given every line; the level (which OpenCV sets too)
    // still decides which are wanted.
    if (level > av_log_get_level()) return;
    // FFmpeg writes a line in pieces, so the pieces are gathered first: a
    // password is masked only where the whole address is in one text.
    thread_local std::string pending;
    thread_local int printPrefix = 1;
    char piece[kLongestPiece];
    av_log_format_line2(context, level, format, args, piece, sizeof piece, &printPrefix);
    pending += piece;
    if (pending.empty()) return;
    if (pending.back() != '\n') {
        if (pending.size() < kLongestPendingLine) return;
        pending += '\n';
    }
    const std::string line = maskAddressPasswords(pending);
    pending.clear();
    static std::mutex mutex;
    static RepeatedLineFilter filter(kRepeatQuietPeriod);
    const std::lock_guard lock(mutex);
    if (filter.admit(line, RepeatedLineFilter::Clock::now())) std::fputs(line.c_str(), stderr);
}

}  // namespace

bool RepeatedLineFilter::admit(std::string_view line, Clock::time_point now) {
    std::string key = withoutObjectAddresses(line);
    if (const auto found = written_.find(key); found != written_.end()) {
        if (now - found->second < quietPeriod_) return false;
        found->second = now;
        return true;
    }
    if (written_.size() >= kRemembered) {
        auto oldest = written_.begin();
        for (auto it = written_.begin(); it != written_.end(); ++it) {
            if (it->second < oldest->second) oldest = it;
        }
        written_.erase(oldest);
    }
    written_.emplace(std::move(key), now);
    return true;
}

void tameVideoLibraryLogs() {
    if (!std::getenv("OPENCV_LOG_LEVEL")) {
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    }
    // OpenCV replaces the callback only when OPENCV_FFMPEG_DEBUG or
    // OPENCV_FFMPEG_LOGLEVEL ask for its own account of FFmpeg.
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(writeFfmpegLine);
}

}  // namespace tarvix
