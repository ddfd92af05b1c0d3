// The popup menus: what each one holds for the settings and the mode, and
// what the controller does with a right click and a chosen item.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/core/main_controller.h"
#include "app/core/menu_model.h"
#include "main_controller_fakes.h"
#include "test_folder.h"

using namespace tarvix;
using namespace tarvix::testing;
namespace mc = tarvix::menu_command;

namespace {

// Flattens only the top level: a submenu gives its own label and none of its entries, and a
// separator gives "-", so one comparison covers both the texts and the grouping.
std::vector<std::string> labels(const PopupMenu& menu) {
    std::vector<std::string> out;
    for (const MenuItem& entry : menu) out.push_back(entry.isSeparator() ? "-" : entry.label);
    return out;
}

// Walks depth first, an entry before its submenu, so the result is in menu order. The tests
// compare whole vectors, which makes that order part of what they check.
std::vector<int> checkedCommands(const PopupMenu& menu) {
    std::vector<int> out;
    for (const MenuItem& entry : menu) {
        if (entry.checked) out.push_back(entry.command);
        for (int inner : checkedCommands(entry.submenu)) out.push_back(inner);
    }
    return out;
}

// The expectation only records a failure and lets the test go on, while at() throws on a menu that
// is too short. The result points into the menu, so callers keep the menu in a named variable.
const MenuItem& submenuAt(const PopupMenu& menu, std::size_t position) {
    EXPECT_TRUE(menu.at(position).isSubmenu);
    return menu.at(position);
}

TEST(MenuModel, HeadInputAndDirectionMarksFollowTheSensorSettings) {
    struct Case {
        const char* mode;
        const char* direction;
        std::vector<int> checked;  // head input first, then directions
        std::size_t directions;    // items left in the direction submenu
    };
    const Case cases[] = {
        {"0", "3", {mc::kHeadInputManual}, 0},   // manual: the submenu is emptied
        {"10", "3", {mc::kHeadInputManual}, 0},  // a 0 anywhere wins
        {"1", "3", {mc::kHeadInputBoard, mc::kDirectionFirst + 2}, 8},
        {"2", "8", {mc::kHeadInputPhone, mc::kDirectionLast}, 8},
        {"2", "9", {mc::kHeadInputPhone}, 8},  // 9 names no direction
    };
    for (const Case& c : cases) {
        // The direction text counts from 1: "3" checks kDirectionFirst + 2 and "8" checks
        // kDirectionLast.
        MenuChoices choices{c.mode, c.direction, 0, "", 1};
        const PopupMenu menu = menuButtonMenu(MainMode::Ready, choices);
        const std::vector<int> checked = checkedCommands(menu);
        // Camera 1 is checked too (key 7 is 0 and one camera was found).
        std::vector<int> expected = c.checked;
        // Appended last because the camera submenu, at position 5, comes after the direction
        // submenu at position 3, and checkedCommands() reports in menu order.
        expected.push_back(32817);
        EXPECT_EQ(checked, expected) << c.mode << "/" << c.direction;
        EXPECT_EQ(submenuAt(menu, 3).label, "Gyroの向き");
        // Manual head input empties the submenu but leaves its entry at position 3, so the
        // positions after it do not shift.
        EXPECT_EQ(submenuAt(menu, 3).submenu.size(), c.directions) << c.mode;
    }
}

TEST(MenuModel, CameraSubmenuKeepsTheCamerasFoundAndAUsableAddress) {
    const std::string address = "http://192.168.0.5:8080/?action=stream";
    struct Case {
        int count;
        std::string address;
        int cameraValue;
        std::vector<std::string> entries;
        std::vector<int> checked;
    };
    // The camera value counts from 0, so 0 checks "Camera 1", and 9 checks the address entry. A
    // value whose entry is not offered checks nothing: with no cameras found, 0 leaves the list of
    // checks empty.
    const Case cases[] = {
        {1, "", 0, {"Camera 1"}, {32817}},
        {0, "", 0, {}, {}},
        {0, address, 9, {"IP_Camera"}, {32849}},
        {2, address, 19, {"Camera 1", "Camera 2", "IP_Camera"}, {}},  // 19 checks nothing
        {0, "http://1234567890123", 0, {}, {}},                       // 20 bytes: not offered
    };
    for (const Case& c : cases) {
        const PopupMenu menu =
            menuButtonMenu(MainMode::Recording, {"0", "1", c.cameraValue, c.address, c.count});
        // Position 5 holds here although mode "0" has emptied the direction submenu before it.
        const MenuItem& cameras = submenuAt(menu, 5);
        EXPECT_EQ(cameras.label, "Camera選択");
        EXPECT_EQ(labels(cameras.submenu), c.entries) << c.count << " " << c.address;
        EXPECT_EQ(checkedCommands(cameras.submenu), c.checked) << c.count << " " << c.address;
    }
}

// The positions count separators too, so adding or removing any entry above one of them shifts the
// numbers expected here.
TEST(MenuModel, EachModeHasItsMenuWithAboutLast) {
    const MenuChoices choices{"1", "1", 0, "", 1};
    const PopupMenu review = menuButtonMenu(MainMode::Review, choices);
    EXPECT_EQ(review.at(0).command, mc::kCopyToReference);
    EXPECT_EQ(submenuAt(review, 5).label, "Gyroの向き");
    EXPECT_EQ(submenuAt(review, 7).label, "Camera選択");
    EXPECT_EQ(review.at(10).command, mc::kHelp);
    // The eye-movement item follows the usual Review items, before About.
    EXPECT_EQ(review.at(12).command, mc::kEyeMovement);
    // Fifteen entries put About at position 14, two after the eye-movement item at 12.
    EXPECT_EQ(review.size(), 15u);

    const PopupMenu all = menuButtonMenu(MainMode::AllList, choices);
    EXPECT_EQ(labels(all), (std::vector<std::string>{
                               "バックアップ", "バックアップフォルダ設定", "-", "保存フォルダ設定",
                               "保存映像のリスト作成", "-", "Helpの表示", "-", mc::kAboutLabel}));
    // The same choices check a head input, a direction and a camera in the other menus; this one
    // has no such entries, so nothing may be checked.
    EXPECT_TRUE(checkedCommands(all).empty());
    // AllList is left out because the label list above already ends with About.
    for (MainMode mode : {MainMode::Recording, MainMode::Ready, MainMode::Review}) {
        EXPECT_EQ(menuButtonMenu(mode, choices).back().command, mc::kAbout);
    }
    for (MainMode mode : {MainMode::Recording, MainMode::Ready, MainMode::AllList}) {
        EXPECT_FALSE(findMenuItem(menuButtonMenu(mode, choices), mc::kEyeMovement));
    }
}

// A list without a menu in some mode gives an empty result. The dereferenced calls rely on their
// pair of list and mode having one; while recording, only the whole list does.
TEST(MenuModel, ListMenusPerListAndMode) {
    EXPECT_EQ(labels(*listRowMenu(CatalogueListKind::All, MainMode::Recording)),
              (std::vector<std::string>{"メモの編集", "ID変更", "別名で保存", "削除(&D)"}));
    EXPECT_EQ(labels(*listRowMenu(CatalogueListKind::Id, MainMode::Ready)),
              (std::vector<std::string>{"ID変更", "削除(&D)", "別名で保存"}));
    EXPECT_EQ(listRowMenu(CatalogueListKind::Reference, MainMode::Review)->at(0).command,
              mc::kReferenceMemo);
    EXPECT_FALSE(listRowMenu(CatalogueListKind::Id, MainMode::Recording));
    EXPECT_FALSE(listRowMenu(CatalogueListKind::Reference, MainMode::Recording));
}

// The fakes are a base class, so they are built before the controller that receives them and
// destroyed after it. The folder is declared ahead of the controller for the same order.
class MenuControllerTest : public ::testing::Test, protected ControllerFakes {
  protected:
    TestFolder folder_{"tarvix_menu_", true};
    void SetUp() override {
        config.setText(kKeyCamera, "0");
        c.repaint();
    }
    MainController c{view, config, workerPorts(), shared()};
};

TEST_F(MenuControllerTest, RightClicksOpenTheirMenusOnlyWhereTheyBelong) {
    c.setMode(MainMode::Review);
    const Rect picture = c.layout().picture;
    c.features().pointer.rightButtonDown(picture.x + 10, picture.y + 10);
    // An assertion, not an expectation, because the next lines index the menu and its point and
    // must not run without them.
    ASSERT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(view.menus[0], pictureMenu());
    ASSERT_TRUE(view.menuPoints[0]);
    EXPECT_EQ(view.menuPoints[0]->x, picture.x + 10);

    c.features().pointer.rightButtonDown(picture.x - 5, picture.y + 10);  // beside the picture
    c.listRightClick(CatalogueListKind::All, -1);                         // below the last row
    c.setMode(MainMode::Recording);
    c.features().pointer.rightButtonDown(picture.x + 10, picture.y + 10);
    c.listRightClick(CatalogueListKind::Id, 0);
    // One count covers the four clicks above: beside the picture, below the last row, on the
    // picture while recording, and on an ID list row while recording.
    EXPECT_EQ(view.menus.size(), 1u);

    // The whole list keeps its row menu while recording, so the count rises from 1 to 2 in the
    // mode that just refused two clicks.
    c.listRightClick(CatalogueListKind::All, 0);
    EXPECT_EQ(view.menus.size(), 2u);
}

TEST_F(MenuControllerTest, ChosenItemRunsItsCommand) {
    // The choice must be set before menuButton(), which opens the menu and runs the answer within
    // one call.
    view.menuChoice = mc::kAbout;
    c.menuButton();
    EXPECT_TRUE(log.has("about"));
    // Without this the entry from the first choice would still be in the log and the check below
    // would fail.
    log.clear();
    view.menuChoice = 0;  // closed without a choice
    c.menuButton();
    EXPECT_FALSE(log.has("about"));
    c.setMode(MainMode::Review);
    view.menuChoice = mc::kEyeMovement;
    c.menuButton();
    EXPECT_TRUE(log.has("eyeMovement"));
}

// The setting is stored in every mode tried here, but the stop request and the countdown come only
// with a running recorder. The command numbers do not follow the camera order: 32817 is Camera 1
// and stores "0", 32816 is Camera 2 and stores "1".
TEST_F(MenuControllerTest, ACameraChoiceRestartsOnlyARunningRecording) {
    c.setMode(MainMode::Review);
    c.runCommand(32816);  // Camera 2
    EXPECT_EQ(config.text(kKeyCamera), "1");
    EXPECT_EQ(c.state().restartCountdown, 0);

    // In Ready no recorder runs; a countdown left there would throw away
    // the next recording.
    c.setMode(MainMode::Ready);
    // The address entry stores "9", the same value that checks it in the camera submenu.
    c.runCommand(32849);
    EXPECT_EQ(config.text(kKeyCamera), "9");
    EXPECT_EQ(c.state().restartCountdown, 0);
    EXPECT_FALSE(recorder.w.stopRequested);

    c.setMode(MainMode::Recording);
    recorder.w.running = true;
    c.runCommand(32817);
    EXPECT_EQ(config.text(kKeyCamera), "0");
    EXPECT_EQ(c.state().restartCountdown, kRestartCountdownTicks);
    EXPECT_TRUE(recorder.w.stopRequested);
}

}  // namespace

