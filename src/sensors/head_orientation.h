#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <string>

namespace tarvix {

class ConfigStore;

struct Quaternion {
    float w = 0;
    float x = 0;
    float y = 0;
    float z = 0;
};

// The head orientation shared by the sensor workers, the UI thread and the
// video workers. `head` is published as one snapshot under a small lock, so a
// reader never combines components of two different samples.
class HeadOrientation {
  public:
    HeadOrientation();

    void setDirection(int n);  // n outside 1..7 selects direction 8
    std::string directionText() const;

    void combineSample(float w, float x, float y, float z);
    void armHeadingReset();
    void applyHeadingReset();
    void resetHeadingNow();

    Quaternion readHead() const;
    void writeHead(const Quaternion& head);  // manual presets

    // How many sensor samples have been combined in this run: a count that
    // stands still means the sensor has gone quiet.
    std::uint64_t samplesCombined() const;

    Quaternion sample() const;
    Quaternion reference() const;
    int resetTicks() const;

  private:
    mutable std::mutex mutex_;
    Quaternion sample_{0.01f, 0, 0, 0};
    Quaternion reference_{0.99f, 0, 0, 0};
    Quaternion head_{0.01f, 0, 0, 0};
    int resetTicks_ = 0;
    std::uint64_t samplesCombined_ = 0;
    std::string directionText_;
};

// 1 (supine) when key 8 contains "1", otherwise 2 (seated).
int currentPosture(const ConfigStore& settings);

struct HeadModelPoint {
    float x = 0;
    float y = 0;
    float z = 0;
    bool strokeEnd = false;
};

inline constexpr int kHeadModelPoints = 144;
using HeadModel = std::array<HeadModelPoint, kHeadModelPoints>;

HeadModel buildHeadModel();

}  // namespace tarvix
