// The keys speak the command table's vocabulary: every key that does
// something runs a row of the table, and a key that does what a button does
// runs the button's own row.
#include <gtest/gtest.h>

#include <set>

#include "app/core/command_table.h"
#include "app/core/control_ids.h"
#include "app/core/main_keys.h"

using namespace tarvix;

namespace {

// Nothing ties this list to the enum: a mode missing here is silently left out of the sweep over
// all keys below.
constexpr MainMode kModes[] = {MainMode::Recording, MainMode::Ready, MainMode::Review,
                               MainMode::AllList};

TEST(KeyBindings, EveryKeyThatDoesSomethingRunsARowOfTheCommandTable) {
    for (MainKey key : allMainKeys()) {
        for (MainMode mode : kModes) {
            for (bool shift : {false, true}) {
                const KeyBinding binding = keyBindingFor(mode, key, shift);
                // Command 0 means the key runs nothing in this mode, so there is no row to look
                // up, and passOn is not checked for it here.
                if (binding.command == 0) continue;
                EXPECT_NE(findCommand(binding.command), nullptr)
                    << "key " << int(key) << " in mode " << modeIndex(mode) << " runs "
                    << binding.command << ", which has no row";
                EXPECT_FALSE(binding.passOn) << "a key that runs a command is not passed on";
            }
        }
    }
}

// Each case goes from key to command number, compares that with the button's control number, then
// checks that the row exists and is offered as a button. The mode matters: F1 is Record in three
// modes but ResetR while recording, and Stop has two keys there, F2 and Enter.
TEST(KeyBindings, AKeyAndAButtonOfOneActionRunTheSameRow) {
    struct Case {
        MainMode mode;
        MainKey key;
        ControlId button;
    };
    const Case cases[] = {
        {MainMode::Ready, MainKey::F1, ControlId::Record},
        {MainMode::Review, MainKey::F1, ControlId::Record},
        {MainMode::AllList, MainKey::F1, ControlId::Record},
        {MainMode::Recording, MainKey::F1, ControlId::ResetR},
        {MainMode::Recording, MainKey::F2, ControlId::Stop},
        {MainMode::Recording, MainKey::Enter, ControlId::Stop},
        {MainMode::Review, MainKey::F2, ControlId::Memo},
        {MainMode::AllList, MainKey::F2, ControlId::Memo},
        {MainMode::Ready, MainKey::Delete, ControlId::Erase},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("key " + std::to_string(int(k.key)) + " in mode " +
                     std::to_string(modeIndex(k.mode)));
        const int number = keyBindingFor(k.mode, k.key).command;
        EXPECT_EQ(number, controlNumber(k.button));
        const CommandRow* row = findCommand(number);
        // The row is dereferenced next, so a missing one must end the test here; the cases after
        // it then do not run.
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(offeredIn(*row, MenuId::Button));
    }
}

// For preset 3, the key's command while recording must lead to a row with argument 3 and the same
// handler as the first preset's row. In the other three modes the same key must give command 0 and
// be passed on.
TEST(KeyBindings, EachHeadKeyRunsItsOwnPositionWhileRecordingAndPassesOnElsewhere) {
    std::set<int> arguments;
    for (int preset = 1; preset <= 9; ++preset) {
        const KeyBinding recording = keyBindingFor(MainMode::Recording, headPresetKey(preset));
        const CommandRow* row = findCommand(recording.command);
        ASSERT_NE(row, nullptr) << preset;
        EXPECT_EQ(row->argument, preset);
        EXPECT_EQ(row->handler, findCommand(key_command::kHeadPreset[0])->handler);
        arguments.insert(row->argument);
        for (MainMode mode : {MainMode::Ready, MainMode::Review, MainMode::AllList}) {
            const KeyBinding other = keyBindingFor(mode, headPresetKey(preset));
            EXPECT_EQ(other.command, 0);
            EXPECT_TRUE(other.passOn);
        }
    }
    // The set drops duplicates, so nine entries mean that no two head keys share a position.
    EXPECT_EQ(arguments.size(), 9u);
}

TEST(KeyBindings, RowsOfOneKindShareAHandlerAndDifferInTheirArgument) {
    namespace mc = menu_command;
    namespace kc = key_command;
    // Each pair is listed from both ends, so both rows are looked up and each has its own argument
    // checked: kFrameBack carries -1 and kFrameOn 1 for one handler. Up is the positive offset, 5,
    // and down is -5. Of the directions only the first and last rows are checked, with arguments 1
    // and 8.
    struct Case {
        int number;
        int sameHandlerAs;
        int argument;
    };
    const Case cases[] = {
        {mc::kDirectionFirst, mc::kDirectionLast, 1}, {mc::kDirectionLast, mc::kDirectionFirst, 8},
        {kc::kFrameBack, kc::kFrameOn, -1},           {kc::kFrameOn, kc::kFrameBack, 1},
        {kc::kTenthBack, kc::kTenthOn, -1},           {kc::kTenthOn, kc::kTenthBack, 1},
        {kc::kOffsetUp, kc::kOffsetDown, 5},          {kc::kOffsetDown, kc::kOffsetUp, -5},
    };
    for (const Case& k : cases) {
        const CommandRow* row = findCommand(k.number);
        const CommandRow* twin = findCommand(k.sameHandlerAs);
        ASSERT_NE(row, nullptr) << k.number;
        ASSERT_NE(twin, nullptr) << k.sameHandlerAs;
        EXPECT_EQ(row->handler, twin->handler) << k.number;
        EXPECT_EQ(row->argument, k.argument) << k.number;
    }
}

}  // namespace
