/*
 * Gives the stored settings their meaning: each reader fetches a key's text from the store it is
 * handed, then looks for a digit in it or parses a number from it. The setters write plain numbers
 * that these readers understand. Nothing is cached here, so each call sees the latest stored text.
 */
#include "config/settings.h"

namespace tarvix {
namespace {

// Holds for one-digit modes only, as the result is a single character.
char digitOf(SensorMode mode) {
    return static_cast<char>('0' + static_cast<int>(mode));
}

}  // namespace

SensorModeSetting::SensorModeSetting(std::string_view text)
    : text_(text), number_(parseConfigInt(text)) {}

bool SensorModeSetting::mentions(SensorMode mode) const {
    return text_.find(digitOf(mode)) != std::string::npos;
}

// "12" is marked as Board although is() matches no mode for it; an empty text is marked as Phone.
SensorMode SensorModeSetting::marked() const {
    if (mentions(SensorMode::Manual)) return SensorMode::Manual;
    if (mentions(SensorMode::Board)) return SensorMode::Board;
    return SensorMode::Phone;
}

SensorModeSetting sensorMode(const ConfigStore& store) {
    return SensorModeSetting(store.text(kKeySensorMode));
}

void setSensorMode(ConfigStore& store, SensorMode mode) {
    store.setText(kKeySensorMode, std::string(1, digitOf(mode)));
}

// "19" is the IP camera with number 19, "2" is device 2, and an empty text gives -1.
CameraChoice cameraChoiceOf(std::string_view text) {
    return {std::string(text), text.find('9') != std::string_view::npos, parseConfigInt(text)};
}

CameraChoice cameraChoice(const ConfigStore& store) {
    return cameraChoiceOf(store.text(kKeyCamera));
}

void setCameraChoice(ConfigStore& store, int camera) {
    store.setText(kKeyCamera, std::to_string(camera));
}

Posture posture(const ConfigStore& store) {
    return store.textContains(kKeyPosture, "1") ? Posture::Supine : Posture::Seated;
}

void setPosture(ConfigStore& store, Posture value) {
    store.setText(kKeyPosture, std::to_string(static_cast<int>(value)));
}

bool isOn(const ConfigStore& store, Switch key) {
    return store.textContains(static_cast<int>(key), "1");
}

int framesPerSecond(const ConfigStore& store) {
    return store.intValue(kKeyFps);
}

// The halves are parsed apart: "200,1" gives 200 and 1, "200" gives 200 and -1.
FontSetting listFont(const ConfigStore& store) {
    return {store.intValue(kKeyFont), store.secondValue(kKeyFont)};
}

int comPort(const ConfigStore& store) {
    return store.intValue(kKeyComPort);
}

void setComPort(ConfigStore& store, int port) {
    store.setText(kKeyComPort, std::to_string(port));
}

}  // namespace tarvix
