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
#include "sensors/com_ports.h"
#include "sensors/gyrosc_datagram.h"

namespace tarvix {
namespace {

constexpr int kSensorBoard = 1;
constexpr int kSensorPhone = 2;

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
    const int source = c_.config.intValue(kKeySensorMode);
    if (source != kSensorBoard && source != kSensorPhone) return;  // manual: nothing to hear
    const std::string name = source == kSensorBoard
                                 ? "the motion board on COM" + c_.config.text(kKeyComPort)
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
            c_.view.showHeadInputWarning(source == kSensorBoard ? kHeadBoardQuietText
                                                                : kHeadPhoneQuietText);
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
    return c_.config.intValue(kKeySensorMode) == kSensorBoard ? sensor_.packetsRefused() : 0;
}

void HeadInputController::drawPortIndicator() {
    PortDisplay port = portDisplay(c_.config.intValue(kKeyComPort));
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
    if (c_.config.textContains(kKeySensorMode, "0")) return;
    c_.config.setText(kKeySensorMode, "0");
    phone_.stopReceiver();
    if (c_.state.mode != MainMode::Recording) return;
    sensor_.stopSerial();
    c_.setMode(MainMode::Recording);
}

void HeadInputController::chooseBoard() {
    if (c_.config.textContains(kKeySensorMode, "1")) return;
    if (c_.state.mode != MainMode::Recording) {
        phone_.stopReceiver();
        c_.config.setText(kKeySensorMode, "1");
        return;
    }
    stopSensors();
    c_.config.setText(kKeySensorMode, "1");
    if (const std::optional<int> port = sensor_.checkedPort(c_.config.intValue(kKeyComPort))) {
        c_.config.setText(kKeyComPort, std::to_string(*port));
    }
    sensor_.startSerial();
    c_.setMode(MainMode::Recording);
}

void HeadInputController::choosePhone() {
    if (c_.config.textContains(kKeySensorMode, "2")) {
        showPhoneSetup();
        // The phone chosen before, while reviewing or in an earlier run,
        // has no receiver yet; choosing it again while recording starts one.
        if (c_.state.mode == MainMode::Recording) phone_.startReceiver();
        return;
    }
    if (c_.state.mode != MainMode::Recording) {
        c_.config.setText(kKeySensorMode, "2");
        return;
    }
    stopSensors();
    c_.config.setText(kKeySensorMode, "2");
    c_.setMode(MainMode::Recording);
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
    if (!c_.config.textContains(kKeySensorMode, "1")) return;
    const std::optional<int> port = sensor_.checkedPort(c_.config.intValue(kKeyComPort));
    c_.config.setText(kKeyComPort, std::to_string(port.value_or(kNoComPortFound)));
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
    if (c_.config.intValue(kKeySensorMode) != 0) {
        const int current = c_.config.intValue(kKeyComPort);
        if (const std::optional<int> port = sensor_.nextPortDown(current)) {
            c_.config.setText(kKeyComPort, std::to_string(*port));
        }
    }
    drawPortIndicator();
    // The new recording's worker reads the new port.
    restartRecording_();
}

}  // namespace tarvix
