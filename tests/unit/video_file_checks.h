#pragma once
// Reads recorded files back with independent tools: ffprobe for the
// container and stream, FFmpeg (through OpenCV) for the pictures.
#include <cstdio>
#include <map>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

namespace tarvix::testing {

// ffprobe's view of the first video stream: codec_name, width, height,
// r_frame_rate, nb_read_frames.
inline std::map<std::string, std::string> probeVideo(const std::string& path) {
    const std::string command =
        "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
        "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1 '" +
        path + "' 2>/dev/null";
    std::map<std::string, std::string> fields;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return fields;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const auto eq = text.find('=');
        if (eq != std::string::npos) fields[text.substr(0, eq)] = text.substr(eq + 1);
    }
    ::pclose(pipe);
    return fields;
}

inline std::vector<cv::Mat> decodeAllFrames(const std::string& path) {
    std::vector<cv::Mat> frames;
    cv::VideoCapture file(path, cv::CAP_FFMPEG);
    cv::Mat frame;
    while (file.read(frame)) frames.push_back(frame.clone());
    return frames;
}

}  // namespace tarvix::testing
