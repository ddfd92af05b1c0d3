/*
 * Decides from a fixed table which controls show in a mode and which picture the Reset head button
 * carries. modeLayout walks the rows, takes the mode's column and lets extraHolds narrow the
 * result by the row's condition. It keeps no state, so a change of mode or of a condition needs a
 * fresh call before the window can follow.
 */
#include "app/core/mode_table.h"

#include <array>

namespace tarvix {
namespace {

// A control shown only when a condition holds as well as its mode column.
enum class Extra { None, TrimOwner, SensorArduino };

// The position in shown is what modeIndex returns, so the columns and that numbering must stay in
// step.
struct ModeRow {
    ControlId control;
    // Columns in mode order: Recording, Ready, Review, AllList.
    std::array<bool, kModeCount> shown;
    // Rows that leave this out depend on the mode alone.
    Extra extra = Extra::None;
};

constexpr bool o = true;   // shown
constexpr bool _ = false;  // hidden

// clang-format off
constexpr ModeRow kModeTable[] = {
    //                                Rec Rdy Rev All
    {ControlId::SetId,              {_, o, o, _}},
    {ControlId::IdDisplay,          {_, o, o, _}},
    {ControlId::Stop,               {o, _, _, _}},
    {ControlId::Trim,               {_, _, o, _}, Extra::TrimOwner},
    {ControlId::Quit,               {o, o, o, o}},
    {ControlId::ResetR,             {o, _, _, _}},
    {ControlId::ResetHead,          {o, _, _, _}},
    {ControlId::IdListButton,       {_, _, _, o}},
    {ControlId::AllListButton,      {_, o, o, _}},
    {ControlId::AllList,            {_, _, _, o}},
    {ControlId::ReferenceList,      {o, o, o, _}},
    {ControlId::IdList,             {o, o, o, _}},
    {ControlId::TimePane,           {o, _, o, _}},
    {ControlId::Bar,                {_, _, o, _}},
    {ControlId::Memo,               {_, o, o, o}},
    {ControlId::Erase,              {_, o, o, o}},
    {ControlId::ChanId,             {_, _, _, o}},
    {ControlId::PortIndicator,      {o, _, _, _}, Extra::SensorArduino},
    {ControlId::Record,             {_, o, o, _}},
    {ControlId::Save,               {_, _, _, o}},
    {ControlId::Bkup,               {_, _, _, o}},
    {ControlId::BkupF,              {_, _, _, o}},
};
// clang-format on

bool extraHolds(Extra extra, const ModeConditions& c) {
    switch (extra) {
        case Extra::TrimOwner:
            return c.trimOwnerMatches;
        case Extra::SensorArduino:
            return c.sensorModeHas1;
        case Extra::None:
            break;
    }
    return true;
}

}  // namespace

ModeLayout modeLayout(MainMode mode, const ModeConditions& conditions) {
    ModeLayout layout;
    layout.visibility.reserve(std::size(kModeTable));
    for (const ModeRow& row : kModeTable) {
        // The condition can only hide, never add: Trim in Review stays hidden while
        // trimOwnerMatches is false, and a true value does not bring it up in Ready.
        const bool visible = row.shown[modeIndex(mode)] && extraHolds(row.extra, conditions);
        layout.visibility.push_back({row.control, visible});
    }
    // Chosen in every mode, even where the button is hidden. A sensor mode text holding both 0 and
    // 1 gives TwoHeads here.
    layout.resetHeadImage =
        conditions.sensorModeHas0 ? ResetHeadImage::TwoHeads : ResetHeadImage::Front;
    return layout;
}

}  // namespace tarvix
