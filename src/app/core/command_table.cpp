// The one table of the window's commands. The menus are built from it
// (menu_model.cpp), the buttons are connected through it, and a chosen
// number runs its row's handler.
#include "app/core/command_table.h"

#include <algorithm>

#include "app/core/control_ids.h"
#include "app/core/main_controller.h"
#include "video/camera_offset.h"
#include "video/camera_source.h"

namespace tarvix {
namespace {

namespace mc = menu_command;
namespace kc = key_command;

// An offer takes a set of modes, so a single mode is turned into a set of one. A command that
// needs another group or label in another mode gets a further offer, as Help does.
constexpr ModeSet kReview = modeBit(MainMode::Review);
constexpr ModeSet kAllList = modeBit(MainMode::AllList);

// Groups of the Menu button's menus, in the order they show.
enum MenuGroup {
    // The values count up from 0 and give the order, so a new group goes in at the place where it
    // should show, not simply at the end. The whole-list offers for backup, folders and help use
    // 5, 6 and 7, ahead of About at 8.
    kReferenceGroup,
    kHeadInputGroup,
    kCameraGroup,
    kHelpGroup,
    kEyeGroup,
    kBackupGroup,
    kFolderGroup,
    // Help has a second group for the whole list: with kHelpGroup (3) it would stand before backup
    // (5) and folders (6) there, with 7 it follows them.
    kAllListHelpGroup,
    kAboutGroup,
};

// This offer marks a row as belonging to a window button, which offeredIn can then ask for. The
// port indicator's row has no such offer, although its number is a control's too.
constexpr MenuOffer button() {
    return {MenuId::Button, kAllModes};
}

// The group is a plain int, which is why MenuGroup is an unscoped enum: its names convert without
// a cast. Label and submenu may be left out, as most rows do.
constexpr MenuOffer menuButton(ModeSet modes, int group, std::string_view label = {},
                               SubmenuId submenu = SubmenuId::None) {
    // The values are matched by position, so their order must follow the fields of MenuOffer. The
    // offers written out in the table, such as those for MenuId::Picture, depend on the same
    // order.
    return {MenuId::MenuButton, modes, group, label, submenu};
}

// Shared by the eight direction rows, so that they cannot differ in modes, group or submenu. The
// group is that of the three head input rows, which keeps the submenu together with them.
constexpr MenuOffer direction() {
    return menuButton(kLiveModes, kHeadInputGroup, {}, SubmenuId::Direction);
}

// Shared by the six camera rows; the row for the camera address has the same group but stands
// outside the submenu.
constexpr MenuOffer camera() {
    return menuButton(kLiveModes, kCameraGroup, {}, SubmenuId::Camera);
}

// The whole list's row menu is offered in all modes, the menus of the other two lists in the
// kNotRecording set. The mode set depends on the list alone, so rows of one list cannot disagree
// about it.
constexpr MenuOffer listRow(MenuId list) {
    return {list, list == MenuId::AllListRow ? kAllModes : kNotRecording};
}

// Buttons, menu entries and keys draw on one range of numbers, since findCommand searches a single
// table; a control's number must therefore not equal a menu or key command's. Being constexpr, it
// can be used in the constant table.
constexpr int control(ControlId id) {
    return controlNumber(id);
}

// The second parameter receives the value written last in the command's row. Directions count from
// 1 while the command numbers start at offset 0: kDirectionFirst + 2 passes 3. Handlers whose rows
// give no value leave the parameter unnamed.
constexpr CommandHandler chooseDirection = [](CommandTargets& t, int direction) {
    t.features.headInput.chooseDirection(direction);
};
// The camera rows carry their submenu entry's number, by which the camera
// module knows its entries.
constexpr CommandHandler chooseCamera = [](CommandTargets& t, int entry) {
    t.features.recording.cameraChosen(entry);
};
// The sign gives the direction: the rows pass -1 for back and 1 for on. No limit is applied here,
// so the ends of the recording are left to the review feature.
constexpr CommandHandler stepFrames = [](CommandTargets& t, int frames) {
    t.features.review.stepFrames(frames);
};
// Its rows also pass -1 and 1, but the unit is a tenth of the recording. Swapping this handler
// with stepFrames would still compile and step by the wrong unit.
constexpr CommandHandler stepTenths = [](CommandTargets& t, int tenths) {
    t.features.review.stepTenths(tenths);
};
// The value is a change, not a new offset. Both key rows use kOffsetKeyStep, one with a minus
// sign, so the two directions keep the same step size.
constexpr CommandHandler stepOffset = [](CommandTargets& t, int delta) {
    t.features.headInput.stepCameraOffset(delta);
};
// Presets count from 1, the key array from 0: kHeadPreset[0] passes 1 and kHeadPreset[8] passes 9.
constexpr CommandHandler setHeadPreset = [](CommandTargets& t, int preset) {
    t.features.headInput.setHeadPresetByKey(preset);
};
// The Erase button's way. The key command kEraseAsked calls eraseAfterQuestion instead, so the two
// rows must not be given one common handler.
constexpr CommandHandler erase = [](CommandTargets& t, int) { t.features.edits.eraseButton(); };
// Serves the row menus of the ID and reference lists, which act on the recording shown. The whole
// list's delete entry has the same text but passes Selected, so sharing this handler with it would
// delete a different recording.
constexpr CommandHandler deleteShown = [](CommandTargets& t, int) {
    t.features.edits.deleteFromList(EditsController::Concerned::Shown);
};
// Used by the ID and reference lists. The flag is false in all three row menus; the Save button
// alone passes true, together with Selected.
constexpr CommandHandler saveShownAs = [](CommandTargets& t, int) {
    t.features.edits.saveAs(EditsController::Concerned::Shown, false);
};
// Four rows share this, among them the Memo button and the menus of two lists. The handler does
// not say which row called it, so the edits feature has to find out for itself which memo is
// meant.
constexpr CommandHandler editMemo = [](CommandTargets& t, int) { t.features.edits.editMemo(); };
// Shared by the Change ID button and the whole list's row menu. The ID list's entry has the same
// text but passes Shown, and so has a handler of its own.
constexpr CommandHandler changeIdFromAllList = [](CommandTargets& t, int) {
    t.features.edits.changeId(EditsController::Concerned::Selected);
};
// The Backup button and the whole-list menu entry have different numbers but this one handler, so
// a change here reaches both. The handler for the backup folder below is shared in the same way.
constexpr CommandHandler backup = [](CommandTargets& t, int) {
    t.features.storage.backupCommand();
};
constexpr CommandHandler backupFolder = [](CommandTargets& t, int) {
    t.features.storage.chooseBackupFolderCommand();
};
constexpr CommandHandler help = [](CommandTargets& t, int) { t.features.edits.openHelp(); };

// Given as the label of Help in the whole-list and picture menus, while its offer for the live
// modes passes none. One row thus serves three menus with one number and one handler.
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
    {control(ControlId::Bkup), "Backup", {button()}, backup},
    {control(ControlId::BkupF), "Backup folder", {button()}, backupFolder},
    {control(ControlId::Erase), "Erase", {button()}, erase},
    {control(ControlId::SetId), "Set ID", {button()},
     [](CommandTargets& t, int) { t.features.edits.setIdButton(); }},
    {control(ControlId::ChanId), "Change ID", {button()}, changeIdFromAllList},
    {control(ControlId::Memo), "Memo", {button()}, editMemo},
    {control(ControlId::Save), "Save as", {button()},
     [](CommandTargets& t, int) { t.features.edits.saveAs(EditsController::Concerned::Selected, true); }},
    {control(ControlId::Trim), "Trim", {button()},
     [](CommandTargets& t, int) { t.features.edits.trimButton(); }},
    // A click on the port indicator (a picture, not a button).
    {control(ControlId::PortIndicator), "Next port", {},
     [](CommandTargets& t, int) { t.features.headInput.portIndicatorClicked(); }},
    {mc::kMemo, "Memo", {}, editMemo},

