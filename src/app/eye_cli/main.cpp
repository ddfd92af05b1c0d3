// tarvix2-eye: the eye-movement window's analysis from the command line, for
// whole archives and batch runs (one recording per task on many machines).
#include <cstdio>
#include <cstdlib>
#include <opencv2/core/utils/logger.hpp>
#include <string>
#include <vector>

#include "app/eye_cli/eye_cli_options.h"
#include "app/eye_cli/eye_cli_run.h"
#include "eye/trace_cache.h"
#include "util/program_version.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// The video libraries' own complaints (every back end that tries a file
// that is not a video, every damaged block) would bury the one line this
// command writes per recording that cannot be analysed. The variables
// bring them back for a diagnosis.
void quietenVideoLibraries() {
    if (!std::getenv("OPENCV_LOG_LEVEL")) {
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    }
    // OpenCV sets FFmpeg's level when it first uses it, from this variable.
    if (!std::getenv("OPENCV_FFMPEG_LOGLEVEL")) {
        ::setenv("OPENCV_FFMPEG_LOGLEVEL", "-8", 0);
        av_log_set_level(AV_LOG_QUIET);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvix;
    std::string error;
    const auto options = parseEyeCliOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "tarvix2-eye: %s\n%s", error.c_str(), kEyeCliUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(kEyeCliUsage, stdout);
        return 0;
    }
    if (options->version) {
        std::printf("tarvix2-eye %s\n", programVersion());
        return 0;
    }
    quietenVideoLibraries();
    const TraceCache cache(defaultEyeCacheFolder());
    return runEyeCli(*options, cache, stdout, stderr);
}
