#pragma once
#include <vector>

#include "app/core/control_ids.h"
#include "app/core/main_mode.h"

namespace tarvix {

// Which image the Reset head button carries: two small head figures in the
// manual head mode, the head seen from the front with a sensor.
enum class ResetHeadImage { TwoHeads, Front };

// What the mode table needs besides the mode.
struct ModeConditions {
    bool trimOwnerMatches = false;  // the shown recording belongs to currentId
    bool sensorModeHas1 = false;    // key 5 text contains "1" (Arduino)
    bool sensorModeHas0 = false;    // key 5 text contains "0" (manual)
};

struct ControlVisibility {
    ControlId control;
    bool visible;
};

struct ModeLayout {
    // Only the controls the table names; others (Menu, the count display,
    // the OK button) are left as they are.
    std::vector<ControlVisibility> visibility;
    ResetHeadImage resetHeadImage = ResetHeadImage::Front;
};

// The one table that decides which controls show in which mode.
ModeLayout modeLayout(MainMode mode, const ModeConditions& conditions);

}  // namespace tarvix
