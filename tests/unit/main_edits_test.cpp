// The operations on recordings through the controller, on real WMV2 files
// and the real catalogue (its file on disk included): change ID, trim, erase,
// copy to reference, save as, memos, the camera address and Help.
#include <gtest/gtest.h>

#include <cerrno>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/core/catalogue_store.h"
#include "app/core/edit_texts.h"
#include "catalogue/head_track.h"
#include "catalogue/memo_rules.h"
#include "catalogue/recording_names.h"
#include "config/config_store.h"
#include "main_controller_fakes.h"
#include "numbered_video.h"
#include "test_folder.h"
#include "video/overlay.h"
#include "video/video_file.h"
#include "video/wmv_writer.h"
#include "video_file_checks.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

namespace {

namespace mc = menu_command;

// The real catalogue with its file on disk. Only the selection of a row is left empty, as there is
// no list view here, and a hook is added to the removal of rows.
class Store final : public CatalogueStore {
  public:
    using CatalogueStore::CatalogueStore;
    void selectLastIdRow() override {}
    // A list that hands over another row while the erased one goes (as a
    // Qt view does by itself): the erase must still take only its own file.
    std::function<void()> afterRemove;
    void removeRecordingRows(const std::string& path) override {
        // The rows go first, so the hook sees the catalogue without them, as a list does when its
        // selection moves on.
        CatalogueStore::removeRecordingRows(path);
        // Calling an empty std::function throws, so a test that sets no hook needs this check.
        if (afterRemove) afterRemove();
    }
};

class EditTest : public ::testing::Test, protected ControllerFakes {
  protected:
    TestFolder folder_{"tarvix_edits_", true};
    const fs::path gazou_ = folder_.path() / "gazou";
    VideoFileLengthProbe probe_;
    Store store_{programFolder, probe_};

    // The body runs after all the members are built, so the store exists before its folder is
    // known. It is loaded in SetUp(), when the folder has been set.
    EditTest() { programFolder.set(folder_.path().string()); }

    MainPorts ports() {
        MainPorts p = workerPorts();
        // The controller gets a plain pointer to the member. That holds because store_ is declared
        // before c: it is built earlier and destroyed later.
        p.catalogue = &store_;
        return p;
    }
    MainController c{view, config, ports(), shared()};

    void SetUp() override {
        config.setText(kKeyWriteId, "1");
        store_.load();
        c.repaint();
    }

    // A recording as the program makes it: numbered frames, its ID box.
    std::string record(const std::string& name, int frames, const std::string& memo = "") {
        // Writes a playable file and its row, and returns the path. Each frame carries its own
        // number as a pattern, so a test can later tell which source frames a copy holds.
        const std::string path = (gazou_ / name).string();
        WmvWriter writer;
        // EXPECT and not ASSERT, as a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(writer.open(path, {320, 240}));
        for (int i = 0; i < frames; ++i) {
            cv::Mat frame = numbered_video::frame(i, {320, 240});
            // The ID comes from the file name, so the picture and the name agree, as change ID
            // expects to find them.
            drawIdBox(frame, idBoxText(idOfName(name)), 240);
            writer.write(frame);
        }
        EXPECT_EQ(writer.close(), WmvEnding::Complete);
        store_.addRecordingRow(path, memo);
        // A name with a reference ID, such as 99000000, also gets a row in the reference list,
        // with the memo first and the path second.
        if (isReferenceName(path)) store_.appendReferenceRow(memo, path);
        return path;
    }

    // Review of `path` as a list selection leaves it: bar range `start`..`end`.
    void review(const std::string& path, int start, int end, int frames) {
        c.setMode(MainMode::Review);
        c.state().playPath = path;
        playbackControl.publishFrameCount(frames);
        // The range is in units of the bar, not in frames; the frame count published above is what
        // turns one into the other.
        playbackControl.setRange(start, end);
    }

    const AllList& all() { return store_.catalogue().allList(); }
    int trashCalls() const {
        int n = 0;
        // Adds 1 for every event that begins with the prefix, as the comparison converts to 0 or
        // 1. A path that merely contains the word does not count.
        for (const std::string& e : log.events) n += e.rfind("trash:", 0) == 0;
        return n;
    }
    // The catalogue as the next start reads it.
    // The file as the next start reads it, once the writes in hand are done.
    AllList reloaded() {
        store_.finishWrites();
        // A new object reads the file from disk, so the result owes nothing to the rows that
        // store_ holds in memory.
        Catalogue fresh(store_.catalogue().filePath());
        fresh.loadCatalogue();
        return fresh.allList();
    }
};

}  // namespace

