#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/core/command_table.h"
#include "app/core/main_mode.h"
#include "catalogue/list_actions.h"
#include "config/settings.h"

namespace tarvix {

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
    SensorModeSetting sensorMode{""};  // key 5
    std::string sensorDirection;       // key 6
    int cameraValue = 0;               // key 7 as a number
    std::string ipAddress;             // key 17
    int cameraCount = 0;               // cameras found at start-up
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
