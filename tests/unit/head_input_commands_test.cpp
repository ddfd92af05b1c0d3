// The head-input commands, the direction commands, the port indicator
// click and the board's port check at start-up, as the controller runs
// them over its ports.
#include <gtest/gtest.h>

#include "app/core/app_texts.h"
#include "app/core/main_controller.h"
#include "main_controller_fakes.h"
#include "sensors/gyrosc_datagram.h"
#include "test_folder.h"

using namespace tarvix;
using namespace tarvix::testing;
namespace mc = tarvix::menu_command;

namespace {

class HeadInputTest : public ::testing::Test, protected ControllerFakes {
  protected:
    void SetUp() override { c.repaint(); }
    // The events in `expected` occur in this order (others may come between).
    void expectInOrder(const std::vector<std::string>& expected) const {
        int last = -1;
        for (const auto& e : expected) {
            const int at = log.indexOf(e);
            EXPECT_GT(at, last) << e;
            last = at;
        }
    }
    TestFolder folder_{"tarvix_head_input_", true};
    MainController c{view, config, workerPorts(), shared()};
};

struct SwitchCase {
    const char* what;
    int command;
    MainMode mode;
    const char* sensorModeBefore;
    const char* sensorModeAfter;
    std::vector<std::string> happens;  // in this order
    std::vector<std::string> never;
    int messages;
};

}  // namespace

TEST_F(HeadInputTest, SourceSwitchesFollowTheModeRules) {
    const std::string setup = gyrOscSetupText(phone.addresses);
    const SwitchCase cases[] = {
        {"manual while recording",
         mc::kHeadInputManual,
         MainMode::Recording,
         "1",
         "0",
         {"phone.stop", "sensor.stop", "modeLayout"},
         {"sensor.start", "phone.start"},
         0},
        {"manual while reviewing",
         mc::kHeadInputManual,
         MainMode::Review,
         "2",
         "0",
         {"phone.stop"},
         {"sensor.stop", "modeLayout"},
         0},
        {"manual again",
         mc::kHeadInputManual,
         MainMode::Recording,
         "0",
         "0",
         {},
         {"phone.stop", "sensor.stop", "modeLayout"},
         0},
        {"board while recording",
         mc::kHeadInputBoard,
         MainMode::Recording,
         "2",
         "1",
         {"sensor.stop", "phone.stop", "sensor.wait", "phone.wait", "sensor.check:5",
          "sensor.start", "modeLayout"},
         {"phone.start"},
         0},
        {"board while reviewing",
         mc::kHeadInputBoard,
         MainMode::Review,
         "2",
         "1",
         {"phone.stop"},
         {"sensor.check:5", "sensor.start", "modeLayout"},
         0},
        {"board again",
         mc::kHeadInputBoard,
         MainMode::Recording,
         "1",
         "1",
         {},
         {"sensor.stop", "sensor.start"},
         0},
        {"phone while recording",
         mc::kHeadInputPhone,
         MainMode::Recording,
         "1",
         "2",
         {"sensor.stop", "phone.stop", "sensor.wait", "phone.wait", "modeLayout", "message",
          "phone.start"},
         {"sensor.start"},
         1},
        {"phone while reviewing",
         mc::kHeadInputPhone,
         MainMode::Review,
         "0",
         "2",
         {},
         {"phone.start", "message", "modeLayout"},
         0},
        // Chosen again: the addresses again, and a receiver if none runs
        // (the fake counts the call; the real one starts only one).
        {"phone again while recording",
         mc::kHeadInputPhone,
         MainMode::Recording,
         "2",
         "2",
         {"message", "phone.start"},
         {"phone.stop", "sensor.stop"},
         1},
        {"phone again while reviewing",
         mc::kHeadInputPhone,
         MainMode::Review,
         "2",
         "2",
         {"message"},
         {"phone.start", "phone.stop"},
         1},
    };
    for (const SwitchCase& k : cases) {
        SCOPED_TRACE(k.what);
        config.setText(kKeySensorMode, k.sensorModeBefore);
        config.setText(kKeyComPort, "5");
        sensor.presentPorts = {5};
        c.setMode(k.mode);
        log.clear();
        view.messages.clear();
        c.runCommand(k.command);
        EXPECT_EQ(config.text(kKeySensorMode), k.sensorModeAfter);
        EXPECT_EQ(c.state().mode, k.mode);
        expectInOrder(k.happens);
        for (const auto& e : k.never) EXPECT_FALSE(log.has(e)) << e;
        ASSERT_EQ(static_cast<int>(view.messages.size()), k.messages);
        if (k.messages) {
            EXPECT_EQ(view.messages[0], setup);
        }
    }
}