TEST_F(EditTest, ChangeIdRewritesTheFileAndMovesTheRowKeepingItsColumns) {
    const std::string old = record("0000004220210301090503.wmv", 24, "first visit");
    // Gives the row a length, so that there is a value in that column for the change of ID to
    // keep.
    store_.fillLengths();
    // A copy, not a reference, because the command replaces the row that it is compared with
    // later.
    const CatalogueRow before = all().at(0);
    c.setMode(MainMode::AllList);
    c.state().selectedPath = old;
    view.keypadAnswer = 77;

    c.runCommand(mc::kAllListChangeId);

    const std::string moved = (gazou_ / "0000007720210301090503.wmv").string();
    // The keypad opens with the ID that the recording has now.
    EXPECT_TRUE(log.has("changeIdKeypad:42"));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(trashCalls(), 0);  // gone for good, not to the trash
    EXPECT_EQ(c.state().selectedPath, moved);
    EXPECT_EQ(probeVideo(moved)["nb_read_frames"], "24");
    // The same checks run on the list in memory and on the list read back from disk, so a change
    // that was not saved fails.
    for (const AllList& list : {all(), reloaded()}) {
        ASSERT_EQ(list.rowCount(), 1);
        const CatalogueRow& row = list.at(0);
        EXPECT_EQ(row.id, "00000077");
        EXPECT_EQ(row.path, moved);
        EXPECT_EQ(row.takenAt, before.takenAt);
        EXPECT_EQ(row.length, before.length);
        EXPECT_EQ(row.memo, "first visit");
    }
    // The frames carry the new ID; the rest of the picture is the recording's.
    const std::vector<cv::Mat> frames = decodeAllFrames(moved);
    cv::Mat expected = frames[5].clone();
    drawIdBox(expected, idBoxText(77), 240);
    cv::Mat diff;
    cv::absdiff(frames[5](cv::Rect(0, 220, 143, 20)), expected(cv::Rect(0, 220, 143, 20)), diff);
    // The new box is drawn over a copy of the decoded frame. If the frame already shows ID 77,
    // only the loss from compression differs, so the mean over the box stays small; another ID
    // would differ in its digits.
    EXPECT_LT(cv::mean(diff)[0], 6.0);
    // Outside the box the frame still shows its number, so picture 5 is still the sixth frame of
    // the source.
    EXPECT_EQ(numbered_video::indexOf(frames[5]), 5);
}

TEST_F(EditTest, ChangeIdIsRefusedOrSkippedWhereItMustNotRun) {
    const std::string reference = record("9900000020210301090503.wmv", 6, "ref");
    const std::string ordinary = record("0000004220210301090503.wmv", 6);
    struct Case {
        const char* what;
        bool fromAllList;
        std::string path;
        std::optional<int> keypad;
        bool message;     // the refusal is shown
        bool keypadOpen;  // the keypad was asked
    };
    // From the all list a reference recording or a missing file is refused with a message, before
    // the keypad opens. In Review a missing file is passed over silently. A cancel and an
    // unchanged ID get as far as the keypad and end there.
    const Case cases[] = {
        {"reference from the all list", true, reference, 5, true, false},
        {"missing file from the all list", true, ordinary + "x", 5, true, false},
        {"missing file in review", false, ordinary + "x", 5, false, false},
        {"keypad cancelled", true, ordinary, std::nullopt, false, true},
        {"the same ID again", true, ordinary, 42, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        log.clear();
        view.messages.clear();
        c.setMode(k.fromAllList ? MainMode::AllList : MainMode::Review);
        (k.fromAllList ? c.state().selectedPath : c.state().playPath) = k.path;
        view.keypadAnswer = k.keypad;
        // The button and the menu entry are run through the same function, so the cases cover both
        // ways into the operation.
        c.runCommand(k.fromAllList ? int(ControlId::ChanId) : mc::kReviewChangeId);
        EXPECT_EQ(view.messages.size(), k.message ? 1u : 0u);
        if (k.message) {
            EXPECT_EQ(view.messages[0], kChangeIdRefusedText);
        }
        // Compared in both directions: where keypadOpen is false, the keypad must not have been
        // asked at all.
        EXPECT_EQ(log.has("changeIdKeypad:" + std::to_string(idOfName(fileNameOf(k.path)))),
                  k.keypadOpen);
        EXPECT_FALSE(log.has("copyDialog"));
    }
    // Five attempts later both rows are still there and no third one has been added.
    EXPECT_EQ(all().rowCount(), 2);
}

TEST_F(EditTest, ReferenceRecordingMayChangeIdFromReview) {
    const std::string reference = record("9900000020210301090503.wmv", 6, "ref");
    review(reference, 0, c.layout().bar.width, 6);
    // Another reference ID, so the new name begins with 99000001. The all list turns the same kind
    // of recording down; Review accepts it.
    view.keypadAnswer = 99000001;
    c.runCommand(mc::kReviewChangeId);
    const std::string moved = (gazou_ / "9900000120210301090503.wmv").string();
    EXPECT_TRUE(fs::exists(moved));
    EXPECT_EQ(c.state().playPath, moved);
    // The file shown in Review has a new name, so its first picture is loaded again from there.
    EXPECT_TRUE(log.has("playback.first:" + moved));
}

TEST_F(EditTest, AFailedOrCancelledCopyKeepsTheSourceAndItsRow) {
    const std::string old = record("0000004220210301090503.wmv", 200);
    c.setMode(MainMode::AllList);
    c.state().selectedPath = old;
    view.keypadAnswer = 77;
    const std::string moved = (gazou_ / "0000007720210301090503.wmv").string();

    // The copy is broken off while it runs. The source and its row must be as before, which the
    // end of the test checks for both attempts together.
    view.cancelCopy = true;
    c.runCommand(mc::kAllListChangeId);
    EXPECT_TRUE(view.messages.empty());  // a cancel needs no message

    view.cancelCopy = false;
    // The second attempt must stop at a file that already bears the new name, instead of replacing
    // it.
    std::ofstream(moved) << "someone else's file";  // the new name is taken
    c.runCommand(mc::kAllListChangeId);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find("original recording is unchanged"), std::string::npos);

    EXPECT_EQ(probeVideo(old)["nb_read_frames"], "200");
    EXPECT_EQ(all().at(0).path, old);
    EXPECT_EQ(c.state().selectedPath, old);
    // 19 bytes is the length of the text written above, so the other file still has its own
    // content.
    EXPECT_EQ(fs::file_size(moved), 19u);  // never written over
}

