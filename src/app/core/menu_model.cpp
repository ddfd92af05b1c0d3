#include "app/core/menu_model.h"

#include <string_view>

#include "video/camera_source.h"

namespace tarvix {
namespace {

namespace mc = menu_command;

MenuItem item(std::string label, int command) {
    return MenuItem{std::move(label), command, false, {}, false};
}

MenuItem separator() {
    return MenuItem{};
}

MenuItem submenu(std::string label, std::vector<MenuItem> items) {
    return MenuItem{std::move(label), 0, false, std::move(items), true};
}

bool contains(std::string_view text, std::string_view needle) {
    return text.find(needle) != std::string_view::npos;
}

MenuItem headInputItem(std::string label, int command, bool checked) {
    MenuItem entry = item(std::move(label), command);
    entry.checked = checked;
    return entry;
}

// Direction 1 to 8, checked for every digit 1..8 the direction key holds;
// empty in the manual head mode, where the sensor's mounting means nothing.
MenuItem directionSubmenu(const MenuChoices& choices, bool manual) {
    std::vector<MenuItem> items;
    if (!manual) {
        for (int d = 1; d <= 8; ++d) {
            MenuItem entry = item("Direction " + std::to_string(d), mc::kDirectionFirst + d - 1);
            entry.checked = contains(choices.sensorDirection, std::to_string(d));
            items.push_back(std::move(entry));
        }
    }
    return submenu("Gyroの向き", std::move(items));
}

MenuItem cameraMenu(const MenuChoices& choices) {
    const std::optional<int> checked = checkedCameraCommand(choices.cameraValue);
    std::vector<MenuItem> items;
    for (const CameraMenuEntry& entry : cameraSubmenu(choices.cameraCount, choices.ipAddress)) {
        MenuItem camera = item(entry.text, entry.commandId);
        camera.checked = checked == entry.commandId;
        items.push_back(std::move(camera));
    }
    return submenu("Camera選択", std::move(items));
}

// The items the Menu button offers while the camera runs (and in Review
// after the reference entry).
std::vector<MenuItem> liveItems(const MenuChoices& choices) {
    // One head input carries the check mark: manual when the mode text holds
    // a 0, else the board when it holds a 1, else the phone.
    const bool manual = contains(choices.sensorMode, "0");
    const bool board = !manual && contains(choices.sensorMode, "1");
    const bool phone = !manual && !board;
    return {
        headInputItem("頭位入力：手動", mc::kHeadInputManual, manual),
        headInputItem("頭位入力：Gyro(Arduino_MPU6050)", mc::kHeadInputBoard, board),
        headInputItem("頭位入力：Gyro(iPhone_GyrOSC)", mc::kHeadInputPhone, phone),
        directionSubmenu(choices, manual),
        separator(),
        cameraMenu(choices),
        item("IP_Cameraアドレス設定", mc::kIpCameraAddress),
        separator(),
        item("Help", mc::kHelp),
    };
}

PopupMenu menuOfMode(MainMode mode, const MenuChoices& choices) {
    switch (mode) {
        case MainMode::Recording:
        case MainMode::Ready:
            return liveItems(choices);
        case MainMode::Review: {
            PopupMenu menu{item("再生中ファイルを左参照枠へ登録", mc::kCopyToReference),
                           separator()};
            for (MenuItem& entry : liveItems(choices)) menu.push_back(std::move(entry));
            return menu;
        }
        case MainMode::AllList:
            return {
                item("バックアップ", mc::kBackup),
                item("バックアップフォルダ設定", mc::kBackupFolder),
                separator(),
                item("保存フォルダ設定", mc::kSavingFolder),
                item("保存映像のリスト作成", mc::kRebuildCatalogue),
                separator(),
                item("Helpの表示", mc::kHelp),
            };
    }
    return {};
}

}  // namespace

PopupMenu menuButtonMenu(MainMode mode, const MenuChoices& choices) {
    PopupMenu menu = menuOfMode(mode, choices);
    menu.push_back(separator());
    menu.push_back(item(mc::kAboutLabel, mc::kAbout));
    return menu;
}

PopupMenu pictureMenu() {
    return {item("現ファイルを参照ファイル(左枠)へ登録", mc::kCopyToReference), separator(),
            item("Helpの表示", mc::kHelp)};
}

std::optional<PopupMenu> listRowMenu(CatalogueListKind list, MainMode mode) {
    switch (list) {
        case CatalogueListKind::All:
            return PopupMenu{
                item("メモの編集", mc::kAllListMemo), item("ID変更", mc::kAllListChangeId),
                item("別名で保存", mc::kAllListSaveAs), item("削除(&D)", mc::kAllListDelete)};
        case CatalogueListKind::Id:
            if (mode == MainMode::Recording) return std::nullopt;
            return PopupMenu{item("ID変更", mc::kReviewChangeId),
                             item("削除(&D)", mc::kIdListDelete),
                             item("別名で保存", mc::kIdListSaveAs)};
        case CatalogueListKind::Reference:
            if (mode == MainMode::Recording) return std::nullopt;
            return PopupMenu{item("メモの編集", mc::kReferenceMemo),
                             item("削除(&D)", mc::kReferenceDelete),
                             item("別名で保存", mc::kReferenceSaveAs)};
    }
    return std::nullopt;
}

const MenuItem* findMenuItem(const PopupMenu& menu, int command) {
    for (const MenuItem& entry : menu) {
        if (!entry.isSubmenu && entry.command == command) return &entry;
        if (const MenuItem* inner = findMenuItem(entry.submenu, command)) return inner;
    }
    return nullptr;
}

}  // namespace tarvix
