#pragma once
#include <string>
#include <string_view>

#include "config/config_store.h"

namespace tarvix {

// The settings the program reads in more than one place, each with its
// reading named here once. The store keeps the text as the file holds it;
// these say what the text means, so no caller tests a digit or parses a
// number of its own.

// Key 5: where the head figure's position comes from.
enum class SensorMode : int { Manual = 0, Board = 1, Phone = 2 };

// The head-input commands store "0", "1" or "2". The text has always been
// read two ways, which agree on those three and part on a text edited by
// hand, such as "10":
// - `is` reads the number at its start (as configInt does): which source
//   the examiner works with. The manual head's inputs (the head keys and the
//   click on the picture, Reset head's posture switch, the straight-ahead
//   head at a new ID), the port indicator's number on a repaint, the port
//   search of its click and the watch over a silent sensor go by it. "10" is no source: not manual.
// - `mentions` asks whether the text holds the mode's digit anywhere: what
//   the window draws and offers (the manual grid, Reset head's image, the
//   port indicator button, the menu's check marks), whether the board's
//   reader runs, and whether a head-input command finds its source chosen
//   already. "10" mentions both the manual head and the board.
// Both readings are kept as they stand, so that a clinic's file behaves as
// it always has; a caller names the one it means.
class SensorModeSetting {
  public:
    // Implicit: the setting is its text.
    SensorModeSetting(std::string_view text);
    SensorModeSetting(const char* text) : SensorModeSetting(std::string_view(text)) {}

    bool is(SensorMode mode) const { return number_ == static_cast<int>(mode); }
    bool mentions(SensorMode mode) const;
    // The head input the menu marks: manual when the text mentions it, else
    // the board when it mentions that, else the phone.
    SensorMode marked() const;

  private:
    std::string text_;
    int number_;
};

SensorModeSetting sensorMode(const ConfigStore& store);
void setSensorMode(ConfigStore& store, SensorMode mode);

// Key 7: the camera. A "9" anywhere in the text is the IP camera (at key
// 17's address); otherwise the number the text starts with is the device
// (/dev/videoN), and no device when it is no number (-1).
struct CameraChoice {
    std::string text;  // as stored: what the log names
    bool ipCamera = false;
    int number = -1;  // the number the text starts with (the menu marks it)
};
CameraChoice cameraChoiceOf(std::string_view text);
CameraChoice cameraChoice(const ConfigStore& store);
// `camera` is a device number 0-4, or 9 for the IP camera.
void setCameraChoice(ConfigStore& store, int camera);

// Key 8: the body mark of the head figure. Supine when the text holds a
// "1" anywhere, seated otherwise.
enum class Posture : int { Supine = 1, Seated = 2 };
Posture posture(const ConfigStore& store);
void setPosture(ConfigStore& store, Posture value);

// The on/off keys: on when the text holds a "1" anywhere (it is not read as
// a number, so "10" is on and "0" off).
enum class Switch : int {
    InterlaceFilter = kKeyInterlace,  // the recording smooths interlaced lines
    WriteId = kKeyWriteId,            // the ID box burnt into recorded frames
    WriteDate = kKeyWriteDate,        // the date-time box burnt into recorded frames
    Antialiasing = kKeyAntialias,     // the on-screen picture stretched smoothly
};
bool isOn(const ConfigStore& store, Switch key);

// Key 2: frames per second, to turn frame counts into time. -1 (or any
// value up to 0) when it is no usable number: every user treats that as
// "no time".
int framesPerSecond(const ConfigStore& store);

// Key 12: the lists' font, "size,face": the size in tenths of a point and
// the face number (0 or less: the default font stays; above 7: no face).
// Both -1 when the text is no pair.
struct FontSetting {
    int tenthsOfPoint = -1;
    int faceNumber = -1;
};
FontSetting listFont(const ConfigStore& store);

// Key 4: the motion board's serial port number; 255 when none was found.
int comPort(const ConfigStore& store);
void setComPort(ConfigStore& store, int port);

}  // namespace tarvix