TEST_F(EditTest, TrimCopiesTheRangeAndKeepsOrTrashesTheSource) {
    const int width = c.layout().bar.width;
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep" : "drop");
        // Both rounds use the same file names, so the first round's files and rows have to go
        // before the second one starts.
        fs::remove_all(gazou_);
        fs::create_directories(gazou_);
        while (all().rowCount() > 0) store_.removeRecordingRows(all().at(0).path);
        log.clear();
        const std::string source = record("0000004220210301090503.wmv", 60);
        // A quarter of the bar is frame 60 / 4 = 15, and half of it is frame 30, which is no
        // longer part of the range. That leaves 15 frames.
        review(source, width / 4, width / 2, 60);  // frames 15..29
        view.keepSource = keep;

        c.runCommand(int(ControlId::Trim));

        // The list of copies is not cleared between the rounds: one after the first, which keeps
        // the source, and two after the second.
        ASSERT_EQ(view.copies.size(), keep ? 1u : 2u);
        EXPECT_EQ(view.copies.back().progressTotal, 15);
        // The new name: the start moved on by 15 frames / 30 fps = 0 s, and
        // a name is never the source's.
        const std::string trimmed = (gazou_ / "0000004220210301090504.wmv").string();
        const std::vector<cv::Mat> frames = decodeAllFrames(trimmed);
        ASSERT_EQ(frames.size(), 15u);
        // The pattern in the first picture proves that the copy starts at source frame 15, not
        // just that its length is right.
        EXPECT_EQ(numbered_video::indexOf(frames.front()), 15);
        EXPECT_EQ(all().rowCount(), keep ? 2 : 1);
        // The new row stands at the front of the list, before the source's if that is kept.
        EXPECT_EQ(all().at(0).path, trimmed);
        EXPECT_EQ(all().findPath(source) >= 0, keep);
        // Keeping the source trashes nothing, and dropping it trashes one file, its own.
        EXPECT_EQ(trashCalls(), keep ? 0 : 1);
        EXPECT_EQ(c.state().playPath, keep ? source : trimmed);
    }
}

TEST_F(EditTest, TrimOfTheWholeBarOrNoRangeDoesNothing) {
    const std::string source = record("0000004220210301090503.wmv", 10);
    const int width = c.layout().bar.width;
    // A range over the whole bar would give a copy of the same length, so it is refused with a
    // message.
    review(source, 0, width, 10);
    c.runCommand(int(ControlId::Trim));
    EXPECT_EQ(view.messages, std::vector<std::string>{kSameLengthText});
    // Start and end are equal, so there is nothing to cut. This case is passed over without a
    // word.
    review(source, 100, 100, 10);
    c.runCommand(int(ControlId::Trim));
    EXPECT_TRUE(view.copies.empty());
    // Still the one message of the first case: the empty range has added none.
    EXPECT_EQ(view.messages.size(), 1u);
}

