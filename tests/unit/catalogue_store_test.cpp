// The controller on the real catalogue file: a stopped recording's row is on
// disk before the stop returns, so a crash right after it loses nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/catalogue_store.h"
#include "config/config_store.h"
#include "config/program_folder.h"
#include "main_controller_fakes.h"
#include "numbered_video.h"
#include "test_folder.h"
#include "video/video_file.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

namespace {

// The catalogue without list views; the newest-row selection is counted.
class StoreWithoutViews : public CatalogueStore {
  public:
    StoreWithoutViews(const ProgramFolder& folder, LengthProbe& probe)
        : CatalogueStore(folder, probe) {}
    int lastRowSelections = 0;
    void selectLastIdRow() override { ++lastRowSelections; }
};

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CatalogueStoreTest : public ::testing::Test, protected ControllerFakes {
  protected:
    TestFolder folder_{"tarvix_store_", true};
    const fs::path& dir_ = folder_.path();

    void SetUp() override {
        recorder.path = (dir_ / "gazou" / "0000004220210301090503.wmv").string();
    }

    VideoFileLengthProbe lengthProbe;
};

TEST_F(CatalogueStoreTest, AStoppedRecordingsRowIsOnDiskBeforeTheStopReturns) {
    // Three seconds of a real recording, as the writer leaves it.
    ASSERT_TRUE(numbered_video::write(recorder.path, 45, 15.0, cv::Size(160, 120)));
    const fs::path listFile = dir_ / "Tarvix2list.txt";
    {
        std::ofstream(listFile, std::ios::binary)
            << "00000007<tvx>2020-01-01 10:00<tvx> "
               "05s<tvx>old<tvx>/old/0000000720200101100000.wmv\r\n";
    }
    StoreWithoutViews store(programFolder, lengthProbe);
    MainPorts ports = workerPorts();
    ports.catalogue = &store;
    MainController c(view, config, ports, shared());
    view.keypad = {true, 42};
    c.onInitDialog();  // loads the catalogue, then the keypad accepts 42
    ASSERT_EQ(store.rowCount(), 1);
    preview.w.end();
    for (int i = 0; i < kStartCountdownTicks; ++i) c.tick();
    ASSERT_EQ(c.state().mode, MainMode::Recording);

    c.features().recording.stopRecording();
    EXPECT_EQ(store.lastRowSelections, 1);
    // No save, no shutdown: this is what a crash right now leaves behind.
    const std::string newRow = "00000042<tvx>2021-03-01 09:05<tvx>0<tvx><tvx>" + recorder.path;
    EXPECT_EQ(fileText(listFile),
              "00000007<tvx>2020-01-01 10:00<tvx> 05s<tvx>old<tvx>/old/0000000720200101100000.wmv"
              "\r\n" +
                  newRow + "\r\n");
    const ProgramFolder sameFolder(dir_.string());
    StoreWithoutViews nextStart(sameFolder, lengthProbe);
    EXPECT_EQ(nextStart.load(), 2);
    EXPECT_EQ(nextStart.rowPath(CatalogueListKind::All, 0), recorder.path);
    nextStart.fillIdList(42);
    EXPECT_EQ(nextStart.rowPath(CatalogueListKind::Id, 0), recorder.path);

    // The whole list measures the new row, and that reaches the file too.
    c.wholeList();
    EXPECT_EQ(store.catalogue().allList().at(0).length, " 03s");
    store.finishWrites();
    EXPECT_NE(fileText(listFile).find("00000042<tvx>2021-03-01 09:05<tvx> 03s<tvx><tvx>"),
              std::string::npos);
}

}  // namespace