    // The Menu button's menus.
    {mc::kCopyToReference, "再生中ファイルを左参照枠へ登録",
     {menuButton(kReview, kReferenceGroup),
      {MenuId::Picture, kReview, 0, "現ファイルを参照ファイル(左枠)へ登録"}},
     [](CommandTargets& t, int) { t.features.edits.copyToReference(); }},
    {mc::kHeadInputManual, "頭位入力：手動", {menuButton(kLiveModes, kHeadInputGroup)},
     [](CommandTargets& t, int) { t.features.headInput.chooseManualHead(); }},
    {mc::kHeadInputBoard, "頭位入力：Gyro(Arduino_MPU6050)", {menuButton(kLiveModes, kHeadInputGroup)},
     [](CommandTargets& t, int) { t.features.headInput.chooseBoard(); }},
    {mc::kHeadInputPhone, "頭位入力：Gyro(iPhone_GyrOSC)", {menuButton(kLiveModes, kHeadInputGroup)},
     [](CommandTargets& t, int) { t.features.headInput.choosePhone(); }},
    {mc::kDirectionFirst + 0, "Direction 1", {direction()}, chooseDirection, 1},
    {mc::kDirectionFirst + 1, "Direction 2", {direction()}, chooseDirection, 2},
    {mc::kDirectionFirst + 2, "Direction 3", {direction()}, chooseDirection, 3},
    {mc::kDirectionFirst + 3, "Direction 4", {direction()}, chooseDirection, 4},
    {mc::kDirectionFirst + 4, "Direction 5", {direction()}, chooseDirection, 5},
    {mc::kDirectionFirst + 5, "Direction 6", {direction()}, chooseDirection, 6},
    {mc::kDirectionFirst + 6, "Direction 7", {direction()}, chooseDirection, 7},
    {mc::kDirectionLast, "Direction 8", {direction()}, chooseDirection, 8},
    {kCameraMenuEntries[0].commandId, kCameraMenuEntries[0].text, {camera()}, chooseCamera,
     kCameraMenuEntries[0].commandId},
    {kCameraMenuEntries[1].commandId, kCameraMenuEntries[1].text, {camera()}, chooseCamera,
     kCameraMenuEntries[1].commandId},
    {kCameraMenuEntries[2].commandId, kCameraMenuEntries[2].text, {camera()}, chooseCamera,
     kCameraMenuEntries[2].commandId},
    {kCameraMenuEntries[3].commandId, kCameraMenuEntries[3].text, {camera()}, chooseCamera,
     kCameraMenuEntries[3].commandId},
    {kCameraMenuEntries[4].commandId, kCameraMenuEntries[4].text, {camera()}, chooseCamera,
     kCameraMenuEntries[4].commandId},
    {kCameraMenuEntries[5].commandId, kCameraMenuEntries[5].text, {camera()}, chooseCamera,
     kCameraMenuEntries[5].commandId},
    {mc::kIpCameraAddress, "IP_Cameraアドレス設定", {menuButton(kLiveModes, kCameraGroup)},
     [](CommandTargets& t, int) { t.features.edits.setCameraAddress(); }},
    {mc::kHelp, "Help",
     {menuButton(kLiveModes, kHelpGroup), menuButton(kAllList, kAllListHelpGroup, kHelpShown),
      {MenuId::Picture, kReview, 1, kHelpShown}},
     help},
    {mc::kEyeMovement, mc::kEyeMovementLabel, {menuButton(kReview, kEyeGroup)},
     [](CommandTargets& t, int) { t.view.showEyeMovement(); }},
    {mc::kBackup, "バックアップ", {menuButton(kAllList, kBackupGroup)}, backup},
    {mc::kBackupFolder, "バックアップフォルダ設定", {menuButton(kAllList, kBackupGroup)},
     backupFolder},
    {mc::kSavingFolder, "保存フォルダ設定", {menuButton(kAllList, kFolderGroup)},
     [](CommandTargets& t, int) { t.features.storage.chooseSavingFolderCommand(); }},
    {mc::kRebuildCatalogue, "保存映像のリスト作成", {menuButton(kAllList, kFolderGroup)},
     [](CommandTargets& t, int) { t.features.storage.rebuildCatalogueCommand(); }},
    {mc::kAbout, mc::kAboutLabel, {menuButton(kAllModes, kAboutGroup)},
     [](CommandTargets& t, int) { t.view.showAbout(); }},