TEST_F(EditTest, CopyToReferenceListsTheCopyOnceWithItsSourceAsMemo) {
    const std::string source = record("0000004220210301090503.wmv", 8);
    review(source, 0, c.layout().bar.width, 8);
    const std::string copy = (gazou_ / "9900000020210301090503.wmv").string();

    c.runCommand(mc::kCopyToReference);
    c.runCommand(mc::kCopyToReference);  // a second copy does nothing
    // One job for two commands: the second finds the copy in place and does not start another.
    EXPECT_EQ(view.fileJobs, std::vector<std::string>{kCopyJobText + copy});

    EXPECT_EQ(probeVideo(copy)["nb_read_frames"], "8");
    ASSERT_EQ(all().rowCount(), 2);
    EXPECT_EQ(all().at(0).path, copy);
    // The memo is the source's name without its time: eight digits of ID and eight of date.
    EXPECT_EQ(all().at(0).memo, "0000004220210301");
    const ReferenceList& references = store_.catalogue().referenceList();
    ASSERT_EQ(references.rowCount(), 1);
    EXPECT_EQ(references.cell(0, 0), "0000004220210301");
    EXPECT_EQ(references.cell(0, 1), copy);
    // The copy is in the saved catalogue too, beside its source.
    EXPECT_EQ(reloaded().rowCount(), 2);
}

TEST_F(EditTest, PictureDraggedOntoTheReferenceListCopiesIt) {
    const std::string source = record("0000004220210301090503.wmv", 4);
    review(source, 0, c.layout().bar.width, 4);
    const Rect picture = c.layout().picture;
    // The drop target is the area where a hit counts as the reference list; the release lies 5
    // inside its corner.
    const Rect references = c.layout().geometry().hits[kHitReferenceList];
    // The drag starts at the middle of the picture, well away from its edges.
    c.features().pointer.leftButtonDown(picture.x + picture.width / 2,
                                        picture.y + picture.height / 2);
    c.features().pointer.leftButtonUpAnywhere(references.x + 5, references.y + 5);
    EXPECT_TRUE(fs::exists(gazou_ / "9900000020210301090503.wmv"));
}

TEST_F(EditTest, DeleteKeyAsksThenErasesToTheTrash) {
    struct Case {
        MainMode mode;
        bool answer;
        const char* question;
        bool erased;
    };
    const Case cases[] = {
        {MainMode::Review, false, kEraseShownQuestion, false},
        {MainMode::Review, true, kEraseShownQuestion, true},
        {MainMode::AllList, true, kEraseSelectedQuestion, true},
    };
    // The row that the lists select when the erased one goes.
    const std::string neighbour = record("0000005520210301090503.wmv", 3);
    // Imitates the worst moment: while the erase is at work, both selections already point to
    // another recording. An erase that read the path again would take the neighbour's file.
    store_.afterRemove = [&] { c.state().playPath = c.state().selectedPath = neighbour; };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.question + std::string(k.answer ? " OK" : " Cancel"));
        log.clear();
        view.questions.clear();
        // Recorded anew for each case, since an erase takes the row away and the fake trash may
        // have dealt with the file.
        const std::string path = record("0000004220210301090503.wmv", 3);
        c.setMode(k.mode);
        c.state().playPath = c.state().selectedPath = path;
        view.okAnswer = k.answer;
        EXPECT_TRUE(c.handleKey(MainKey::Delete, false));
        EXPECT_EQ(view.questions, std::vector<std::string>{k.question});
        // The file may go to the trash only after OK; Cancel leaves both the file and the row.
        EXPECT_EQ(log.has("trash:" + path), k.erased);
        EXPECT_FALSE(log.has("trash:" + neighbour));
        EXPECT_GE(all().findPath(neighbour), 0);
        // findPath() gives a negative index for a path that is not listed.
        EXPECT_EQ(all().findPath(path) < 0, k.erased);
        if (k.erased && k.mode == MainMode::Review) {
            // Nothing shown, nothing selected: the picture is cleared.
            EXPECT_EQ(c.state().mode, MainMode::Ready);
            EXPECT_TRUE(c.state().playPath.empty());
        }
        EXPECT_EQ(log.has("pictureEmpty"), k.erased && k.mode == MainMode::Review);
        if (k.erased && k.mode == MainMode::AllList) {
            EXPECT_TRUE(c.state().selectedPath.empty());
        }
        if (k.erased) {
            EXPECT_EQ(reloaded().findPath(path), -1);
        }
        // The cancelled case leaves its row behind, and the next case lists the same path again,
        // so the row is removed here.
        store_.removeRecordingRows(path);
    }
    // The hook refers to a local variable of this test, while the store lives on until the fixture
    // is destroyed, so it is taken off before the test ends.
    store_.afterRemove = nullptr;
    // Nothing selected: nothing is asked.
    c.setMode(MainMode::AllList);
    c.state().selectedPath.clear();
    view.questions.clear();
    c.handleKey(MainKey::Delete, false);
    EXPECT_TRUE(view.questions.empty());
}

