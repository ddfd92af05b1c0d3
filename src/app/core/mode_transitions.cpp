#include "app/core/mode_transitions.h"

namespace tarvix {
namespace {

constexpr ModeSet kRecording = modeBit(MainMode::Recording);
constexpr ModeSet kReady = modeBit(MainMode::Ready);
constexpr ModeSet kReview = modeBit(MainMode::Review);
constexpr ModeSet kAllList = modeBit(MainMode::AllList);

// The modes' transitions, the one picture of them: each event, the modes it
// is expected in, and the mode it leads to. The target never depends on the
// mode the event comes from; an event in a mode outside its row still leads
// there, and the controller logs it, so a flow the table does not know is
// seen without the examiner's window doing anything new.
// clang-format off
constexpr ModeTransition kTransitions[] = {
    {ModeEvent::WindowOpens,         kAllModes,                      MainMode::Ready,     "the window opens"},
    {ModeEvent::CaptureFlowStarts,   kReady | kReview | kAllList,    MainMode::Ready,     "the capture flow starts"},
    {ModeEvent::KeypadCancelled,     kReady,                         MainMode::Review,    "the keypad is cancelled"},
    {ModeEvent::RecordingStarts,     kReady,                         MainMode::Recording, "the recording starts"},
    {ModeEvent::RecordingNotStarted, kReady | kRecording,            MainMode::Ready,     "the recording did not start"},
    {ModeEvent::RecordingStops,      kRecording,                     MainMode::Review,    "the recording stops"},
    {ModeEvent::HeadInputChosen,     kRecording,                     MainMode::Recording, "a head input is chosen"},
    {ModeEvent::WholeListOpens,      kReady | kReview,               MainMode::AllList,   "the whole list opens"},
    {ModeEvent::ReviewOpens,         kReady | kReview | kAllList,    MainMode::Review,    "review opens"},
    {ModeEvent::RecordingErased,     kReady | kReview | kAllList,    MainMode::Ready,     "a recording is erased"},
    {ModeEvent::IdSetInWholeList,    kAllList,                       MainMode::Review,    "an ID is set in the whole list"},
};
// clang-format on

}  // namespace

std::span<const ModeTransition> modeTransitions() {
    return kTransitions;
}

const ModeTransition& transitionOf(ModeEvent event) {
    return kTransitions[static_cast<std::size_t>(event)];
}

}  // namespace tarvix
