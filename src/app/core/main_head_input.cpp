// Where the head position comes from (the examiner's presets, the motion
// board, the phone), the sensor's axis mapping, and the board's port.
//
// A source is switched over fully only while recording: the old source's
// worker is stopped and waited for, the new one started, and the window
// shows the recording's controls again. In the other modes the choice is
// only stored, for the next recording; no menu offers these commands while
// the ID keypad is open. In every mode a change of source stops the phone's
// receiver, so the old source never keeps writing the head over the new one.
#include <cstdio>
#include <string>

#include "app/core/app_texts.h"
#include "app/core/main_head_input.h"
#include "config/config_store.h"
#include "config/settings.h"
#include "sensors/com_ports.h"
#include "sensors/gyrosc_datagram.h"

namespace tarvix {
namespace {

std::string secondsText(long long ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(ms) / 1000);
    return text;
}

}  // namespace

int HeadInputController::startCamera() {
    camera_.applyStartupOffset();
    return camera_.probeCameras();
}

void HeadInputController::restartWatch() {
    const bool wasQuiet = watch_.quiet();
    watch_.restart(head_.samplesReceived(), packetsRefused(), c_.nowMs());
    if (!wasQuiet) return;
    c_.view.clearHeadInputWarning();
    drawPortIndicator();
}

void HeadInputController::watch() {
    const SensorModeSetting source = sensorMode(c_.config);
    const bool board = source.is(SensorMode::Board);
    if (!board && !source.is(SensorMode::Phone)) return;  // manual: nothing to hear
    const std::string name = board ? "the motion board on COM" + std::to_string(comPort(c_.config))
                                   : "the phone on UDP port " + std::to_string(kGyrOscPort);
    const long long now = c_.nowMs();
    switch (watch_.update(head_.samplesReceived(), packetsRefused(), now)) {
        case HeadInputWatch::Change::WentUnreadable:
            c_.log.warn("head", "head input: " + name + " sends unreadable data (" +
                                    std::to_string(watch_.refusedInGap()) +
                                    " packets refused, none readable for " +
                                    secondsText(watch_.msSinceLastSample(now)) +
                                    "); the head figure stands still");
            c_.view.showHeadInputWarning(kHeadBoardUnreadableText);
            drawPortIndicator();
            break;
        case HeadInputWatch::Change::WentQuiet:
            c_.log.warn("head", "head input: nothing from " + name + " for " +
                                    secondsText(watch_.msSinceLastSample(now)) +
                                    "; the head figure stands still");
            c_.view.showHeadInputWarning(board ? kHeadBoardQuietText : kHeadPhoneQuietText);
            drawPortIndicator();
            break;
        case HeadInputWatch::Change::CameBack:
            c_.log.info(
                "head",
                "head input: " + name + " sends again after " + secondsText(watch_.lastGapMs()) +
                    (watch_.refusedInGap() > 0 ? " (" + std::to_string(watch_.refusedInGap()) +
                                                     " packets refused meanwhile)"
                                               : std::string()));
            c_.view.clearHeadInputWarning();
            drawPortIndicator();
            break;
        case HeadInputWatch::Change::None:
            break;
    }
}

std::uint64_t HeadInputController::packetsRefused() const {
    // Only the board has packets to refuse; the phone's bad datagrams are
    // no head samples either way.
    return sensorMode(c_.config).is(SensorMode::Board) ? sensor_.packetsRefused() : 0;
}

void HeadInputController::drawPortIndicator() {
    PortDisplay port = portDisplay(comPort(c_.config));
    port.quiet = watch_.quiet();
    c_.view.drawSensorIndicator(port);
}

void HeadInputController::stopSensors() {
    sensor_.stopSerial();
    phone_.stopReceiver();
    // Both hear the stop at once; a new worker may take their port after.
    sensor_.waitSerialFinished(kHandOverWaitMs);
    phone_.waitReceiverFinished(kHandOverWaitMs);
}

void HeadInputController::chooseManualHead() {
    if (sensorMode(c_.config).mentions(SensorMode::Manual)) return;
    setSensorMode(c_.config, SensorMode::Manual);
    phone_.stopReceiver();
    if (c_.state.mode != MainMode::Recording) return;
    sensor_.stopSerial();
    c_.changeMode(ModeEvent::HeadInputChosen);
}

void HeadInputController::chooseBoard() {
    if (sensorMode(c_.config).mentions(SensorMode::Board)) return;
    if (c_.state.mode != MainMode::Recording) {
        phone_.stopReceiver();
        setSensorMode(c_.config, SensorMode::Board);
        return;
    }
    stopSensors();
    setSensorMode(c_.config, SensorMode::Board);
    if (const std::optional<int> port = sensor_.checkedPort(comPort(c_.config))) {
        setComPort(c_.config, *port);
    }
    sensor_.startSerial();
    c_.changeMode(ModeEvent::HeadInputChosen);
}

void HeadInputController::choosePhone() {
    if (sensorMode(c_.config).mentions(SensorMode::Phone)) {
        showPhoneSetup();
        // The phone chosen before, while reviewing or in an earlier run,
        // has no receiver yet; choosing it again while recording starts one.
        if (c_.state.mode == MainMode::Recording) phone_.startReceiver();
        return;
    }
    if (c_.state.mode != MainMode::Recording) {
        setSensorMode(c_.config, SensorMode::Phone);
        return;
    }
    stopSensors();
    setSensorMode(c_.config, SensorMode::Phone);
    c_.changeMode(ModeEvent::HeadInputChosen);
    // The receiver starts once the examiner has read where to send.
    showPhoneSetup();
    phone_.startReceiver();
}

void HeadInputController::showPhoneSetup() {
    c_.view.showMessage(gyrOscSetupText(phone_.localAddresses()));
}

void HeadInputController::chooseDirection(int direction) {
    head_.setDirection(direction);
    c_.config.setText(kKeyDirection, std::to_string(direction));
}

void HeadInputController::startUp() {
    head_.setDirection(c_.config.intValue(kKeyDirection));
    if (!sensorMode(c_.config).mentions(SensorMode::Board)) return;
    const std::optional<int> port = sensor_.checkedPort(comPort(c_.config));
    setComPort(c_.config, port.value_or(kNoComPortFound));
    // Only wakes the board: it opens the port, sends the start byte and
    // closes the port again.
    sensor_.startSerial();
    sensor_.stopSerial();
}

void HeadInputController::portIndicatorClicked() {
    sensor_.stopSerial();
    c_.view.drawSensorIndicator(portDisplay(0));
    // The search may open the port only after the worker has let it go.
    sensor_.waitSerialFinished(kHandOverWaitMs);
    if (!sensorMode(c_.config).is(SensorMode::Manual)) {
        if (const std::optional<int> port = sensor_.nextPortDown(comPort(c_.config))) {
            setComPort(c_.config, *port);
        }
    }
    drawPortIndicator();
    // The new recording's worker reads the new port.
    restartRecording_();
}

}  // namespace tarvix