// A row whose file is gone (the file trashed, the crash before the list was
// written): the Delete key says so, and OK removes the row; nothing else.
TEST_F(EditTest, DeleteKeyOnARowWhoseFileIsGoneSaysSoAndRemovesTheRow) {
    const std::string neighbour = record("0000005520210301090503.wmv", 3);
    for (const MainMode mode : {MainMode::Review, MainMode::AllList}) {
        for (const bool answer : {false, true}) {
            SCOPED_TRACE(std::string(mode == MainMode::Review ? "Review" : "AllList") +
                         (answer ? " OK" : " Cancel"));
            const std::string path = record("0000004220210301090503.wmv", 3);
            // Only the file goes; its row stays and is now stale.
            fs::remove(path);
            c.setMode(mode);
            c.state().playPath = c.state().selectedPath = path;
            view.questions.clear();
            view.okAnswer = answer;
            log.clear();
            EXPECT_TRUE(c.handleKey(MainKey::Delete, false));
            EXPECT_EQ(view.questions,
                      std::vector<std::string>{std::string(kMissingFileQuestion) + path});
            EXPECT_EQ(all().findPath(path) < 0, answer);
            // The list on disk must agree with the one in memory: the row is gone after OK and
            // still there after Cancel.
            EXPECT_EQ(reloaded().findPath(path) < 0, answer);
            EXPECT_GE(all().findPath(neighbour), 0);
            // With no file there is nothing to trash, so the removal touches the lists alone.
            EXPECT_FALSE(log.has("trash:" + path));
            if (answer && mode == MainMode::Review) {
                EXPECT_EQ(c.state().mode, MainMode::Ready);
                EXPECT_TRUE(c.state().playPath.empty());
            }
            if (answer && mode == MainMode::AllList) {
                EXPECT_TRUE(c.state().selectedPath.empty());
            }
            store_.removeRecordingRows(path);
        }
    }
}

TEST_F(EditTest, DeleteFromAListOfAMissingFileRemovesOnlyTheStaleRows) {
    const std::string path = record("0000004220210301090503.wmv", 3);
    fs::remove(path);
    review(path, 0, 800, 3);
    // The delete command of the ID list on a file that is gone: the row disappears, no message
    // comes, and the mode stays Review, whereas the Delete key leads to Ready.
    c.runCommand(mc::kIdListDelete);
    EXPECT_EQ(all().rowCount(), 0);
    EXPECT_EQ(trashCalls(), 0);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(c.state().mode, MainMode::Review);
}