    // The lists' row menus, each in its order.
    {mc::kAllListMemo, "メモの編集", {listRow(MenuId::AllListRow)}, editMemo},
    {mc::kAllListChangeId, "ID変更", {listRow(MenuId::AllListRow)}, changeIdFromAllList},
    {mc::kAllListSaveAs, "別名で保存", {listRow(MenuId::AllListRow)},
     [](CommandTargets& t, int) { t.features.edits.saveAs(EditsController::Concerned::Selected, false); }},
    {mc::kAllListDelete, "削除(&D)", {listRow(MenuId::AllListRow)},
     [](CommandTargets& t, int) { t.features.edits.deleteFromList(EditsController::Concerned::Selected); }},
    {mc::kReviewChangeId, "ID変更", {listRow(MenuId::IdListRow)},
     [](CommandTargets& t, int) { t.features.edits.changeId(EditsController::Concerned::Shown); }},
    {mc::kIdListDelete, "削除(&D)", {listRow(MenuId::IdListRow)}, deleteShown},
    {mc::kIdListSaveAs, "別名で保存", {listRow(MenuId::IdListRow)}, saveShownAs},
    {mc::kReferenceMemo, "メモの編集", {listRow(MenuId::ReferenceListRow)}, editMemo},
    {mc::kReferenceDelete, "削除(&D)", {listRow(MenuId::ReferenceListRow)}, deleteShown},
    {mc::kReferenceSaveAs, "別名で保存", {listRow(MenuId::ReferenceListRow)}, saveShownAs},

