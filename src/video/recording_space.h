#pragma once
#include <cstdint>
#include <opencv2/core.hpp>
#include <string>

#include "util/diagnostics_log.h"

namespace tarvix {

// Minutes of free space a folder must have before a recording starts there.
inline constexpr double kMinutesOfRoomForRecording = 3.0;

// Bytes that `minutes` of recording at `size` can take at most: the WMV2
// encoder's rate cap (2 x 30 x W x H bits per second), plus a quarter. Noise,
// the hardest picture to encode, came to 1.10-1.11 times the cap at 640 x 480
// and 1920 x 1080; the demo camera's eye at 640 x 480 took 4.4 MB a minute,
// about 2.5 % of this bound.
std::uint64_t bytesForRecordingMinutes(double minutes, cv::Size size);

// True when `folder` has room for kMinutesOfRoomForRecording minutes at
// `size`. A folder whose free space cannot be read has no room (logged).
bool folderHasRoomForRecording(const std::string& folder, cv::Size size,
                               DiagnosticsLog& log = nullLog());

}  // namespace tarvix
