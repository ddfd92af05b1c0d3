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
#include "app/core/main_controller.h"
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

void MainController::restartHeadInputWatch() {
    const bool wasQuiet = headWatch_.quiet();
    headWatch_.restart(ports_.head->samplesReceived(), nowMs_());
    if (!wasQuiet) return;
    view_.clearHeadInputWarning();
    drawPortIndicator();
}

void MainController::watchHeadInput() {
    const int source = config_.intValue(kKeySensorMode);
    if (source != kSensorBoard && source != kSensorPhone) return;  // manual: nothing to hear
    const std::string name = source == kSensorBoard
                                 ? "the motion board on COM" + config_.text(kKeyComPort)
                                 : "the phone on UDP port " + std::to_string(kGyrOscPort);
    const long long now = nowMs_();
    switch (headWatch_.update(ports_.head->samplesReceived(), now)) {
        case HeadInputWatch::Change::WentQuiet:
            log_.write("head input: nothing from " + name + " for " +
                       secondsText(headWatch_.msSinceLastSample(now)) +
                       "; the head figure stands still");
            view_.showHeadInputWarning(source == kSensorBoard ? kHeadBoardQuietText
                                                              : kHeadPhoneQuietText);
            drawPortIndicator();
            break;
        case HeadInputWatch::Change::CameBack:
            log_.write("head input: " + name + " sends again after " +
                       secondsText(headWatch_.lastGapMs()));
            view_.clearHeadInputWarning();
            drawPortIndicator();
            break;
        case HeadInputWatch::Change::None:
            break;
    }
}

void MainController::drawPortIndicator() {
    PortDisplay port = portDisplay(config_.intValue(kKeyComPort));
    port.quiet = headWatch_.quiet();
    view_.drawSensorIndicator(port);
}

void MainController::stopSensors() {
    ports_.sensor->stopSerial();
    ports_.phone->stopReceiver();
    // Both hear the stop at once; a new worker may take their port after.
    ports_.sensor->waitSerialFinished(kHandOverWaitMs);
    ports_.phone->waitReceiverFinished(kHandOverWaitMs);
}

void MainController::chooseManualHead() {
    if (config_.textContains(kKeySensorMode, "0")) return;
    config_.setText(kKeySensorMode, "0");
    ports_.phone->stopReceiver();
    if (state_.mode != MainMode::Recording) return;
    ports_.sensor->stopSerial();
    setMode(MainMode::Recording);
}

void MainController::chooseBoard() {
    if (config_.textContains(kKeySensorMode, "1")) return;
    if (state_.mode != MainMode::Recording) {
        ports_.phone->stopReceiver();
        config_.setText(kKeySensorMode, "1");
        return;
    }
    stopSensors();
    config_.setText(kKeySensorMode, "1");
    if (const std::optional<int> port = ports_.sensor->checkedPort(config_.intValue(kKeyComPort))) {
        config_.setText(kKeyComPort, std::to_string(*port));
    }
    ports_.sensor->startSerial();
    setMode(MainMode::Recording);
}

void MainController::choosePhone() {
    if (config_.textContains(kKeySensorMode, "2")) {
        showPhoneSetup();
        // The phone chosen before, while reviewing or in an earlier run,
        // has no receiver yet; choosing it again while recording starts one.
        if (state_.mode == MainMode::Recording) ports_.phone->startReceiver();
        return;
    }
    if (state_.mode != MainMode::Recording) {
        config_.setText(kKeySensorMode, "2");
        return;
    }
    stopSensors();
    config_.setText(kKeySensorMode, "2");
    setMode(MainMode::Recording);
    // The receiver starts once the examiner has read where to send.
    showPhoneSetup();
    ports_.phone->startReceiver();
}

void MainController::showPhoneSetup() {
    view_.showMessage(gyrOscSetupText(ports_.phone->localAddresses()));
}

void MainController::chooseDirection(int direction) {
    ports_.head->setDirection(direction);
    config_.setText(kKeyDirection, std::to_string(direction));
}

void MainController::checkBoardPortAtStartUp() {
    const std::optional<int> port = ports_.sensor->checkedPort(config_.intValue(kKeyComPort));
    config_.setText(kKeyComPort, std::to_string(port.value_or(kNoComPortFound)));
    // Only wakes the board: it opens the port, sends the start byte and
    // closes the port again.
    ports_.sensor->startSerial();
    ports_.sensor->stopSerial();
}

void MainController::portIndicatorClicked() {
    ports_.sensor->stopSerial();
    view_.drawSensorIndicator(portDisplay(0));
    // The search may open the port only after the worker has let it go.
    ports_.sensor->waitSerialFinished(kHandOverWaitMs);
    if (config_.intValue(kKeySensorMode) != 0) {
        const int current = config_.intValue(kKeyComPort);
        if (const std::optional<int> port = ports_.sensor->nextPortDown(current)) {
            config_.setText(kKeyComPort, std::to_string(*port));
        }
    }
    drawPortIndicator();
    // The new recording's worker reads the new port.
    restartRecording();
}

}  // namespace tarvix