TEST_F(HeadInputTest, TheBoardCommandStoresTheCheckedPort) {
    const struct {
        std::set<int> present;
        const char* stored;
        const char* after;
    } cases[] = {
        {{3}, "3", "3"},     // the stored port opens
        {{3, 7}, "5", "7"},  // it does not: the highest that does
        {{}, "5", "5"},      // none: the stored one is kept
        {{}, "255", "255"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        config.setText(kKeySensorMode, "0");
        config.setText(kKeyComPort, k.stored);
        sensor.presentPorts = k.present;
        c.setMode(MainMode::Recording);
        c.runCommand(mc::kHeadInputBoard);
        EXPECT_EQ(config.text(kKeyComPort), k.after);
    }
}

TEST_F(HeadInputTest, DirectionCommandsSetTheMappingAndStoreIt) {
    for (int n = 1; n <= 8; ++n) {
        log.clear();
        c.runCommand(mc::kDirectionFirst + n - 1);
        EXPECT_EQ(config.text(kKeyDirection), std::to_string(n));
        EXPECT_TRUE(log.has("head.direction:" + std::to_string(n)));
    }
}

TEST_F(HeadInputTest, TheIndicatorClickStepsOnePortDownAndRestartsTheRecording) {
    const struct {
        std::set<int> present;
        const char* sensorMode;
        const char* port;
        const char* after;
    } cases[] = {
        {{3}, "1", "3", "3"},  // a lone port wraps round to itself
        {{3, 7}, "1", "7", "3"}, {{3, 7}, "1", "3", "7"},
        {{}, "1", "5", "5"},      // nothing opens: kept
        {{3, 7}, "0", "7", "7"},  // no sensor: nothing searched
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.sensorMode) + " " + k.port);
        config.setText(kKeySensorMode, k.sensorMode);
        config.setText(kKeyComPort, k.port);
        sensor.presentPorts = k.present;
        c.setMode(MainMode::Recording);
        c.state().restartCountdown = 0;
        recorder.w.running = true;
        recorder.w.stopRequested = false;
        log.clear();
        c.features().headInput.portIndicatorClicked();
        EXPECT_EQ(config.text(kKeyComPort), k.after);
        // The port goes blank while the worker lets go of it, then shows
        // the port the new recording reads.
        expectInOrder({"sensor.stop", "sensorIndicator:", "sensor.wait",
                       "sensorIndicator:" + portDisplay(config.intValue(kKeyComPort)).digits});
        EXPECT_EQ(log.has("sensor.next:" + std::string(k.port)), std::string(k.sensorMode) != "0");
        EXPECT_EQ(c.state().restartCountdown, kRestartCountdownTicks);
        EXPECT_TRUE(recorder.w.stopRequested);
    }
}

TEST_F(HeadInputTest, StartUpInBoardModeChecksThePortAndWakesTheBoardOnce) {
    const struct {
        const char* sensorMode;
        std::set<int> present;
        const char* port;
        const char* after;
    } cases[] = {
        {"1", {3}, "3", "3"},
        {"1", {7}, "3", "7"},
        {"1", {}, "3", "255"},  // no board anywhere: shown as not found
        {"0", {7}, "3", "3"},   // manual: the port is not touched
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.sensorMode) + " " + k.port);
        config.setText(kKeySensorMode, k.sensorMode);
        config.setText(kKeyComPort, k.port);
        ASSERT_TRUE(config.save());
        sensor.presentPorts = k.present;
        log.clear();
        ASSERT_TRUE(c.onCreate());
        EXPECT_EQ(config.text(kKeyComPort), k.after);
        if (std::string(k.sensorMode) == "1") {
            expectInOrder({"sensor.check:" + std::string(k.port), "sensor.start", "sensor.stop"});
            EXPECT_EQ(log.count("sensor.start"), 1);
        } else {
            EXPECT_FALSE(log.has("sensor.start"));
        }
    }
}

TEST_F(HeadInputTest, ShutdownStopsBothSensorsAndWaitsForThem) {
    c.onDestroy();
    for (const char* e : {"sensor.stop", "phone.stop", "sensor.wait", "phone.wait"}) {
        EXPECT_TRUE(log.has(e)) << e;
    }
}

