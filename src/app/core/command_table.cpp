// The one table of the window's commands. The menus are built from it
// (menu_model.cpp), the buttons are connected through it, and a chosen
// number runs its row's handler.
#include "app/core/command_table.h"

#include <algorithm>

#include "app/core/control_ids.h"
#include "app/core/main_controller.h"
#include "video/camera_source.h"

namespace tarvix {
namespace {

namespace mc = menu_command;

// Review is also part of kLiveModes, so an offer for kLiveModes already shows in Review; this set
// is for what belongs there and not in Recording or Ready.
constexpr ModeSet kReview = modeBit(MainMode::Review);
constexpr ModeSet kAllList = modeBit(MainMode::AllList);

// Groups of the Menu button's menus, in the order they show.
enum MenuGroup {
    // The values are sort keys for the Menu button's menus, so moving an entry moves its items in
    // each mode that shows them. The picture menu does not use them: its offers carry their own
    // group numbers, 0 and 1.
    kReferenceGroup,
    kHeadInputGroup,
    kCameraGroup,
    kHelpGroup,
    kEyeGroup,
    kBackupGroup,
    kFolderGroup,
    // Help has a second group because its place differs by mode: in the live modes it follows the
    // camera group, in AllList it comes after the backup and folder groups. With kHelpGroup in
    // both, it would stand above the backup items there.
    kAllListHelpGroup,
    // Stays last, since About ends the menu in every mode.
    kAboutGroup,
};

// Carries every mode because the mode table decides which buttons show; a narrower set here would
// be a second rule to keep in step with it.
constexpr MenuOffer button() {
    return {MenuId::Button, kAllModes};
}

// An empty label means that the command's own label is shown. Pass one only where this menu words
// the item differently, as the AllList menu does for Help.
constexpr MenuOffer menuButton(ModeSet modes, int group, std::string_view label = {},
                               SubmenuId submenu = SubmenuId::None) {
    return {MenuId::MenuButton, modes, group, label, submenu};
}

// Shares its group with the three head input commands, so no separator comes between them and the
// submenu. All eight direction rows use this one offer, which keeps their modes and group the
// same.
constexpr MenuOffer direction() {
    return menuButton(kLiveModes, kHeadInputGroup, {}, SubmenuId::Direction);
}

// Same group as the IP camera address command, which is offered without a submenu and so stands
// beside the camera submenu, not inside it.
constexpr MenuOffer camera() {
    return menuButton(kLiveModes, kCameraGroup, {}, SubmenuId::Camera);
}

// The whole list's row menu is offered even while recording; those of the ID and reference lists
// are not. The group stays 0 for each item, so these menus have no separators and follow the order
// of the table.
constexpr MenuOffer listRow(MenuId list) {
    return {list, list == MenuId::AllListRow ? kAllModes : kNotRecording};
}

constexpr int control(ControlId id) {
    return controlNumber(id);
}

// The handlers capture nothing, which lets a lambda become the plain function pointer that a
// CommandRow holds; what they need comes in through the targets.
constexpr CommandHandler chooseDirection = [](CommandTargets& t, int command) {
    // Turns the command number into a direction counted from 1: 32830 gives 1, 32832 gives 3 and
    // 32837 gives 8. This needs the direction numbers to stay consecutive.
    t.features.headInput.chooseDirection(command - mc::kDirectionFirst + 1);
};
constexpr CommandHandler chooseCamera = [](CommandTargets& t, int command) {
    // Unlike a direction, the camera goes on as the raw command number, the one its entry in
    // kCameraMenuEntries carries.
    t.features.recording.cameraChosen(command);
};
constexpr CommandHandler erase = [](CommandTargets& t, int) { t.features.edits.eraseButton(); };
// Serves the row menus of the ID and reference lists, which act on the recording shown. The whole
// list's delete row passes Selected instead, so the two must not be swapped when rows are copied.
constexpr CommandHandler deleteShown = [](CommandTargets& t, int) {
    t.features.edits.deleteFromList(EditsController::Concerned::Shown);
};
// Passes false like the whole list's menu row; the Save button is the one caller in the table that
// passes true.
constexpr CommandHandler saveShownAs = [](CommandTargets& t, int) {
    t.features.edits.saveAs(EditsController::Concerned::Shown, false);
};
// Shared by the Memo button, its own command and two row menus. The command number is dropped, so
// editMemo() is not told which of them was used.
constexpr CommandHandler editMemo = [](CommandTargets& t, int) { t.features.edits.editMemo(); };
// Used by both the Change ID button and the whole list's row menu. The ID list's row has a handler
// of its own, because it concerns the recording shown.
constexpr CommandHandler changeIdFromAllList = [](CommandTargets& t, int) {
    t.features.edits.changeId(EditsController::Concerned::Selected);
};
// Whether the work runs on a worker is marked on the row, not on the handler, so each row that
// uses this one has to set the flag itself, as the button and the menu item do.
constexpr CommandHandler backup = [](CommandTargets& t, int) {
    t.features.storage.backupCommand();
};
constexpr CommandHandler backupFolder = [](CommandTargets& t, int) {
    t.features.storage.chooseBackupFolderCommand();
};
constexpr CommandHandler help = [](CommandTargets& t, int) { t.features.edits.openHelp(); };

// One text for the AllList menu and the picture menu; the live modes' menu shows the command's own
// label, "Help".
constexpr const char* kHelpShown = "Helpの表示";

// clang-format off
constexpr CommandRow kCommands[] = {
    // The window's buttons.
    {control(ControlId::Record), "Record", {button()},
     [](CommandTargets& t, int) { t.features.recording.startCaptureFlow(); }},
    {control(ControlId::Stop), "Stop", {button()},
     [](CommandTargets& t, int) { t.features.recording.stopRecording(); }},
    {control(ControlId::ResetR), "Restart the recording", {button()},
     [](CommandTargets& t, int) { t.features.recording.restartRecording(); }},
    {control(ControlId::AllListButton), "Whole list", {button()},
     [](CommandTargets& t, int) { t.main.wholeList(); }},
    {control(ControlId::Quit), "Quit", {button()},
     [](CommandTargets& t, int) { t.features.recording.quit(); }},
    {control(ControlId::ResetHead), "Reset head", {button()},
     [](CommandTargets& t, int) { t.features.headInput.resetHeadButton(); }},
    {control(ControlId::IdListButton), "ID list", {button()},
     [](CommandTargets& t, int) { t.features.review.idListButton(); }},
    {control(ControlId::Bkup), "Backup", {button()}, backup, true},
    {control(ControlId::BkupF), "Backup folder", {button()}, backupFolder},
    {control(ControlId::Erase), "Erase", {button()}, erase},
    {control(ControlId::SetId), "Set ID", {button()},
     [](CommandTargets& t, int) { t.features.edits.setIdButton(); }},
    {control(ControlId::ChanId), "Change ID", {button()}, changeIdFromAllList, true},
    {control(ControlId::Memo), "Memo", {button()}, editMemo, true},
    {control(ControlId::Save), "Save as", {button()},
     [](CommandTargets& t, int) { t.features.edits.saveAs(EditsController::Concerned::Selected, true); }, true},
    {control(ControlId::Trim), "Trim", {button()},
     [](CommandTargets& t, int) { t.features.edits.trimButton(); }, true},
    // A click on the port indicator (a picture, not a button).
    {control(ControlId::PortIndicator), "Next port", {},
     [](CommandTargets& t, int) { t.features.headInput.portIndicatorClicked(); }},
    {mc::kMemo, "Memo", {}, editMemo, true},

    // The Menu button's menus.
    {mc::kCopyToReference, "再生中ファイルを左参照枠へ登録",
     {menuButton(kReview, kReferenceGroup),
      {MenuId::Picture, kReview, 0, "現ファイルを参照ファイル(左枠)へ登録"}},
     [](CommandTargets& t, int) { t.features.edits.copyToReference(); }, true},
    {mc::kHeadInputManual, "頭位入力：手動", {menuButton(kLiveModes, kHeadInputGroup)},
     [](CommandTargets& t, int) { t.features.headInput.chooseManualHead(); }},
    {mc::kHeadInputBoard, "頭位入力：Gyro(Arduino_MPU6050)", {menuButton(kLiveModes, kHeadInputGroup)},
     [](CommandTargets& t, int) { t.features.headInput.chooseBoard(); }},
    {mc::kHeadInputPhone, "頭位入力：Gyro(iPhone_GyrOSC)", {menuButton(kLiveModes, kHeadInputGroup)},
     [](CommandTargets& t, int) { t.features.headInput.choosePhone(); }},
    {mc::kDirectionFirst + 0, "Direction 1", {direction()}, chooseDirection},
    {mc::kDirectionFirst + 1, "Direction 2", {direction()}, chooseDirection},
    {mc::kDirectionFirst + 2, "Direction 3", {direction()}, chooseDirection},
    {mc::kDirectionFirst + 3, "Direction 4", {direction()}, chooseDirection},
    {mc::kDirectionFirst + 4, "Direction 5", {direction()}, chooseDirection},
    {mc::kDirectionFirst + 5, "Direction 6", {direction()}, chooseDirection},
    {mc::kDirectionFirst + 6, "Direction 7", {direction()}, chooseDirection},
    {mc::kDirectionLast, "Direction 8", {direction()}, chooseDirection},
    {kCameraMenuEntries[0].commandId, kCameraMenuEntries[0].text, {camera()}, chooseCamera},
    {kCameraMenuEntries[1].commandId, kCameraMenuEntries[1].text, {camera()}, chooseCamera},
    {kCameraMenuEntries[2].commandId, kCameraMenuEntries[2].text, {camera()}, chooseCamera},
    {kCameraMenuEntries[3].commandId, kCameraMenuEntries[3].text, {camera()}, chooseCamera},
    {kCameraMenuEntries[4].commandId, kCameraMenuEntries[4].text, {camera()}, chooseCamera},
    {kCameraMenuEntries[5].commandId, kCameraMenuEntries[5].text, {camera()}, chooseCamera},
    {mc::kIpCameraAddress, "IP_Cameraアドレス設定", {menuButton(kLiveModes, kCameraGroup)},
     [](CommandTargets& t, int) { t.features.edits.setCameraAddress(); }},
    {mc::kHelp, "Help",
     {menuButton(kLiveModes, kHelpGroup), menuButton(kAllList, kAllListHelpGroup, kHelpShown),
      {MenuId::Picture, kReview, 1, kHelpShown}},
     help},
    {mc::kEyeMovement, mc::kEyeMovementLabel, {menuButton(kReview, kEyeGroup)},
     [](CommandTargets& t, int) { t.view.showEyeMovement(); }},
    {mc::kBackup, "バックアップ", {menuButton(kAllList, kBackupGroup)}, backup, true},
    {mc::kBackupFolder, "バックアップフォルダ設定", {menuButton(kAllList, kBackupGroup)},
     backupFolder},
    {mc::kSavingFolder, "保存フォルダ設定", {menuButton(kAllList, kFolderGroup)},
     [](CommandTargets& t, int) { t.features.storage.chooseSavingFolderCommand(); }, true},
    {mc::kRebuildCatalogue, "保存映像のリスト作成", {menuButton(kAllList, kFolderGroup)},
     [](CommandTargets& t, int) { t.features.storage.rebuildCatalogueCommand(); }, true},
    {mc::kAbout, mc::kAboutLabel, {menuButton(kAllModes, kAboutGroup)},
     [](CommandTargets& t, int) { t.view.showAbout(); }},

    // The lists' row menus, each in its order.
    {mc::kAllListMemo, "メモの編集", {listRow(MenuId::AllListRow)}, editMemo, true},
    {mc::kAllListChangeId, "ID変更", {listRow(MenuId::AllListRow)}, changeIdFromAllList, true},
    {mc::kAllListSaveAs, "別名で保存", {listRow(MenuId::AllListRow)},
     [](CommandTargets& t, int) { t.features.edits.saveAs(EditsController::Concerned::Selected, false); }, true},
    {mc::kAllListDelete, "削除(&D)", {listRow(MenuId::AllListRow)},
     [](CommandTargets& t, int) { t.features.edits.deleteFromList(EditsController::Concerned::Selected); }},
    {mc::kReviewChangeId, "ID変更", {listRow(MenuId::IdListRow)},
     [](CommandTargets& t, int) { t.features.edits.changeId(EditsController::Concerned::Shown); }, true},
    {mc::kIdListDelete, "削除(&D)", {listRow(MenuId::IdListRow)}, deleteShown},
    {mc::kIdListSaveAs, "別名で保存", {listRow(MenuId::IdListRow)}, saveShownAs, true},
    {mc::kReferenceMemo, "メモの編集", {listRow(MenuId::ReferenceListRow)}, editMemo, true},
    {mc::kReferenceDelete, "削除(&D)", {listRow(MenuId::ReferenceListRow)}, deleteShown},
    {mc::kReferenceSaveAs, "別名で保存", {listRow(MenuId::ReferenceListRow)}, saveShownAs, true},
};
// clang-format on

}  // namespace

std::span<const CommandRow> commandTable() {
    // The table has static storage, so this span and the pointers from findCommand() stay valid as
    // long as the program runs.
    return kCommands;
}

// Returns the first row with the number. Buttons' control numbers and menu commands share this one
// number space, so a new control must not take a number such as 16, which is About: the later row
// would never be reached. The caller has to check for null, as an unknown number is an ordinary
// result.
const CommandRow* findCommand(int number) {
    const auto found =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [number](const CommandRow& row) { return row.number == number; });
    return found == std::end(kCommands) ? nullptr : &*found;
}

// Looks at all three offer slots, also those a row leaves unfilled. Unfilled slots hold
// MenuId::None, so asking for None is true for a row with fewer than three offers. Modes are not
// looked at; a caller that builds the menu of one mode has to test offer.modes itself.
bool offeredIn(const CommandRow& row, MenuId menu) {
    return std::any_of(row.offers.begin(), row.offers.end(),
                       [menu](const MenuOffer& offer) { return offer.menu == menu; });
}

}  // namespace tarvix
