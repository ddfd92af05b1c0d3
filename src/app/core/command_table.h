#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/core/main_mode.h"

namespace tarvix {

// The window's command numbers, as the menus carry them. A button's command
// is its control number (control_ids.h); the camera submenu's numbers travel
// with its entries (video/camera_source.h).
namespace menu_command {
inline constexpr int kReferenceMemo = 32771;
inline constexpr int kReferenceDelete = 32772;
inline constexpr int kReferenceSaveAs = 32773;
inline constexpr int kMemo = 32774;  // the memo button's own command
inline constexpr int kIdListDelete = 32776;
inline constexpr int kIdListSaveAs = 32777;
inline constexpr int kAllListMemo = 32779;
inline constexpr int kAllListDelete = 32781;
inline constexpr int kAllListSaveAs = 32782;
inline constexpr int kAllListChangeId = 32783;
inline constexpr int kReviewChangeId = 32784;
inline constexpr int kBackup = 32786;
inline constexpr int kBackupFolder = 32788;
inline constexpr int kCopyToReference = 32790;
inline constexpr int kHelp = 32802;
inline constexpr int kHeadInputBoard = 32807;
inline constexpr int kHeadInputManual = 32809;
inline constexpr int kDirectionFirst = 32830;  // Direction 1; Direction 8 is 32837
inline constexpr int kDirectionLast = 32837;
inline constexpr int kSavingFolder = 32840;
inline constexpr int kRebuildCatalogue = 32842;
inline constexpr int kHeadInputPhone = 32844;
inline constexpr int kIpCameraAddress = 32846;
// The eye-movement window of the recording in Review (the Review menu's
// last item before About).
inline constexpr int kEyeMovement = 32900;
inline constexpr const char* kEyeMovementLabel = "眼振解析 / Eye movement...";
// About: a window manager here has no system menu to carry it, so the Menu
// button's menus end with it.
inline constexpr int kAbout = 16;
inline constexpr const char* kAboutLabel = "Version Tarvix(&A)...";
}  // namespace menu_command

// Commands only a key gives: rows with no button and no menu item, numbered
// above the menus' so that they never meet one of theirs.
namespace key_command {
inline constexpr int kPlayOrPause = 33001;
inline constexpr int kFrameBack = 33002;
inline constexpr int kFrameOn = 33003;
inline constexpr int kTenthBack = 33004;
inline constexpr int kTenthOn = 33005;
inline constexpr int kWholeListFocused = 33006;  // the whole list, with the keyboard focus on it
inline constexpr int kHeadingResetStep = 33007;  // a second press within 300 ms restarts
inline constexpr int kOffsetUp = 33008;
inline constexpr int kOffsetDown = 33009;
inline constexpr int kEraseAsked = 33010;  // erase the recording concerned after a question
// Head positions 1 to 9 in the manual head mode (nothing in a sensor mode).
inline constexpr std::array<int, 9> kHeadPreset{33011, 33012, 33013, 33014, 33015,
                                                33016, 33017, 33018, 33019};
}  // namespace key_command

// The places a command can be offered in: the window's buttons (which show
// in which mode is the mode table's matter) and its menus.
enum class MenuId : std::uint8_t {
    None,
    Button,
    MenuButton,
    Picture,  // the right button on the picture in Review
    AllListRow,
    IdListRow,
    ReferenceListRow,
};

// The submenus the Menu button's menus hold.
enum class SubmenuId : std::uint8_t { None, Direction, Camera };

inline constexpr ModeSet kLiveModes =
    modeBit(MainMode::Recording) | modeBit(MainMode::Ready) | modeBit(MainMode::Review);
inline constexpr ModeSet kNotRecording = kAllModes & ~modeBit(MainMode::Recording);

// One place a command is offered: a menu, the modes whose menu shows it,
// its group in that menu (the items go in group order, a separator between
// two groups), and its label there when it differs from the command's.
struct MenuOffer {
    MenuId menu = MenuId::None;
    ModeSet modes = 0;
    int group = 0;
    std::string_view label{};
    SubmenuId submenu = SubmenuId::None;
};

// The feature controllers a command's handler calls (main_controller.h).
struct CommandTargets;
using CommandHandler = void (*)(CommandTargets& targets, int argument);

// One window command: its number, its label, where it is offered (nowhere
// for a command only a key gives, see main_keys.h), what runs it, and the
// argument its handler gets, so that rows of one kind (the eight
// directions, the cameras, the head positions, the steps) share a handler.
// A command whose work takes long hands it to a worker in its own handler
// (the file job, the rewriter, the backup, the rebuild), which also shows
// the progress; the table does not say which.
struct CommandRow {
    int number = 0;
    std::string_view label{};
    std::array<MenuOffer, 3> offers{};
    CommandHandler handler = nullptr;
    int argument = 0;
};

// Every command of the window, in the order the menus show them within a
// group; each number appears once.
std::span<const CommandRow> commandTable();

// The row of `number`, or none.
const CommandRow* findCommand(int number);

// Whether `row` is offered in `menu` (in any mode).
bool offeredIn(const CommandRow& row, MenuId menu);

}  // namespace tarvix
