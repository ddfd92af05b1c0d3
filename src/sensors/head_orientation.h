#pragma once
#include <array>
#include <chrono>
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

// Where the head orientation came from: the board on the serial port, the
// phone's datagrams, the examiner's preset (a click on the picture), or
// nothing yet.
enum class HeadSource { None, Board, Phone, Preset };

// "none", "board", "phone", "preset": the words the head track is written in.
const char* headSourceWord(HeadSource source);

// One head orientation as it was published, with its source and when.
struct HeadSample {
    Quaternion head{0.01f, 0, 0, 0};
    HeadSource source = HeadSource::None;
    std::chrono::steady_clock::time_point at{};
};

// The head orientation shared by the sensor workers, the UI thread and the
// video workers. `head` is published as one snapshot under a small lock, so a
// reader never combines components of two different samples.
class HeadOrientation {
  public:
    HeadOrientation();

    void setDirection(int n);  // n outside 1..7 selects direction 8
    std::string directionText() const;

    void combineSample(float w, float x, float y, float z, HeadSource from);
    void armHeadingReset();
    void applyHeadingReset();
    void resetHeadingNow();

    Quaternion readHead() const;
    void writeHead(const Quaternion& head);  // manual presets

    // The head as it was published at `at`: the last sample published then
    // or before (the oldest kept when `at` is older still). A camera picture
    // reaches the recording worker late under load; its figure and its head
    // track row are taken from the head of the moment it was captured.
    HeadSample headAt(std::chrono::steady_clock::time_point at) const;

    // How many sensor samples have been combined in this run: a count that
    // stands still means the sensor has gone quiet.
    std::uint64_t samplesCombined() const;

    Quaternion sample() const;
    Quaternion reference() const;
    int resetTicks() const;

  private:
    // About five seconds of a board's 100 samples a second: far more than
    // a picture ever waits before the recording worker takes it.
    static constexpr std::size_t kKeptSamples = 512;
    void publish(const Quaternion& head, HeadSource from);

    mutable std::mutex mutex_;
    Quaternion sample_{0.01f, 0, 0, 0};
    Quaternion reference_{0.99f, 0, 0, 0};
    Quaternion head_{0.01f, 0, 0, 0};
    int resetTicks_ = 0;
    std::uint64_t samplesCombined_ = 0;
    std::string directionText_;
    std::array<HeadSample, kKeptSamples> kept_{};
    std::size_t keptCount_ = 0;  // samples published so far, kept_ wraps round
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
