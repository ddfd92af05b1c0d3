#pragma once
#include <string>

namespace tarvix {

// Frame count and frame rate of a video file as its reader reports them;
// both 0 for a file that cannot be opened.
struct VideoLength {
    double frameCount = 0;
    double fps = 0;
};

// Reads the length of a recording (the catalogue measures lengths through
// this, so that the list logic does not depend on the video library).
class LengthProbe {
  public:
    virtual ~LengthProbe() = default;
    virtual VideoLength probe(const std::string& path) = 0;
};

}  // namespace tarvix
