// Prints the free bytes a saving folder needs before the program starts a
// recording at WIDTH x HEIGHT, so that a test can size a small file system
// from the program's own rule instead of a copy of it:
//   recording_room WIDTH HEIGHT
#include <cstdio>
#include <cstdlib>

#include "video/recording_space.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: recording_room WIDTH HEIGHT\n");
        return 2;
    }
    const cv::Size size(std::atoi(argv[1]), std::atoi(argv[2]));
    const auto bytes = tarvix::bytesForRecordingMinutes(tarvix::kMinutesOfRoomForRecording, size);
    if (bytes == 0) {
        std::fprintf(stderr, "recording_room: no size %s x %s\n", argv[1], argv[2]);
        return 2;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(bytes));
    return 0;
}