    // Commands only keys give (main_keys.cpp binds them).
    {kc::kPlayOrPause, "Play or pause", {},
     [](CommandTargets& t, int) { t.features.review.togglePlay(); }},
    {kc::kFrameBack, "One frame back", {}, stepFrames, -1},
    {kc::kFrameOn, "One frame on", {}, stepFrames, 1},
    {kc::kTenthBack, "A tenth of the recording back", {}, stepTenths, -1},
    {kc::kTenthOn, "A tenth of the recording on", {}, stepTenths, 1},
    {kc::kWholeListFocused, "Whole list, focused", {},
     [](CommandTargets& t, int) { t.main.wholeList(); t.view.focusAllList(); }},
    {kc::kHeadingResetStep, "Reset the heading", {},
     [](CommandTargets& t, int) { t.features.headInput.headingResetStep(); }},
    // Left raises the camera's picture offset, Right lowers it.
    {kc::kOffsetUp, "Camera offset up", {}, stepOffset, kOffsetKeyStep},
    {kc::kOffsetDown, "Camera offset down", {}, stepOffset, -kOffsetKeyStep},
    {kc::kEraseAsked, "Erase after a question", {},
     [](CommandTargets& t, int) { t.features.edits.eraseAfterQuestion(); }},
    {kc::kHeadPreset[0], "Head position 1", {}, setHeadPreset, 1},
    {kc::kHeadPreset[1], "Head position 2", {}, setHeadPreset, 2},
    {kc::kHeadPreset[2], "Head position 3", {}, setHeadPreset, 3},
    {kc::kHeadPreset[3], "Head position 4", {}, setHeadPreset, 4},
    {kc::kHeadPreset[4], "Head position 5", {}, setHeadPreset, 5},
    {kc::kHeadPreset[5], "Head position 6", {}, setHeadPreset, 6},
    {kc::kHeadPreset[6], "Head position 7", {}, setHeadPreset, 7},
    {kc::kHeadPreset[7], "Head position 8", {}, setHeadPreset, 8},
    {kc::kHeadPreset[8], "Head position 9", {}, setHeadPreset, 9},
};
// clang-format on

}  // namespace

// The view covers a constant array that lives as long as the program. The order of its rows
// carries meaning, as the entries of the lists' row menus are written in the order they show, so a
// row should not be moved merely for tidiness.
std::span<const CommandRow> commandTable() {
    return kCommands;
}

// Searches from the top and takes the first row with the number, so a second row with the same
// number would never be reached. An unknown number gives null, which the caller must test for. A
// pointer that is found stays valid for the whole run.
const CommandRow* findCommand(int number) {
    const auto found =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [number](const CommandRow& row) { return row.number == number; });
    // The end position must not be dereferenced, so it is turned into null before &* makes a
    // pointer of the iterator.
    return found == std::end(kCommands) ? nullptr : &*found;
}

// Looks at the menu alone, not at the modes: Help counts as offered in the Menu button's menu
// whatever mode the window is in. A row without offers, such as a key command, gives false for
// every menu.
bool offeredIn(const CommandRow& row, MenuId menu) {
    return std::any_of(row.offers.begin(), row.offers.end(),
                       [menu](const MenuOffer& offer) { return offer.menu == menu; });
}

}  // namespace tarvix
