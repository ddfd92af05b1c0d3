#include "app/core/menu_model.h"

#include <algorithm>
#include <string_view>

#include "video/camera_source.h"

// The menus as the command table offers them, prepared for the settings of
// the moment: check marks, the emptied direction submenu, the cameras present.
namespace tarvix {
namespace {

namespace mc = menu_command;

MenuItem item(std::string label, int command) {
    return MenuItem{std::move(label), command, false, {}, false};
}

MenuItem separator() {
    return MenuItem{};
}

MenuItem submenu(std::string label) {
    return MenuItem{std::move(label), 0, false, {}, true};
}

std::string_view submenuLabel(SubmenuId id) {
    return id == SubmenuId::Direction ? "Gyroの向き" : "Camera選択";
}

bool contains(std::string_view text, std::string_view needle) {
    return text.find(needle) != std::string_view::npos;
}

struct Offered {
    const CommandRow* row;
    const MenuOffer* offer;
};

// The items the table offers in `menu` for `mode`: in group order (table
// order within a group), a separator between two groups, the submenus' items
// gathered under their submenu.
PopupMenu menuFromTable(MenuId menu, MainMode mode) {
    std::vector<Offered> offered;
    for (const CommandRow& row : commandTable()) {
        for (const MenuOffer& offer : row.offers) {
            if (offer.menu == menu && (offer.modes & modeBit(mode)))
                offered.push_back({&row, &offer});
        }
    }
    std::stable_sort(offered.begin(), offered.end(), [](const Offered& a, const Offered& b) {
        return a.offer->group < b.offer->group;
    });
    PopupMenu items;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const MenuOffer& offer = *offered[i].offer;
        if (i > 0 && offered[i - 1].offer->group != offer.group) items.push_back(separator());
        const std::string_view label = offer.label.empty() ? offered[i].row->label : offer.label;
        MenuItem entry = item(std::string(label), offered[i].row->number);
        if (offer.submenu == SubmenuId::None) {
            items.push_back(std::move(entry));
            continue;
        }
        const std::string name(submenuLabel(offer.submenu));
        if (items.empty() || !items.back().isSubmenu || items.back().label != name) {
            items.push_back(submenu(name));
        }
        items.back().submenu.push_back(std::move(entry));
    }
    return items;
}

bool isDirection(int command) {
    return command >= mc::kDirectionFirst && command <= mc::kDirectionLast;
}

// The check marks and cuts of the Menu button's menu while the camera runs
// or a recording is reviewed.
void prepareLiveMenu(PopupMenu& menu, const MenuChoices& choices) {
    // One head input carries the check mark: manual when the mode text holds
    // a 0, else the board when it holds a 1, else the phone.
    const SensorMode marked = choices.sensorMode.marked();
    const bool manual = marked == SensorMode::Manual;
    const bool board = marked == SensorMode::Board;
    const std::optional<int> checkedCamera = checkedCameraCommand(choices.cameraValue);
    const std::vector<CameraMenuEntry> cameras =
        cameraSubmenu(choices.cameraCount, choices.ipAddress);
    const auto cameraPresent = [&cameras](const MenuItem& entry) {
        return std::any_of(cameras.begin(), cameras.end(), [&entry](const CameraMenuEntry& c) {
            return c.commandId == entry.command;
        });
    };
    for (MenuItem& entry : menu) {
        if (entry.command == mc::kHeadInputManual) entry.checked = manual;
        if (entry.command == mc::kHeadInputBoard) entry.checked = board;
        if (entry.command == mc::kHeadInputPhone) entry.checked = !manual && !board;
        if (!entry.isSubmenu || entry.submenu.empty()) continue;
        if (isDirection(entry.submenu.front().command)) {
            // Empty in the manual head mode, where the sensor's mounting
            // means nothing; else checked for every digit 1..8 the
            // direction key holds.
            if (manual) entry.submenu.clear();
            for (MenuItem& d : entry.submenu) {
                d.checked = contains(choices.sensorDirection,
                                     std::to_string(findCommand(d.command)->argument));
            }
        } else {
            std::erase_if(entry.submenu, [&](const MenuItem& c) { return !cameraPresent(c); });
            for (MenuItem& c : entry.submenu) c.checked = checkedCamera == c.command;
        }
    }
}

}  // namespace

PopupMenu menuButtonMenu(MainMode mode, const MenuChoices& choices) {
    PopupMenu menu = menuFromTable(MenuId::MenuButton, mode);
    // Nothing is prepared in AllList.
    if (mode != MainMode::AllList) prepareLiveMenu(menu, choices);
    return menu;
}

PopupMenu pictureMenu() {
    return menuFromTable(MenuId::Picture, MainMode::Review);
}

std::optional<PopupMenu> listRowMenu(CatalogueListKind list, MainMode mode) {
    MenuId menu = MenuId::AllListRow;
    if (list == CatalogueListKind::Id) menu = MenuId::IdListRow;
    if (list == CatalogueListKind::Reference) menu = MenuId::ReferenceListRow;
    PopupMenu items = menuFromTable(menu, mode);
    if (items.empty()) return std::nullopt;
    return items;
}

const MenuItem* findMenuItem(const PopupMenu& menu, int command) {
    for (const MenuItem& entry : menu) {
        if (!entry.isSubmenu && entry.command == command) return &entry;
        if (const MenuItem* inner = findMenuItem(entry.submenu, command)) return inner;
    }
    return nullptr;
}

}  // namespace tarvix
