#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/core/mode_table.h"

using namespace tarvix;
using C = ControlId;

namespace {

std::set<C> shownIn(const ModeLayout& l) {
    std::set<C> shown;
    for (const ControlVisibility& v : l.visibility) {
        if (v.visible) shown.insert(v.control);
    }
    return shown;
}

std::set<C> touchedBy(const ModeLayout& l) {
    std::set<C> touched;
    for (const ControlVisibility& v : l.visibility) touched.insert(v.control);
    return touched;
}

// With both conditional controls allowed, what each mode shows.
struct ModeCase {
    MainMode mode;
    std::set<C> shown;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "mode " << static_cast<int>(c.mode);
}

class ModeTable : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTable, ShowsExactlyTheModesControls) {
    const ModeCase& c = GetParam();
    ModeConditions all;
    all.trimOwnerMatches = true;
    all.sensorModeHas1 = true;
    EXPECT_EQ(shownIn(modeLayout(c.mode, all)), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    AllModes, ModeTable,
    ::testing::Values(ModeCase{MainMode::Recording,
                               {C::Stop, C::Quit, C::ResetR, C::ResetHead, C::ReferenceList,
                                C::IdList, C::TimePane, C::PortIndicator}},
                      ModeCase{MainMode::Ready,
                               {C::SetId, C::IdDisplay, C::Quit, C::AllListButton, C::ReferenceList,
                                C::IdList, C::Memo, C::Erase, C::Record}},
                      ModeCase{MainMode::Review,
                               {C::SetId, C::IdDisplay, C::Trim, C::Quit, C::AllListButton,
                                C::ReferenceList, C::IdList, C::TimePane, C::Bar, C::Memo, C::Erase,
                                C::Record}},
                      ModeCase{MainMode::AllList,
                               {C::Quit, C::IdListButton, C::AllList, C::Memo, C::Erase, C::ChanId,
                                C::Save, C::Bkup, C::BkupF}}));

TEST(ModeTable, LeavesMenuCountDisplayAndOkAlone) {
    for (MainMode m : {MainMode::Recording, MainMode::Ready, MainMode::Review, MainMode::AllList}) {
        const std::set<C> touched = touchedBy(modeLayout(m, {}));
        EXPECT_EQ(touched.count(C::Menu), 0u);
        EXPECT_EQ(touched.count(C::CountDisplay), 0u);
        EXPECT_EQ(touched.count(C::Ok), 0u);
        EXPECT_EQ(touched.size(), static_cast<std::size_t>(kControlCount - 3));
    }
}

TEST(ModeTable, TrimButtonNeedsTheRecordingOfTheCurrentId) {
    ModeConditions c;
    c.trimOwnerMatches = false;
    EXPECT_EQ(shownIn(modeLayout(MainMode::Review, c)).count(C::Trim), 0u);
    c.trimOwnerMatches = true;
    EXPECT_EQ(shownIn(modeLayout(MainMode::Review, c)).count(C::Trim), 1u);
    // Never outside Review, whoever owns the recording.
    EXPECT_EQ(shownIn(modeLayout(MainMode::Ready, c)).count(C::Trim), 0u);
}

TEST(ModeTable, PortIndicatorOnlyWithTheArduinoWhileRecording) {
    ModeConditions c;
    EXPECT_EQ(shownIn(modeLayout(MainMode::Recording, c)).count(C::PortIndicator), 0u);
    c.sensorModeHas1 = true;
    EXPECT_EQ(shownIn(modeLayout(MainMode::Recording, c)).count(C::PortIndicator), 1u);
    EXPECT_EQ(shownIn(modeLayout(MainMode::Review, c)).count(C::PortIndicator), 0u);
}

TEST(ModeTable, ResetHeadImageFollowsTheManualMode) {
    ModeConditions c;
    c.sensorModeHas0 = true;
    EXPECT_EQ(modeLayout(MainMode::Recording, c).resetHeadImage, ResetHeadImage::TwoHeads);
    c.sensorModeHas0 = false;
    EXPECT_EQ(modeLayout(MainMode::Recording, c).resetHeadImage, ResetHeadImage::Front);
}

}  // namespace