TEST_F(HeadInputTest, AQuietSensorIsShownAfterASecondUntilItSendsAgain) {
    long long now = 0;
    c.setMillisecondClock([&now] { return now; });
    struct Step {
        long long atMs;
        std::uint64_t samples;
        bool quietShown;
    };
    // From a recording's start at 0 ms with 10 samples so far.
    const std::vector<Step> steps = {
        {100, 10, false},                      // a new recording gives the sensor its second
        {500, 20, false},                      // samples come
        {1400, 20, false},                     // 900 ms without one: no jitter to show
        {1500, 20, true},                      // a second: told
        {4000, 20, true},                      // and still told
        {4100, 21, false},                     // one sample: gone at once
        {4200, 21, false}, {5000, 21, false},  // the second counts from that sample
        {5100, 21, true},
    };
    const struct {
        const char* sensorMode;
        const char* text;  // nullptr: never shown
    } sources[] = {
        {"1", kHeadBoardQuietText},
        {"2", kHeadPhoneQuietText},
        {"0", nullptr},  // the manual head: no sensor to hear
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(std::string("sensor mode ") + source.sensorMode);
        config.setText(kKeySensorMode, source.sensorMode);
        config.setText(kKeyComPort, "5");
        now = 0;
        head.samples = 10;
        c.setMode(MainMode::Recording);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.atMs);
            now = step.atMs;
            head.samples = step.samples;
            c.tick();
            const bool shown = source.text && step.quietShown;
            EXPECT_EQ(view.headWarning, shown ? source.text : "");
            EXPECT_EQ(view.portQuiet, shown);
        }
        // Quiet when the recording stops: Review shows no stale notice.
        c.setMode(MainMode::Review);
        EXPECT_EQ(view.headWarning, "");
        EXPECT_FALSE(view.portQuiet);
    }
}

TEST_F(HeadInputTest, ABoardSendingOnlyUnreadablePacketsIsToldSoonerThanAQuietOne) {
    long long now = 0;
    c.setMillisecondClock([&now] { return now; });
    config.setText(kKeySensorMode, "1");
    config.setText(kKeyComPort, "5");
    head.samples = 10;
    sensor.refused = 3;  // refused before this recording: not this recording's
    c.setMode(MainMode::Recording);
    struct Step {
        long long atMs;
        std::uint64_t samples;
        std::uint64_t refused;
        const char* shown;  // "" for none
    };
    const std::vector<Step> steps = {
        {100, 11, 3, ""},
        {200, 12, 4, ""},                          // one refused among good packets: no fault
        {480, 12, 5, ""},                          // 280 ms with no good one: not yet
        {500, 12, 20, kHeadBoardUnreadableText},   // 300 ms, refused ones only: told
        {1500, 12, 60, kHeadBoardUnreadableText},  // and not taken for a quiet board later
        {1600, 13, 60, ""},                        // a good packet: gone at once
        {2700, 13, 60, kHeadBoardQuietText},       // then silence: the quiet notice
        {2800, 13, 61, kHeadBoardUnreadableText},  // noise on a silent line: unreadable
        {2900, 14, 61, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atMs);
        now = step.atMs;
        head.samples = step.samples;
        sensor.refused = step.refused;
        c.tick();
        EXPECT_EQ(view.headWarning, step.shown);
        EXPECT_EQ(view.portQuiet, *step.shown != '\0');
    }
    EXPECT_EQ(diagnostics.countContaining(
                  "WARN  head    head input: the motion board on COM5 sends unreadable data (16 "
                  "packets refused, none readable for 0.3 s); the head figure stands still"),
              1)
        << diagnostics.text();
    EXPECT_EQ(diagnostics.countContaining("the motion board on COM5 sends again after 1.4 s (56 "
                                          "packets refused meanwhile)"),
              1)
        << diagnostics.text();
    EXPECT_EQ(diagnostics.countContaining("sends unreadable data"), 2) << diagnostics.text();
}

TEST_F(HeadInputTest, ThePhoneIsNeverToldUnreadableWhateverTheBoardRefused) {
    long long now = 0;
    c.setMillisecondClock([&now] { return now; });
    config.setText(kKeySensorMode, "2");
    head.samples = 10;
    c.setMode(MainMode::Recording);
    for (const long long at : {100, 400, 700}) {
        now = at;
        sensor.refused += 50;  // a board reader left from before, refusing
        c.tick();
        EXPECT_EQ(view.headWarning, "");
    }
    now = 1100;
    c.tick();
    EXPECT_EQ(view.headWarning, kHeadPhoneQuietText);
}