namespace {

// Entries with command 0 are skipped, but their submenus are still searched, so a heading without
// a command of its own does not hide the items below it.
std::vector<int> commandsIn(const PopupMenu& menu) {
    std::vector<int> out;
    for (const MenuItem& entry : menu) {
        if (entry.command != 0) out.push_back(entry.command);
        for (int inner : commandsIn(entry.submenu)) out.push_back(inner);
    }
    return out;
}

TEST(CommandTable, EachNumberHasOneRowWithAHandlerAndButtonsAreControls) {
    std::set<int> numbers;
    for (const CommandRow& row : commandTable()) {
        EXPECT_TRUE(numbers.insert(row.number).second) << "twice: " << row.number;
        EXPECT_NE(row.handler, nullptr) << row.number;
        EXPECT_FALSE(row.label.empty()) << row.number;
        // Compares addresses: the lookup has to return the row inside the table, not an equal
        // copy. With a number used twice, at least one of the two rows would fail here.
        EXPECT_EQ(findCommand(row.number), &row);
        if (offeredIn(row, MenuId::Button)) {
            // A command offered on a button shares its number with the control, so the number
            // converts directly to a ControlId.
            EXPECT_NE(std::find(kAllControls.begin(), kAllControls.end(), ControlId(row.number)),
                      kAllControls.end())
                << row.number;
        }
    }
    EXPECT_EQ(findCommand(12345), nullptr);
}

TEST(CommandTable, EveryMenuItemOfEveryModeHasItsRow) {
    // Chosen to fill the submenus, since an empty one would add no commands to check: mode "1"
    // keeps the eight directions, and the count and the address bring in the camera entries.
    const MenuChoices choices{"1", "12345678", 0, "http://192.168.0.5:8080/?action=stream", 10};
    for (MainMode mode :
         {MainMode::Recording, MainMode::Ready, MainMode::Review, MainMode::AllList}) {
        std::vector<int> commands = commandsIn(menuButtonMenu(mode, choices));
        for (CatalogueListKind list :
             {CatalogueListKind::All, CatalogueListKind::Id, CatalogueListKind::Reference}) {
            // A list without a menu in this mode counts as an empty menu and adds nothing.
            for (int c : commandsIn(listRowMenu(list, mode).value_or(PopupMenu{})))
                commands.push_back(c);
        }
        for (int c : commandsIn(pictureMenu())) commands.push_back(c);
        for (int command : commands) {
            EXPECT_NE(findCommand(command), nullptr) << command << " in mode " << modeIndex(mode);
        }
    }
    // The whole table is offered somewhere: a row no menu, no button and no
    // key carries would be a command nobody can give (the memo button's own
    // number and the port indicator aside).
    std::set<int> keyCommands;
    for (MainKey key : allMainKeys()) {
        for (MainMode mode :
             {MainMode::Recording, MainMode::Ready, MainMode::Review, MainMode::AllList}) {
            keyCommands.insert(keyBindingFor(mode, key).command);
        }
    }
    // One key binding or one offer in a real menu is enough. A row without offers passes only
    // through a key, because any_of is false on an empty range.
    for (const CommandRow& row : commandTable()) {
        if (row.number == mc::kMemo || row.number == controlNumber(ControlId::PortIndicator))
            continue;
        EXPECT_TRUE(keyCommands.count(row.number) != 0 ||
                    std::any_of(row.offers.begin(), row.offers.end(),
                                [](const MenuOffer& o) { return o.menu != MenuId::None; }))
            << row.number;
    }
}

}  // namespace
