#pragma once
#include <array>

namespace tarvix {

// The 25 controls of the main window, numbered as the rest of the program
// (menus, key handling, list notifications) refers to them.
enum class ControlId : int {
    Ok = 1,                // hidden at start-up and never shown
    Quit = 2,              // "Quit", image EXIT
    Record = 1000,         // starts the capture flow (REC, F1)
    AllListButton = 1001,  // whole list
    ResetR = 1002,         // restart the recording (F1 while recording)
    ResetHead = 1004,
    IdListButton = 1005,
    Stop = 1007,  // stop the recording (F2)
    Erase = 1009,
    SetId = 1012,
    ChanId = 1013,
    Memo = 1014,
    Save = 1016,
    Bkup = 1018,
    BkupF = 1020,
    Menu = 1021,
    Trim = 1028,
    TimePane = 1030,
    IdList = 1032,
    ReferenceList = 1033,
    AllList = 1034,
    Bar = 1038,
    IdDisplay = 1041,
    CountDisplay = 1045,
    PortIndicator = 1052,
};

inline constexpr int kControlCount = 25;

inline constexpr std::array<ControlId, kControlCount> kAllControls = {
    ControlId::Record,
    ControlId::AllListButton,
    ControlId::ResetR,
    ControlId::ResetHead,
    ControlId::IdListButton,
    ControlId::Stop,
    ControlId::Erase,
    ControlId::SetId,
    ControlId::ChanId,
    ControlId::Memo,
    ControlId::Save,
    ControlId::Bkup,
    ControlId::BkupF,
    ControlId::Menu,
    ControlId::Trim,
    ControlId::Quit,
    ControlId::Ok,
    ControlId::AllList,
    ControlId::IdList,
    ControlId::ReferenceList,
    ControlId::TimePane,
    ControlId::Bar,
    ControlId::IdDisplay,
    ControlId::CountDisplay,
    ControlId::PortIndicator,
};

inline constexpr int controlNumber(ControlId id) {
    return static_cast<int>(id);
}

}  // namespace tarvix
