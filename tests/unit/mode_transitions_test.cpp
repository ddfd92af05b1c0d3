// The modes' transition table, and the controller held to it: every mode
// change of a whole examination is the table's, and one the table does not
// expect is logged. (Every controller test checks the same at its end, see
// ControllerFakes.)
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "app/core/mode_transitions.h"
#include "main_controller_fakes.h"
#include "test_folder.h"

using namespace tarvix;
using namespace tarvix::testing;

namespace {

TEST(ModeTransitions, EachEventHasOneRowInTheOrderOfTheEnum) {
    std::set<ModeEvent> seen;
    int index = 0;
    for (const ModeTransition& t : modeTransitions()) {
        EXPECT_EQ(static_cast<int>(t.event), index++);
        EXPECT_TRUE(seen.insert(t.event).second);
        EXPECT_NE(t.from, 0) << t.name;
        EXPECT_FALSE(t.name.empty());
        EXPECT_EQ(&transitionOf(t.event), &t);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(ModeEvent::IdSetInWholeList) + 1);
}

class ModeWalkTest : public ::testing::Test, protected ControllerFakes {
  protected:
    TestFolder folder_{"tarvix_modes_", true};
    MainController c{view, config, workerPorts(), shared()};
};

TEST_F(ModeWalkTest, AnExaminationChangesModesOnlyAsTheTableSays) {
    namespace mc = menu_command;
    const std::string recording = (folder_.path() / "0000004220210301090503.wmv").string();
    std::ofstream(recording) << "frames";
    recorder.path = recording;
    recorder.frames = 10;

    struct Step {
        const char* what;
        std::function<void()> act;
        ModeEvent event;  // the last transition the step makes
    };
    const Step steps[] = {
        {"the window opens and the keypad accepts 42",
         [&] {
             ASSERT_TRUE(c.onCreate());
             view.keypad = {true, 42};
             c.onInitDialog();
         },
         ModeEvent::CaptureFlowStarts},
        {"the preview ends and the countdown runs out",
         [&] {
             preview.w.end();
             for (int i = 0; i < kStartCountdownTicks; ++i) c.tick();
         },
         ModeEvent::RecordingStarts},
        {"the manual head is chosen while the board was the source",
         [&] {
             config.setText(kKeySensorMode, "1");
             c.runCommand(mc::kHeadInputManual);
         },
         ModeEvent::HeadInputChosen},
        {"F2 stops the recording", [&] { c.handleKey(MainKey::F2, false); },
         ModeEvent::RecordingStops},
        {"Backspace opens the whole list", [&] { c.handleKey(MainKey::Backspace, false); },
         ModeEvent::WholeListOpens},
        {"an ID set in the whole list",
         [&] {
             view.keypadAnswer = 7;
             c.runCommand(controlNumber(ControlId::SetId));
         },
         ModeEvent::IdSetInWholeList},
        {"the whole-list button", [&] { c.runCommand(controlNumber(ControlId::AllListButton)); },
         ModeEvent::WholeListOpens},
        {"Enter opens the selected row",
         [&] {
             c.state().selectedPath = recording;
             c.handleKey(MainKey::Enter, false);
         },
         ModeEvent::ReviewOpens},
        {"F1, and the keypad is cancelled",
         [&] {
             view.keypad = {false, 0};
             c.handleKey(MainKey::F1, false);
         },
         ModeEvent::KeypadCancelled},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(c.state().mode, transitionOf(step.event).to);
        EXPECT_EQ(diagnostics.countContaining("transition table"), 0) << diagnostics.text();
    }
}

TEST_F(ModeWalkTest, AnEventInAModeTheTableDoesNotExpectIsLoggedAndStillLeadsWhereItLeads) {
    c.setMode(MainMode::AllList);
    c.features().recording.stopRecording();
    EXPECT_EQ(c.state().mode, MainMode::Review);
    EXPECT_EQ(diagnostics.countContaining(
                  "the recording stops in mode 3, which the transition table does not expect"),
              1)
        << diagnostics.text();
    diagnostics.clear();  // seen: the fixture's own check at the end would fail on it
}

}  // namespace
