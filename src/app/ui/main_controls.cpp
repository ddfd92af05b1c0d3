/*
 * Builds the main window's controls from tables and files them by id in one map, from which the
 * typed accessors fetch them again. Creation comes first; the images are put on the buttons
 * afterwards, through the same map. All widgets are created as children of the window, so the
 * returned struct holds plain pointers that must not outlive it.
 */
#include "app/ui/main_controls.h"

#include "app/ui/button_images.h"
#include "app/ui/catalogue_views.h"

namespace tarvix {
namespace {

struct ButtonDef {
    ControlId id;
    const char* caption;
};

// The caption serves as object name and accessible name and is not shown as text. An id must stand
// in just one of the three tables: the map keeps one widget per id, and the accessors cast it
// without a check.
constexpr ButtonDef kButtons[] = {
    {ControlId::Record, "record"},
    {ControlId::AllListButton, "ALL list"},
    {ControlId::ResetR, "ResetR"},
    {ControlId::ResetHead, "Reset head"},
    {ControlId::IdListButton, "ID list"},
    {ControlId::Stop, "stop"},
    {ControlId::Erase, "erase"},
    {ControlId::SetId, "setid"},
    {ControlId::ChanId, "chanid"},
    {ControlId::Memo, "memo"},
    {ControlId::Save, "save"},
    {ControlId::Bkup, "bkup"},
    {ControlId::BkupF, "bkupF"},
    {ControlId::Menu, "Menu"},
    {ControlId::Trim, ">trim<"},
    {ControlId::Quit, "Quit"},
    {ControlId::Ok, "OK"},
};

struct DisplayDef {
    ControlId id;
    const char* name;
};

constexpr DisplayDef kDisplays[] = {
    {ControlId::TimePane, "timePane"},           {ControlId::Bar, "bar"},
    {ControlId::IdDisplay, "idDisplay"},         {ControlId::CountDisplay, "countDisplay"},
    {ControlId::PortIndicator, "portIndicator"},
};

struct ListDef {
    ControlId id;
    const char* name;
};

constexpr ListDef kLists[] = {
    {ControlId::AllList, "allList"},
    {ControlId::IdList, "idList"},
    {ControlId::ReferenceList, "referenceList"},
};

// OK has no entry, as it carries text instead. Each id here must also be in kButtons, or the
// lookup in setButtonImages throws.
constexpr std::pair<ControlId, ButtonImage> kImages[] = {
    {ControlId::Record, ButtonImage::Record},
    {ControlId::AllListButton, ButtonImage::AllList},
    {ControlId::ResetR, ButtonImage::Restart},
    {ControlId::ResetHead, ButtonImage::TwoHeads},
    {ControlId::IdListButton, ButtonImage::IdList},
    {ControlId::Stop, ButtonImage::Stop},
    {ControlId::Erase, ButtonImage::Erase},
    {ControlId::SetId, ButtonImage::SetId},
    {ControlId::ChanId, ButtonImage::ChangeId},
    {ControlId::Memo, ButtonImage::Memo},
    {ControlId::Save, ButtonImage::Save},
    {ControlId::Bkup, ButtonImage::Backup},
    {ControlId::BkupF, ButtonImage::BackupFolder},
    {ControlId::Menu, ButtonImage::Menu},
    {ControlId::Trim, ButtonImage::Trim},
    {ControlId::Quit, ButtonImage::Exit},
};

}  // namespace

MainControls createMainControls(QWidget* window, FrameSlot& slot, const PictureGeometry& geometry) {
    MainControls c;
    // Created first, so every control lies above it.
    c.picture = new PictureWidget(slot, geometry, window);
    c.picture->setObjectName("picture");
    for (const ButtonDef& def : kButtons) {
        auto* button = new QPushButton(window);
        button->setObjectName(def.caption);
        button->setAccessibleName(def.caption);
        button->setAutoDefault(false);  // Enter is the window's key, not a button's
        c.byId[def.id] = button;
    }
    // The OK button exists for the dialog's own protocol only; it never shows.
    c.button(ControlId::Ok)->setText("OK");
    // Hidden explicitly, because otherwise it would appear along with its parent window.
    c.button(ControlId::Ok)->hide();
    for (const DisplayDef& def : kDisplays) {
        auto* display = new CanvasControl(window);
        display->setObjectName(def.name);
        c.byId[def.id] = display;
    }
    for (const ListDef& def : kLists) c.byId[def.id] = createCatalogueListView(window, def.name);
    return c;
}

// Needs the filled map from createMainControls. Calling it again puts the starting images back.
void setButtonImages(const MainControls& controls) {
    for (const auto& [id, image] : kImages) {
        QPushButton* button = controls.button(id);
        const QPixmap pixmap = buttonImage(image);
        button->setIcon(QIcon(pixmap));
        // The icon is 6 pixels smaller than its image each way, so a 38 by 38 image is drawn at 32
        // by 32.
        button->setIconSize(pixmap.size() - QSize(6, 6));
    }
}

}  // namespace tarvix
