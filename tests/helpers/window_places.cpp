// The main window's places for the end-to-end scripts, from the layout the
// program itself uses: one line per control, "NAME X Y WIDTH HEIGHT" in
// client coordinates, then "picture" and "window" (the size the layout
// raised the client size to). A script clicks a control by its name, so a
// change of the layout moves the scripts' clicks with it.
//
// window_places CLIENT_WIDTH CLIENT_HEIGHT [CAPTURE_WIDTH CAPTURE_HEIGHT]
//   the capture size (key 1) places the picture and what sits at its edges;
//   640 x 480 when left out, as the settings file's default.
#include <charconv>
#include <cstdio>
#include <string_view>

#include "app/core/window_layout.h"

namespace {

// Every control by the name the scripts use; a new control fails the build
// here until it has one.
const char* nameOf(tarvix::ControlId id) {
    using tarvix::ControlId;
    switch (id) {
        case ControlId::Ok:
            return "ok";
        case ControlId::Quit:
            return "quit";
        case ControlId::Record:
            return "record";
        case ControlId::AllListButton:
            return "all-list-button";
        case ControlId::ResetR:
            return "reset-r";
        case ControlId::ResetHead:
            return "reset-head";
        case ControlId::IdListButton:
            return "id-list-button";
        case ControlId::Stop:
            return "stop";
        case ControlId::Erase:
            return "erase";
        case ControlId::SetId:
            return "set-id";
        case ControlId::ChanId:
            return "chan-id";
        case ControlId::Memo:
            return "memo";
        case ControlId::Save:
            return "save";
        case ControlId::Bkup:
            return "bkup";
        case ControlId::BkupF:
            return "bkup-f";
        case ControlId::Menu:
            return "menu";
        case ControlId::Trim:
            return "trim";
        case ControlId::TimePane:
            return "time-pane";
        case ControlId::IdList:
            return "id-list";
        case ControlId::ReferenceList:
            return "reference-list";
        case ControlId::AllList:
            return "all-list";
        case ControlId::Bar:
            return "bar";
        case ControlId::IdDisplay:
            return "id-display";
        case ControlId::CountDisplay:
            return "count-display";
        case ControlId::PortIndicator:
            return "port-indicator";
    }
    return "unnamed";
}

bool number(const char* text, int& out) {
    const std::string_view s(text);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && end == s.data() + s.size() && out > 0;
}

void print(const char* name, const tarvix::Rect& r) {
    std::printf("%s %d %d %d %d\n", name, r.x, r.y, r.width, r.height);
}

}  // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    int captureWidth = tarvix::kFallbackCaptureWidth;
    int captureHeight = tarvix::kFallbackCaptureHeight;
    const bool sizes =
        (argc == 3 || argc == 5) && number(argv[1], width) && number(argv[2], height) &&
        (argc == 3 || (number(argv[3], captureWidth) && number(argv[4], captureHeight)));
    if (!sizes) {
        std::fprintf(
            stderr,
            "usage: window_places CLIENT_WIDTH CLIENT_HEIGHT [CAPTURE_WIDTH CAPTURE_HEIGHT]\n");
        return 2;
    }
    const tarvix::WindowLayout layout =
        tarvix::layoutWindow(width, height, captureWidth, captureHeight);
    for (const tarvix::ControlPlacement& p : layout.controls) print(nameOf(p.control), p.rect);
    print("picture", layout.picture);
    print("window", {0, 0, layout.width, layout.height});
    return 0;
}