TEST_F(EditTest, MemoRulesPerModeReachListsAndTag) {
    const std::string reference = record("9900000020210301090503.wmv", 3, "ref");
    const std::string ordinary = record("0000004220210301090503.wmv", 3, "old");
    struct Case {
        const char* what;
        MainMode mode;
        std::string path;
        std::string text;
        std::string refusal;  // "" when taken
    };
    // Both sides of each limit are tried: 80 bytes pass and 81 do not for a reference, 299 pass
    // and 300 do not in the all list. The cases share two recordings, so a refused memo has to
    // leave the text of the last one taken.
    const Case cases[] = {
        {"reference, 81 bytes", MainMode::Review, reference, std::string(81, 'a'),
         kReferenceMemoTooLongText},
        {"reference, 80 bytes", MainMode::Review, reference, std::string(80, 'b'), ""},
        {"all list, 299 bytes", MainMode::AllList, ordinary, std::string(299, 'c'), ""},
        {"all list, 300 bytes", MainMode::AllList, ordinary, std::string(300, 'd'), "long"},
        {"separator", MainMode::AllList, ordinary, "a<tvx>b", "<tvx>"},
        {"line break", MainMode::AllList, ordinary, "a\nb", "one line"},
        {"japanese", MainMode::AllList, ordinary, "眼振あり", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        view.messages.clear();
        // Read anew for each case, because an accepted memo becomes the text that a later refusal
        // must preserve.
        const std::string before = store_.allListEntry(k.path)->memo;
        c.setMode(k.mode);
        c.state().playPath = c.state().selectedPath = k.path;
        view.textAnswer = k.text;
        c.handleKey(MainKey::F2, false);
        ASSERT_FALSE(view.textDialogs.empty());
        EXPECT_EQ(view.textDialogs.back().first, "memo of " + fileNameOf(k.path));
        // The entry is looked up again after the command, as the row may have been replaced.
        const std::string now = store_.allListEntry(k.path)->memo;
        if (k.refusal.empty()) {
            EXPECT_TRUE(view.messages.empty());
            EXPECT_EQ(now, k.text);
            // The text must reach the tag inside the recording as well as the list.
            EXPECT_EQ(memoTags.memos[k.path], k.text);
            // Written on the file job's worker, never on the window's thread.
            EXPECT_EQ(view.fileJobs.back(), kMemoJobText + fileNameOf(k.path));
            EXPECT_NE(memoTags.writtenOn, std::this_thread::get_id());
            // The memo is looked up by path in the catalogue file, since the position of the row
            // is not what is tested.
            EXPECT_EQ(reloaded().at(reloaded().findPath(k.path)).memo, k.text);
        } else {
            ASSERT_EQ(view.messages.size(), 1u);
            EXPECT_NE(view.messages[0].find(k.refusal), std::string::npos) << view.messages[0];
            EXPECT_EQ(now, before);
        }
    }
    // The reference list shows the memo of 80 bytes, so an accepted text reaches this list too,
    // and the refused 81 did not.
    EXPECT_EQ(store_.referenceMemo(reference), std::string(80, 'b'));
    // An ordinary recording in Review has no memo command.
    view.textDialogs.clear();
    c.setMode(MainMode::Review);
    c.state().playPath = ordinary;
    c.runCommand(int(ControlId::Memo));
    EXPECT_TRUE(view.textDialogs.empty());
}

// Without a tag module the catalogue is the memo's one place, so the lists
// take it; a write into the file that failed leaves the lists agreeing with
// the file, and the examiner is told what happened.
TEST_F(EditTest, AFailingTagWriteSaysWhyAndTheListsAgreeWithTheFile) {
    const std::string path = record("0000004220210301090503.wmv", 3);
    struct Case {
        const char* what;
        MemoTagFault fault;
        std::string message;
        std::string listed;
    } cases[] = {
        {"no tag module", MemoTagFault::ModuleMissing, "mp3infpをロードできませんでした", "new"},
        {"disk full", MemoTagFault::SaveFailed,
         "The memo could not be written into the recording: the disk is full.\n"
         "(Fail code=00000003)" +
             std::string(kMemoUnchangedTail),
         "old"},
        {"file gone", MemoTagFault::FileGone,
         memoTagMessage({MemoTagFault::FileGone, 8, 0, {}}) + kMemoUnchangedTail, "old"},
        {"file replaced", MemoTagFault::FileChanged,
         memoTagMessage({MemoTagFault::FileChanged, 9, 0, {}}) + kMemoUnchangedTail, "old"},
    };
    c.setMode(MainMode::AllList);
    c.state().selectedPath = path;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each round first stores "old" with a working tag, because the case without a module
        // leaves "new" in the list.
        memoTags.fault = MemoTagFault::None;
        view.textAnswer = "old";
        c.runCommand(mc::kAllListMemo);
        memoTags.fault = k.fault;
        // The code appears in the message as the eight digits 00000003, and ENOSPC is what becomes
        // the words about the full disk.
        memoTags.saveCode = 3;
        memoTags.error = ENOSPC;
        view.messages.clear();
        view.textAnswer = "new";
        c.runCommand(mc::kAllListMemo);
        EXPECT_EQ(view.messages, std::vector<std::string>{k.message});
        // Row 0 is the only recording in this test, and it is read from disk, so the saved list
        // has to agree with the file as well.
        EXPECT_EQ(reloaded().at(0).memo, k.listed);
    }
}

