#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sensors/head_orientation.h"

namespace tarvix::sim {

// The board's end of a pseudo-terminal: the program opens the other end as
// its serial port. Writes never block; while the program has the port
// closed, packets pile up in the terminal (a few kilobytes) or are dropped.
class BoardLink {
  public:
    ~BoardLink();
    // Creates the terminal and, when `link` is not empty, a symbolic link
    // of that name to it (replacing one left from an earlier run).
    bool open(const std::string& link);
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }
    // Sends one packet of the board for `q`.
    void send(const Quaternion& q);
    // Sends bytes as they are (what a board gone wrong sends).
    void sendBytes(const std::vector<std::uint8_t>& bytes);
    // True when the program has sent its start byte since the last call.
    bool pollStartByte();

  private:
    int master_ = -1;
    int slave_ = -1;  // kept open, so the terminal keeps its settings
    std::string path_;
    std::string link_;
    std::string error_;
};

// Random bytes, every value alike ('$' among them), the same run after run.
class NoiseBytes {
  public:
    std::vector<std::uint8_t> next(std::size_t count);

  private:
    std::uint32_t state_ = 20240607;
};

}  // namespace tarvix::sim
