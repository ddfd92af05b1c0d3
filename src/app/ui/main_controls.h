#pragma once
#include <QPushButton>
#include <QTableView>
#include <map>

#include "app/core/control_ids.h"
#include "app/ui/canvas_control.h"
#include "app/ui/picture_widget.h"

namespace tarvix {

// The 25 controls of the main window and the picture area under them.
// Buttons are found by their caption's role through `button`, displays
// through `canvas`, the three lists through `list`; every control also has
// an object name (its caption, or the display's name) for tests.
struct MainControls {
    std::map<ControlId, QWidget*> byId;
    PictureWidget* picture = nullptr;

    QWidget* control(ControlId id) const { return byId.at(id); }
    QPushButton* button(ControlId id) const { return static_cast<QPushButton*>(byId.at(id)); }
    CanvasControl* canvas(ControlId id) const { return static_cast<CanvasControl*>(byId.at(id)); }
    QTableView* list(ControlId id) const { return static_cast<QTableView*>(byId.at(id)); }
};

MainControls createMainControls(QWidget* window, FrameSlot& slot, const PictureGeometry& geometry);

// The sixteen buttons that carry an image, with the image they start with.
void setButtonImages(const MainControls& controls);

}  // namespace tarvix
