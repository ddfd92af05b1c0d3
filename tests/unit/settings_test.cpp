// What the settings the program reads in several places mean, read once in
// src/config: above all what a value the program never writes, such as a
// hand-made "10" for the sensor mode, does.
#include <gtest/gtest.h>

#include "config/settings.h"
#include "video/frame_pipeline.h"

using namespace tarvix;

namespace {

TEST(SensorModeSetting, TheNumberAndTheDigitsAreTwoReadingsThatPartOnAHandMadeValue) {
    struct Case {
        const char* text;
        int number;  // the SensorMode `is` holds for, -1 for none
        bool mentionsManual, mentionsBoard, mentionsPhone;
        SensorMode marked;
    };
    constexpr int kNone = -1;
    const Case cases[] = {
        // The three values the commands write: both readings agree.
        {"0", 0, true, false, false, SensorMode::Manual},
        {"1", 1, false, true, false, SensorMode::Board},
        {"2", 2, false, false, true, SensorMode::Phone},
        // Hand-made values. "10" is no source by its number (so the head
        // keys and the click do not set positions), yet its digits draw the
        // manual grid, mark the manual head in the menu and run the board's
        // reader.
        {"10", kNone, true, true, false, SensorMode::Manual},
        {"01", 1, true, true, false, SensorMode::Manual},  // "%d" reads 01 as 1
        {"21", kNone, false, true, true, SensorMode::Board},
        {" 2", 2, false, false, true, SensorMode::Phone},  // a leading blank is skipped
        {"", kNone, false, false, false, SensorMode::Phone},
        {"manual", kNone, false, false, false, SensorMode::Phone},
        {"0,1", 0, true, true, false, SensorMode::Manual},  // a pair reads as its first
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("text \"") + k.text + "\"");
        const SensorModeSetting setting(k.text);
        for (SensorMode mode : {SensorMode::Manual, SensorMode::Board, SensorMode::Phone}) {
            EXPECT_EQ(setting.is(mode), static_cast<int>(mode) == k.number)
                << "is " << static_cast<int>(mode);
        }
        EXPECT_EQ(setting.mentions(SensorMode::Manual), k.mentionsManual);
        EXPECT_EQ(setting.mentions(SensorMode::Board), k.mentionsBoard);
        EXPECT_EQ(setting.mentions(SensorMode::Phone), k.mentionsPhone);
        EXPECT_EQ(setting.marked(), k.marked);
    }
}

TEST(SensorModeSetting, TheStoreGivesWhatItHoldsAndTheCommandsWriteOneDigit) {
    ConfigStore store;
    EXPECT_TRUE(sensorMode(store).is(SensorMode::Manual));  // the default "0"
    store.setText(kKeySensorMode, "10");
    EXPECT_FALSE(sensorMode(store).is(SensorMode::Manual));
    EXPECT_TRUE(readRecordingFrameOptions(store).manualGrid);  // the grid goes by the digit
    for (SensorMode mode : {SensorMode::Phone, SensorMode::Board, SensorMode::Manual}) {
        setSensorMode(store, mode);
        EXPECT_EQ(store.text(kKeySensorMode), std::to_string(static_cast<int>(mode)));
        EXPECT_TRUE(sensorMode(store).is(mode));
    }
}

TEST(CameraChoice, ANineAnywhereIsTheIpCameraElseTheLeadingNumberIsTheDevice) {
    struct Case {
        const char* text;
        bool ipCamera;
        int number;
    };
    const Case cases[] = {
        {"0", false, 0},  {"4", false, 4}, {"9", true, 9},   {"19", true, 19},
        {" 2", false, 2}, {"", false, -1}, {"x", false, -1}, {"3,9", true, 3},
    };
    for (const Case& k : cases) {
        const CameraChoice choice = cameraChoiceOf(k.text);
        EXPECT_EQ(choice.ipCamera, k.ipCamera) << k.text;
        EXPECT_EQ(choice.number, k.number) << k.text;
        EXPECT_EQ(choice.text, k.text);
    }
    ConfigStore store;
    setCameraChoice(store, 9);
    EXPECT_EQ(store.text(kKeyCamera), "9");
    EXPECT_TRUE(cameraChoice(store).ipCamera);
}

TEST(OnOffSettings, ADigitOneAnywhereIsOnAndNothingIsReadAsANumber) {
    ConfigStore store;
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"10", true}, {"on 1", true}, {"0", false}, {"", false}, {"2", false},
    };
    for (Switch key :
         {Switch::InterlaceFilter, Switch::WriteId, Switch::WriteDate, Switch::Antialiasing}) {
        for (const auto& [text, on] : cases) {
            store.setText(static_cast<int>(key), text);
            EXPECT_EQ(isOn(store, key), on)
                << "key " << static_cast<int>(key) << " \"" << text << "\"";
        }
    }
    // The posture is read the same way: supine with a 1 anywhere.
    const std::pair<const char*, Posture> postures[] = {
        {"1", Posture::Supine},
        {"10", Posture::Supine},
        {"2", Posture::Seated},
        {"", Posture::Seated},
    };
    for (const auto& [text, expected] : postures) {
        store.setText(kKeyPosture, text);
        EXPECT_EQ(posture(store), expected) << text;
    }
    setPosture(store, Posture::Seated);
    EXPECT_EQ(store.text(kKeyPosture), "2");
}

}  // namespace