TEST_F(EditTest, AFileOperationWhileTheLastStillRunsIsRefusedAndSaid) {
    const std::string path = record("0000004220210301090503.wmv", 3);
    // A job left running (a cancel or a close that timed out on a stuck disk).
    std::atomic<bool> release{false};
    // Holds the one file job until release is set. The flag is atomic because the worker reads it
    // while this thread writes it, and it is captured by reference, so the job must end before the
    // test does.
    ASSERT_TRUE(fileJob.start("stuck", false, [&](FileJob::Run&) {
        while (!release) std::this_thread::yield();
        return std::string();
    }));
    c.setMode(MainMode::AllList);
    c.state().selectedPath = path;
    view.textAnswer = "new memo";
    // The memo write has to be refused and not queued: it would otherwise run once the stuck job
    // ends.
    c.runCommand(mc::kAllListMemo);
    view.saveAnswer = (folder_.path() / "copy.wmv").string();
    c.runCommand(mc::kAllListSaveAs);
    release = true;
    // After this wait, anything the refused commands might have left to run would show in the
    // checks below.
    ASSERT_TRUE(fileJob.waitFinished(30'000));

    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_EQ(view.messages[0], std::string(kFileJobBusyText) + kMemoUnchangedTail);
    EXPECT_NE(view.messages[1].find(kFileJobBusyText), std::string::npos);
    EXPECT_TRUE(memoTags.memos.empty());
    EXPECT_FALSE(fs::exists(view.saveAnswer));
    // Neither command got as far as a job of its own.
    EXPECT_TRUE(view.fileJobs.empty());
    // The lists keep the memo the file has, as after any failed tag write.
    EXPECT_EQ(reloaded().at(0).memo, "");
}

TEST_F(EditTest, SaveAsCopiesOrSaysWhyNot) {
    const std::string path = record("0000004220210301090503.wmv", 3);
    c.setMode(MainMode::AllList);
    c.state().selectedPath = path;
    view.saveAnswer = (folder_.path() / "copy.wmv").string();
    c.runCommand(int(ControlId::Save));
    EXPECT_EQ(view.saveDialogs.back(), std::make_pair(fileNameOf(path), true));
    // Equal sizes stand for a complete copy of the file.
    EXPECT_EQ(fs::file_size(view.saveAnswer), fs::file_size(path));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.fileJobs, std::vector<std::string>{kCopyJobText + view.saveAnswer});

    // The folder does not exist and is not created, so the copy fails and the message has to name
    // the target.
    view.saveAnswer = (folder_.path() / "no-such-folder" / "copy.wmv").string();
    c.runCommand(mc::kAllListSaveAs);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find(view.saveAnswer), std::string::npos);

    c.state().selectedPath.clear();
    c.runCommand(int(ControlId::Save));
    // Looked up with back(), because the message of the failed copy is still in the list.
    EXPECT_EQ(view.messages.back(), kNothingSelectedText);
    EXPECT_EQ(all().rowCount(), 1);  // the catalogue does not change
}

TEST_F(EditTest, CameraAddressTakesEmptyOrTwentyBytesAndMore) {
    config.setText(kKeyIpCamera, "http://10.0.0.1:8080/?action=stream");
    struct Case {
        std::string text;
        bool taken;
    };
    // The limit lies between 19 bytes, refused, and 20 bytes, taken; the empty text is taken as
    // well. Only the length decides, as the row of plain digits shows.
    const Case cases[] = {
        {"192.168.0.5", false},
        {"1234567890123456789", false},
        {"", true},
        {"12345678901234567890", true},
        {"http://192.168.0.5:8080/?action=stream", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        view.messages.clear();
        // An accepted text stays in the settings for the cases after it, so the expected old value
        // is read in each round.
        const std::string before = config.text(kKeyIpCamera);
        view.textAnswer = k.text;
        c.runCommand(mc::kIpCameraAddress);
        // The dialog opens with the address now in the settings, not with an empty field.
        EXPECT_EQ(view.textDialogs.back().second, before);
        EXPECT_EQ(config.text(kKeyIpCamera), k.taken ? k.text : before);
        EXPECT_EQ(view.messages.empty(), k.taken);
        if (!k.taken) {
            EXPECT_EQ(view.messages[0], "\tInvalid string !");
        }
    }
}

TEST_F(EditTest, HelpOpensTheProgramFoldersPageThenTheInstalledOneOrSaysWhy) {
    const fs::path installed = folder_.path() / "install";
    view.installedFolder = installed.string();
    const std::string installedPage = (installed / kHelpPage).string();
    const std::string ownPage = (folder_.path() / kHelpPage).string();
    struct Case {
        const char* what;
        const fs::path* pageFolder;  // where a page is added before the case; null: none
        bool opens;                  // a program on the machine shows web pages
        std::string opened;          // the page handed to that program, "" for none
        std::string message;
    };
    // The order matters: a page added by one case stays for the next ones. The third case still
    // finds the installed page, and in the fourth both exist, so the program folder's page has to
    // win.
    const Case cases[] = {
        {"no page anywhere", nullptr, true, "", kNoHelpFileText},
        {"the installed page", &installed, true, installedPage, ""},
        {"no program to show it", nullptr, false, installedPage, kNoHelpViewerText + installedPage},
        {"the program folder's page first", &folder_.path(), true, ownPage, ""},
        {"no program to show it either", nullptr, false, ownPage, kNoHelpViewerText + ownPage},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.pageFolder) {
            // The help page lies in a folder of its own, which has to be there before a stream can
            // write the file.
            fs::create_directories(*k.pageFolder / "Tarvix2_Help");
            std::ofstream(*k.pageFolder / kHelpPage) << "<html></html>";
        }
        view.openedDocuments.clear();
        view.messages.clear();
        view.documentsOpen = k.opens;
        c.runCommand(mc::kHelp);
        // The page is handed over even when no program will show it; the message then names the
        // same page. With no page at all, nothing is handed over.
        EXPECT_EQ(view.openedDocuments,
                  k.opened.empty() ? std::vector<std::string>{} : std::vector{k.opened});
        EXPECT_EQ(view.messages,
                  k.message.empty() ? std::vector<std::string>{} : std::vector{k.message});
    }
}

