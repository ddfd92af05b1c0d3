/*
 * Checks the pure decisions behind the recording lists: a click or button goes in with the current
 * state as plain flags, and a ListAction comes back naming the steps to take. No window or worker
 * is involved, so each test looks at which steps are set and, just as much, which are left out.
 */
#include <gtest/gtest.h>

#include "app/core/list_steps.h"

using namespace tarvix;

namespace {
// The first eight digits are the id, 00000042, so a double-click must yield currentId 42; the rest
// is 2021-03-01 09:05:03.
const std::string kPath = "/exam/gazou/0000004220210301090503.wmv";
}

TEST(ListActions, SelectingAnIdOrReferenceRowShowsItInReviewExceptWhileRecording) {
    for (CatalogueListKind list : {CatalogueListKind::Id, CatalogueListKind::Reference}) {
        const ListAction a = onRowSelected(list, false, kPath);
        EXPECT_EQ(a.playPath, kPath);
        EXPECT_FALSE(a.selectedPath);
        EXPECT_TRUE(a.stopPlayback && a.stopPreview && a.resetRange && a.stopMainTimer &&
                    a.drawFullBar && a.enterReview && a.showStill && a.redrawTimeDigits &&
                    a.redrawLabel);
        EXPECT_FALSE(a.startPlayback);
        EXPECT_FALSE(onRowSelected(list, true, kPath).any());
    }
}

TEST(ListActions, SelectingAnAllListRowOnlyRemembersItAndStopsPlayback) {
    for (bool recording : {false, true}) {
        const ListAction a = onRowSelected(CatalogueListKind::All, recording, kPath);
        EXPECT_EQ(a.selectedPath, kPath);
        EXPECT_TRUE(a.stopPlayback);
        EXPECT_TRUE(a.resetRange);
        EXPECT_FALSE(a.playPath || a.enterReview || a.stopPreview || a.stopMainTimer ||
                     a.showStill || a.startPlayback);
    }
}

TEST(ListActions, DoubleClickInTheAllListPlaysTheRecordingOfItsId) {
    const ListAction a =
        onRowDoubleClicked(CatalogueListKind::All, false, true, kPath, true, false);
    EXPECT_EQ(a.currentId, 42);
    EXPECT_TRUE(a.fillIdList);
    EXPECT_EQ(a.playPath, kPath);
    EXPECT_TRUE(a.resetRange && a.resetReview && a.drawFullBar && a.startPlayback &&
                a.enterReview && a.redrawLabel);
    // The last two flags trade places: the All list needs the fifth, while the side lists below
    // need the sixth.
    EXPECT_FALSE(onRowDoubleClicked(CatalogueListKind::All, false, true, kPath, false, true).any());
}

TEST(ListActions, DoubleClickInTheSideListsPlaysOnlyInReviewOnAHitRowOfAnExistingFile) {
    for (CatalogueListKind list : {CatalogueListKind::Id, CatalogueListKind::Reference}) {
        const ListAction a = onRowDoubleClicked(list, true, true, "", false, true);
        EXPECT_TRUE(a.resetReview && a.startPlayback && a.redrawLabel);
        // No path is set here because selecting the row has already set it, as the first test
        // shows.
        EXPECT_FALSE(a.playPath || a.currentId || a.enterReview);
        EXPECT_FALSE(onRowDoubleClicked(list, false, true, "", false, true).any());
        EXPECT_FALSE(onRowDoubleClicked(list, true, false, "", false, true).any());
        EXPECT_FALSE(onRowDoubleClicked(list, true, true, "", true, false).any());
    }
}

TEST(ListActions, IdListButton) {
    const ListAction a = onIdListButton();
    EXPECT_TRUE(a.enterReview);
    EXPECT_TRUE(a.fillIdList);
    EXPECT_FALSE(a.currentId);
    EXPECT_EQ(a.clearWithButtonFace, (Rect{470, 4, 172, 60}));
}
