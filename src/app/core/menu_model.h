#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/core/main_mode.h"
#include "catalogue/list_actions.h"

namespace tarvix {

// The window's command numbers that menus carry.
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

// One entry of a popup menu: an item (label and command), a submenu (label
// and items), or a separator (neither). Menus are made afresh for every
// showing, so check marks and removals last for one showing only.
struct MenuItem {
    std::string label;
    int command = 0;
    bool checked = false;
    std::vector<MenuItem> submenu;
    bool isSubmenu = false;

    bool isSeparator() const { return label.empty() && command == 0 && !isSubmenu; }
    bool operator==(const MenuItem&) const = default;
};
using PopupMenu = std::vector<MenuItem>;

// A point in the window's client pixels where a menu opens.
struct MenuPoint {
    int x = 0;
    int y = 0;
};

// The settings and facts the Menu button's menu is prepared from.
struct MenuChoices {
    std::string sensorMode;       // key 5
    std::string sensorDirection;  // key 6
    int cameraValue = 0;          // key 7 as a number
    std::string ipAddress;        // key 17
    int cameraCount = 0;          // cameras found at start-up
};

// The Menu button's menu for `mode`, prepared: the head-input check mark,
// the direction submenu (emptied in the manual head mode) and the camera
// submenu cut down to the cameras present. Nothing is prepared in AllList.
// Every one ends with About after a separator.
PopupMenu menuButtonMenu(MainMode mode, const MenuChoices& choices);

// The menu of the right button on the picture in Review.
PopupMenu pictureMenu();

// The menu of the right button on a row of `list`, or none: the ID list and
// the reference list offer none while recording.
std::optional<PopupMenu> listRowMenu(CatalogueListKind list, MainMode mode);

// The item that carries `command`, searched through submenus too.
const MenuItem* findMenuItem(const PopupMenu& menu, int command);

}  // namespace tarvix
