/*
 * Drives the storage commands through a real MainController whose window, catalogue and rebuild
 * dialog are fakes, while the backup worker copies real files inside a temporary folder. A test
 * scripts the answers first (prefix, chosen folder, OK or cancel), runs one command, then reads
 * the event log, the settings and the disk. Messages may wait in the view's posted queue, so tests
 * that expect a report, or none after a copy, run that queue before looking. Loops that reuse the
 * fixture clear what earlier rounds left wherever a check depends on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/app_texts.h"
#include "backup/backup_texts.h"
#include "config/config_store.h"
#include "main_controller_fakes.h"
#include "test_folder.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

namespace {

// The backup, folder and rebuild commands of the controller, with the real
// copy into a private folder.
class BackupCommandTest : public ::testing::Test, protected ControllerFakes {
  protected:
    TestFolder folder_{"tarvix_bkcmd_", true};
    // Bound to the path inside folder_, so folder_ has to be declared first.
    const fs::path& dir_ = folder_.path();
    fs::path backupFolder() const { return dir_ / "backup"; }

    // Writes a small file below gazou and returns its path. The folder must exist already, because
    // an ofstream creates files but no folders.
    std::string recording(const std::string& name) {
        const fs::path path = dir_ / "gazou" / name;
        std::ofstream(path) << "video of " << name;
        return path.string();
    }
    // Makes the folder on disk as well as in the settings; with the setting alone the copy fails,
    // as AFailedCopyIsReportedAfterTheRun shows.
    void withBackupFolder() {
        fs::create_directories(backupFolder());
        config.setText(kKeyBackupFolder, backupFolder().string());
    }
};

TEST_F(BackupCommandTest, CopiesTheRecordingsOfThePrefixAndARepeatCopiesNone) {
    MainController c(view, config, allPorts(), shared());
    withBackupFolder();
    catalogue.rows = {recording("0000000120191231235959.wmv"),
                      recording("0000000120200101000000.wmv"),
                      recording("0000000220201205101010.wmv")};
    // The prefix is compared with the date that follows the eight id digits. 20191231 drops out,
    // while 20200101 and 20201205 match, which gives the two processed files below.
    view.datePrefix = 2020;

    c.features().storage.backupCommand();
    EXPECT_TRUE(log.has("backupProgress:2020"));
    EXPECT_EQ(view.lastBackup.processed, 2);
    EXPECT_EQ(view.lastBackup.copied, 2);
    EXPECT_TRUE(fs::exists(backupFolder() / "0000000120200101000000.wmv"));
    EXPECT_TRUE(fs::exists(backupFolder() / "0000000220201205101010.wmv"));
    EXPECT_FALSE(fs::exists(backupFolder() / "0000000120191231235959.wmv"));

    // Files already in the backup still count as processed but not as copied, so the second run
    // reports 2 and 0.
    c.features().storage.backupCommand();
    EXPECT_EQ(view.lastBackup.processed, 2);
    EXPECT_EQ(view.lastBackup.copied, 0);
    // A report could still be waiting in the queue, so it is run before the check that there is
    // none.
    view.runPosted();
    EXPECT_TRUE(view.messages.empty());
}

// A folder on the recordings' own disk (here both lie in the test's folder)
// protects nothing against that disk failing: the examiner is asked first.
TEST_F(BackupCommandTest, ABackupOntoTheRecordingsOwnDiskIsAskedFirst) {
    withBackupFolder();
    config.setText(kKeySaveFolder, (dir_ / "gazou").string());
    catalogue.rows = {recording("0000000120200101000000.wmv")};
    view.datePrefix = 2020;
    // The refusal has to come first. The log is not cleared between the rounds and the accepted
    // round leaves a copy behind, so in the other order the checks for "no progress dialog" and
    // "no file" would fail.
    for (const bool ok : {false, true}) {
        MainController c(view, config, allPorts(), shared());
        view.questions.clear();
        view.okAnswer = ok;
        c.features().storage.backupCommand();
        EXPECT_EQ(view.questions,
                  std::vector<std::string>{backupOnSameDiskText(backupFolder().string())});
        EXPECT_EQ(log.has("backupProgress:2020"), ok);
        EXPECT_EQ(fs::exists(backupFolder() / "0000000120200101000000.wmv"), ok);
    }
}

TEST_F(BackupCommandTest, StopsBeforeCopyingWhenThereIsNothingToDo) {
    struct Case {
        const char* what;
        std::string backupFolder;
        std::optional<int> prefix;
        bool rows;
        const char* message;  // nullptr: none
        bool keypadShown;
    };
    // The folder is checked before the keypad opens, so the first two cases never show it. "/a/b"
    // is turned down like an empty setting, whereas "/tmp/x" gets as far as the keypad. Prefixes
    // 20 and 0 are both refused with the year message, and a cancelled keypad or an empty list
    // ends without any message.
    const Case cases[] = {
        {"no backup folder", "", 2020, true, kNoBackupFolderText, false},
        {"four characters", "/a/b", 2020, true, kNoBackupFolderText, false},
        {"keypad cancelled", "/tmp/x", std::nullopt, true, nullptr, true},
        {"two digits", "/tmp/x", 20, true, kYearIsTheLimitText, true},
        {"zero", "/tmp/x", 0, true, kYearIsTheLimitText, true},
        {"empty list", "/tmp/x", 2020, false, nullptr, true},
    };
    for (const Case& k : cases) {
        log.clear();
        view.messages.clear();
        MainController c(view, config, allPorts(), shared());
        config.setText(kKeyBackupFolder, k.backupFolder);
        view.datePrefix = k.prefix;
        catalogue.rows.clear();
        // The file need not exist, since each case ends before a copy begins.
        if (k.rows) catalogue.rows = {"/r/gazou/0000000120200101000000.wmv"};
        c.features().storage.backupCommand();
        EXPECT_EQ(log.has("dateKeypad"), k.keypadShown) << k.what;
        EXPECT_FALSE(log.has("backupProgress:2020")) << k.what;
        if (k.message) {
            EXPECT_EQ(view.messages, std::vector<std::string>{k.message}) << k.what;
        } else {
            EXPECT_TRUE(view.messages.empty()) << k.what;
        }
    }
}

TEST_F(BackupCommandTest, AFailedCopyIsReportedAfterTheRun) {
    MainController c(view, config, allPorts(), shared());
    config.setText(kKeyBackupFolder, (dir_ / "unplugged").string());  // never made
    catalogue.rows = {recording("0000000120200101000000.wmv")};
    // A prefix can be a whole day: 20200101 selects just the recordings of that date.
    view.datePrefix = 20200101;
    c.features().storage.backupCommand();
    EXPECT_EQ(view.lastBackup.copied, 0);
    ASSERT_EQ(view.lastBackup.failures.size(), 1u);
    // The report may be in the posted queue, so that is run before the messages are counted.
    view.runPosted();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find("could NOT be copied"), std::string::npos);
}

TEST_F(BackupCommandTest, TheBackupFolderComesFromTheBrowser) {
    MainController c(view, config, allPorts(), shared());
    config.setText(kKeyBackupFolder, "/media/old");
    view.chosenFolder = std::nullopt;
    c.features().storage.chooseBackupFolderCommand();
    EXPECT_EQ(config.text(kKeyBackupFolder), "/media/old");
    // The browser's title carries the folder set at the moment, even when the examiner then
    // cancels.
    EXPECT_EQ(view.folderTitles.back(), "Folder for Backup : /media/old");

    view.chosenFolder = "/media/usb";
    c.features().storage.chooseBackupFolderCommand();
    EXPECT_EQ(config.text(kKeyBackupFolder), "/media/usb");

    // A path the setting would cut is refused whole, never stored cut.
    view.chosenFolder = "/media/" + std::string(250, 'x');
    // The path has 257 characters, 7 from "/media/" and 250 from the filler. It draws one message,
    // and the last good folder stays in the settings.
    c.features().storage.chooseBackupFolderCommand();
    EXPECT_EQ(config.text(kKeyBackupFolder), "/media/usb");
    EXPECT_EQ(view.messages.size(), 1u);
}

TEST_F(BackupCommandTest, ANewSavingFolderIsRebuiltOrKeptAsBefore) {
    struct Case {
        const char* what;
        bool recordings;
        bool rebuildOk;
        const char* savingFolderAfter;
        bool loaded;
        bool emptied;
    };
    // Loading and emptying exclude each other. Without recordings the new folder is kept with an
    // empty catalogue; after a rebuild the catalogue is loaded from it; after a cancelled rebuild
    // the old folder comes back and the rows are left alone.
    const Case cases[] = {
        {"no recordings there", false, true, "/new", false, true},
        {"rebuilt", true, true, "/new", true, false},
        {"rebuild cancelled", true, false, "/old", false, false},
    };
    for (const Case& k : cases) {
        log.clear();
        MainController c(view, config, allPorts(), shared());
        // Both values differ from a fresh state so that the end of the loop can show the id being
        // kept and the play path being dropped.
        c.state().currentId = 42;
        c.state().playPath = "/old/x.wmv";
        config.setText(kKeySaveFolder, "/old");
        view.chosenFolder = "/new";
        rebuild.recordingsOnDisk = k.recordings;
        rebuild.closesWithOk = k.rebuildOk;

        c.features().storage.chooseSavingFolderCommand();

        EXPECT_EQ(view.folderTitles.back(), "Folder for Saving : /old") << k.what;
        EXPECT_EQ(config.text(kKeySaveFolder), k.savingFolderAfter) << k.what;
        EXPECT_EQ(log.has("rebuild"), k.recordings) << k.what;
        // The message is set only when the dialog opens, so without recordings there is nothing to
        // compare.
        if (k.recordings) {
            EXPECT_EQ(rebuild.message, kRebuildNewFolderText) << k.what;
        }
        EXPECT_EQ(log.has("catalogue.load"), k.loaded) << k.what;
        EXPECT_EQ(log.has("catalogue.removeAll"), k.emptied) << k.what;
        // These steps follow in all three cases, a cancelled rebuild included: the id list is
        // filled again for 42, its number box is redrawn, the preview stops and no recording is
        // left chosen for playback.
        EXPECT_TRUE(log.has("catalogue.fillIdList:42")) << k.what;
        EXPECT_TRUE(log.has("number:1041:42")) << k.what;
        EXPECT_TRUE(log.has("preview.stop")) << k.what;
        EXPECT_TRUE(c.state().playPath.empty()) << k.what;
    }
}

TEST_F(BackupCommandTest, ACancelledBrowserChangesNothing) {
    MainController c(view, config, allPorts(), shared());
    config.setText(kKeySaveFolder, "/old");
    view.chosenFolder = std::nullopt;
    c.features().storage.chooseSavingFolderCommand();
    EXPECT_EQ(config.text(kKeySaveFolder), "/old");
    EXPECT_FALSE(log.has("rebuild"));
    EXPECT_FALSE(log.has("catalogue.removeAll"));
}

TEST_F(BackupCommandTest, TheRebuildCommandReloadsOnlyAfterOk) {
    for (const bool ok : {true, false}) {
        log.clear();
        MainController c(view, config, allPorts(), shared());
        rebuild.closesWithOk = ok;
        c.features().storage.rebuildCatalogueCommand();
        EXPECT_EQ(rebuild.message, kRebuildCommandText);
        EXPECT_EQ(log.has("catalogue.load"), ok);
        // The rebuild's write must not meet a change still being written.
        ASSERT_TRUE(log.has("catalogue.finishWrites"));
        // indexOf gives -1 for an event that never happened, and -1 would pass this comparison.
        // The assertion above rules that out.
        EXPECT_LT(log.indexOf("catalogue.finishWrites"), log.indexOf("rebuild"));
    }
}

TEST_F(BackupCommandTest, ShutdownStopsARunningBackup) {
    MainController c(view, config, allPorts(), shared());
    withBackupFolder();
    std::vector<std::string> paths;
    // Makes twenty different names from two digits: 13 gives id 00000003 and second 01, 3 gives
    // the same id and second 00. At 4 MiB each the files come to 80 MiB, which gives the copy a
    // chance to be still running when the shutdown comes.
    for (int i = 0; i < 20; ++i) {
        const fs::path path = dir_ / "gazou" /
                              ("0000000" + std::to_string(i % 10) + "2020010100000" +
                               std::to_string(i / 10) + ".wmv");
        std::ofstream(path) << std::string(4 << 20, 'v');
        paths.push_back(path.string());
    }
    // The worker is started directly. Through the command, the fake progress dialog would wait for
    // the copy to end and leave nothing for the shutdown to stop.
    ASSERT_TRUE(backup.start(paths, backupFolder().string()));
    c.onDestroy();
    EXPECT_FALSE(backup.active());
    // Whatever was copied is whole; no partial copy is left.
    for (const auto& entry : fs::directory_iterator(backupFolder())) {
        // How many copies finish before the stop depends on timing, so the test checks the files
        // it finds and expects no particular number.
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        EXPECT_EQ(fs::file_size(entry.path()), std::size_t{4} << 20);
    }
}

}  // namespace