TEST_F(EditTest, SetIdMakesTheCurrentIdAndRemembersIt) {
    config.setText(kKeyIdHistory, "00000011");
    struct Case {
        MainMode mode;
        std::optional<int> answer;
        int currentId;
        MainMode after;
    };
    // The cases build on each other: the cancel leaves the ID at 0, and 4242 is still current when
    // 77 is entered. A successful entry from the all list leads to Review.
    const Case cases[] = {
        {MainMode::AllList, std::nullopt, 0, MainMode::AllList},  // cancelled: nothing
        {MainMode::AllList, 4242, 4242, MainMode::Review},
        {MainMode::Review, 77, 77, MainMode::Review},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.currentId);
        log.clear();
        c.setMode(k.mode);
        view.keypadAnswer = k.answer;
        c.runCommand(int(ControlId::SetId));
        // Empty at every opening, also with a current ID (4242 before the last case).
        EXPECT_TRUE(log.has("setIdKeypad:0"));
        EXPECT_EQ(c.state().currentId, k.currentId);
        EXPECT_EQ(c.state().mode, k.after);
        if (k.answer) {
            // The ID's own list has to follow the current ID, not just the number on display.
            EXPECT_EQ(store_.catalogue().idList().id(), k.currentId);
            EXPECT_TRUE(log.has("number:1041:" + std::to_string(k.currentId)));
            // The newest ID stands at the front with eight digits, so 4242 gives 00004242, before
            // the 00000011 set at the start.
            EXPECT_EQ(config.text(kKeyIdHistory).substr(0, 8), eightDigitId(k.currentId));
        }
    }
}

// The head track beside a recording follows a trim (cut to the range, the
// source's track to the trash with it) and a save as (copied; a recording
// saved over loses its old track when the new one has none).
TEST_F(EditTest, TheHeadTrackFollowsATrimAndASaveAs) {
    const std::string source = record("0000004220210301090503.wmv", 60);
    std::string track = std::string(kHeadTrackHeader) + "\n";
    // One line for each frame, with x set to the frame number divided by 1000. The value thus
    // tells which source frame a line came from, even after the lines are renumbered.
    for (long n = 0; n < 60; ++n)
        track += headTrackLine({n, double(n) / 30, "board", "supine", 1, float(n) / 1000, 0, 0});
    std::ofstream(headTrackPath(source)) << track;

    c.setMode(MainMode::AllList);
    c.state().selectedPath = source;
    view.saveAnswer = (folder_.path() / "copy.wmv").string();
    c.runCommand(int(ControlId::Save));
    ASSERT_TRUE(view.messages.empty()) << view.messages[0];
    const auto copied = readHeadTrack(view.saveAnswer);
    // The result is empty if no track can be read, so this has to hold before it is dereferenced.
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->size(), 60u);

    const int width = c.layout().bar.width;
    review(source, width / 4, width / 2, 60);  // frames 15..29
    view.keepSource = false;
    c.runCommand(int(ControlId::Trim));
    const std::string trimmed = (gazou_ / "0000004220210301090504.wmv").string();
    const auto cut = readHeadTrack(trimmed);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->size(), 15u);
    // The first line kept is that of source frame 15, as 15 / 1000 = 0.015, while its frame number
    // begins again at 0 to match the trimmed file.
    EXPECT_FLOAT_EQ(cut->front().x, 0.015f);
    EXPECT_EQ(cut->front().frame, 0);
    EXPECT_EQ(log.count("trash:" + source), 1);
    // The recording and its track are separate files, and each goes to the trash exactly once.
    EXPECT_EQ(log.count("trash:" + headTrackPath(source)), 1);

    // The trimmed recording has a track; saved over the copy, it replaces
    // the copy's. A recording without one saved over it takes it away.
    c.setMode(MainMode::AllList);
    c.state().selectedPath = trimmed;
    c.runCommand(int(ControlId::Save));
    // The name saved to is still the one with the track of 60 lines. A result of 15 means that the
    // old track was replaced, not kept or added to.
    EXPECT_EQ(readHeadTrack(view.saveAnswer)->size(), 15u);
    // No track is written beside this recording, so saving it over the copy must remove the 15
    // lines there, which would describe another film.
    const std::string bare = record("0000004320210301090503.wmv", 10);
    c.state().selectedPath = bare;
    c.runCommand(int(ControlId::Save));
    ASSERT_TRUE(view.messages.empty()) << view.messages[0];
    EXPECT_EQ(fs::file_size(view.saveAnswer), fs::file_size(bare));
    EXPECT_FALSE(fs::exists(headTrackPath(view.saveAnswer)));
}
