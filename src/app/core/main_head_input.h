#pragma once
#include <functional>

#include "app/core/head_input_watch.h"
#include "app/core/main_context.h"
#include "app/core/main_ports.h"
#include "sensors/sensor_port.h"

namespace tarvix {

// Where the head position comes from (the examiner's presets, the motion
// board, the phone), the sensor's axis mapping and port, the quiet-sensor
// watch, and the input while recording: the heading reset and the manual
// head positions by key and click, the camera's picture offset by arrow
// keys and by dragging across the window.
class HeadInputController {
  public:
    // `restartRecording` restarts a running recording (the recording flow's).
    HeadInputController(MainContext& context, SerialSensorPort& sensor, PhonePort& phone,
                        HeadPort& head, CameraPort& camera, std::function<void()> restartRecording)
        : c_(context),
          sensor_(sensor),
          phone_(phone),
          head_(head),
          camera_(camera),
          restartRecording_(std::move(restartRecording)) {}

    // Window creation: the sensor's direction, and a stored board port
    // checked (the board searched for when it does not open) and woken.
    void startUp();
    // Window initialisation: the camera's start-up offset applied; the
    // cameras that open counted.
    int startCamera();
    void buildHeadModel() { head_.buildHeadModel(); }

    // The head-input menu commands: where the head position comes from, and
    // the sensor's axis mapping.
    void chooseManualHead();
    void chooseBoard();
    void choosePhone();
    void chooseDirection(int direction);
    // A click on the port indicator: the board is looked for one port
    // further down (wrapping round), and the recording restarts on it.
    void portIndicatorClicked();
    // The Reset head button: in the manual head mode it switches the posture
    // (supine, seated) drawn on the recording, otherwise it re-aims the
    // heading over the next ticks.
    void resetHeadButton();

    // The quiet-sensor watch: started afresh with a recording or a new
    // source, checked on every Recording tick, ended (its warning gone) when
    // the mode is left.
    void restartWatch();
    void watch();
    // The port indicator as it stands, quiet sensor included.
    void drawPortIndicator();
    // Stops both sensor workers and waits (bounded) until they are gone.
    void stopSensors();

    // Recording-mode input. A second Space or 0 within 300 ms restarts.
    void headingResetStep();
    void setHeadPresetByKey(int preset);
    void stepCameraOffset(int delta);
    void buttonDown(int x);
    void mouseMove(int x);
    void buttonUp(int x, int y);

  private:
    bool manualHeadMode() const;
    std::uint64_t packetsRefused() const;
    void showPhoneSetup();
    void clickWhileRecording(int x, int y);

    MainContext& c_;
    SerialSensorPort& sensor_;
    PhonePort& phone_;
    HeadPort& head_;
    CameraPort& camera_;
    std::function<void()> restartRecording_;
    HeadInputWatch watch_;
};

}  // namespace tarvix
