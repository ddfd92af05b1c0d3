/*
 * Estimates the most bytes a recording can take and compares that with the free space of its
 * folder, refusing when the space is short or unknown.
 */
#include "video/recording_space.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "video/wmv_writer.h"

namespace tarvix {

std::uint64_t bytesForRecordingMinutes(double minutes, cv::Size size) {
    // Written as a negation so that NaN also gives 0.
    if (!(minutes > 0) || size.width <= 0 || size.height <= 0) return 0;
    constexpr double kSafety = 1.25;
    const double bitsPerSecond = 2.0 * WmvWriter::kFramesPerSecond * size.width * size.height;
    // 3 minutes at 640 x 480: 18432000 bits per second are 2304000 bytes, times 180 seconds and
    // 1.25 makes 518400000.
    return std::uint64_t(std::ceil(bitsPerSecond / 8 * 60 * minutes * kSafety));
}

bool folderHasRoomForRecording(const std::string& folder, cv::Size size, DiagnosticsLog& log) {
    struct statvfs info {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) {
        log.warn("record", "free space of " + folder + " unknown: " + std::strerror(errno));
        return false;
    }
    // Blocks open to unprivileged users, in f_frsize units, widened before multiplying.
    const std::uint64_t free = std::uint64_t(info.f_bavail) * info.f_frsize;
    const std::uint64_t needed = bytesForRecordingMinutes(kMinutesOfRoomForRecording, size);
    if (free >= needed) return true;
    log.warn("record", "no room for a recording in " + folder + ": " + std::to_string(free) +
                           " bytes free, " + std::to_string(needed) + " needed");
    return false;
}

}  // namespace tarvix
