#pragma once
#include <functional>
#include <optional>

#include "app/core/catalogue_port.h"
#include "app/core/command_table.h"
#include "app/core/main_context.h"
#include "app/core/main_edits.h"
#include "app/core/main_head_input.h"
#include "app/core/main_keys.h"
#include "app/core/main_pointer.h"
#include "app/core/main_ports.h"
#include "app/core/main_recording.h"
#include "app/core/main_review.h"
#include "app/core/main_storage.h"
#include "app/core/menu_model.h"
#include "backup/backup_worker.h"
#include "catalogue/memo_tags.h"
#include "platform/core/trash.h"
#include "sensors/sensor_port.h"
#include "util/file_job.h"
#include "video/worker_ports.h"

namespace tarvix {

class ConfigStore;

// What the window's control drives. Every port is there: a service this
// build does not have yet is a null object (NoCatalogueRebuild) that
// honestly does nothing, so no controller asks whether a port exists.
struct MainPorts {
    CataloguePort* catalogue = nullptr;
    Trash* trash = nullptr;
    RecorderPort* recorder = nullptr;
    PreviewPort* preview = nullptr;
    PlaybackPort* playback = nullptr;
    SerialSensorPort* sensor = nullptr;
    PhonePort* phone = nullptr;
    HeadPort* head = nullptr;
    CameraPort* camera = nullptr;
    CatalogueRebuildPort* rebuild = nullptr;
    RecordingStorage* storage = nullptr;
    BackupPort* backup = nullptr;
    // The memo inside the recording files.
    MemoTags* memoTags = nullptr;
    // The worker of the file operations that may take seconds.
    FileJob* fileJob = nullptr;
};

// The objects the controller shares with the workers and the window; owned
// where the program is wired, for the whole run.
struct MainShared {
    // The review state between the controller (commands) and the playback
    // worker (position, frame count).
    PlaybackControl& playback;
    // Published by the controller's layout, read by the workers and the
    // picture widget.
    PictureGeometry& geometry;
    // Captured when the window initialises.
    ProgramFolder& programFolder;
    // What support needs afterwards: catalogue write failures, adoptions.
    DiagnosticsLog& log;
};

// The feature controllers of the main window, each given only the ports it
// uses; they share the window's context.
struct MainFeatures {
    // `showPopupMenu` shows a menu (at a point, or at the cursor) and runs
    // the chosen command.
    MainFeatures(
        MainContext& context, const MainPorts& ports,
        const std::function<void(const PopupMenu&, std::optional<MenuPoint>)>& showPopupMenu);

    ReviewController review;
    HeadInputController headInput;
    RecordingFlow recording;
    EditsController edits;
    StorageController storage;
    PointerInput pointer;
};

class MainController;

// What the command table's handlers call.
struct CommandTargets {
    MainController& main;
    MainFeatures& features;
    MainView& view;
};

// The controller of the main window: its modes, the 100 ms timer, the
// dispatch of keys and commands to the feature controllers, and the
// start-up and shutdown sequences. Everything runs on the UI thread.
class MainController {
  public:
    using ReviewPosition = tarvix::ReviewPosition;

    // Throws std::invalid_argument when a port is missing.
    MainController(MainView& view, ConfigStore& config, const MainPorts& ports,
                   const MainShared& shared);

    // Window creation: loads the settings. False when they are damaged (the
    // message has been shown and the program must end, saving nothing).
    bool onCreate();
    // Window initialisation; ends by starting the capture flow.
    void onInitDialog();
    // Shutdown after the window has closed.
    void onDestroy();

    // One tick of the main timer.
    void tick();
    // The repaint sequence: layout for the view's client size, the mode's
    // control set and the displays of the mode.
    void repaint();
    // Changes the mode as the transition table (mode_transitions.cpp) says
    // for `event`, and applies the new mode's control set. The program
    // changes its mode only so.
    void changeMode(ModeEvent event);
    // Sets a mode and applies its control set, the table aside: for tests
    // that start in a mode.
    void setMode(MainMode mode);
    // The whole list: every video worker stopped, the catalogue in one list.
    void wholeList();

    // A key meant for the main window: true when it was used or swallowed,
    // false when it goes its normal way (to the focused control).
    bool handleKey(MainKey key, bool shift);
    // Runs a window command (a button's, a menu item's or a key's number,
    // found in the command table); unknown numbers do nothing.
    void runCommand(int command);
    // The Menu button shows the menu of the mode; a right click on a list
    // row (`row` -1 when no row was hit) shows the list's menu. The chosen
    // item's command goes to runCommand.
    void menuButton();
    void listRightClick(CatalogueListKind list, int row);
    // The Menu button's menu as it would be shown now.
    PopupMenu menuButtonMenuNow() const;

    // The feature controllers, for the window's events that go straight to
    // one (the mouse, the lists, the workers' reports).
    MainFeatures& features() { return features_; }

    // For tests: the window's state as the controller keeps it.
    MainState& state() { return context_.state; }
    const MainState& state() const { return context_.state; }
    const WindowLayout& layout() const { return context_.layout; }
    // The millisecond clock of the double Space press (tests set their own).
    void setMillisecondClock(std::function<long long()> nowMs) {
        context_.nowMs = std::move(nowMs);
    }

  private:
    void showPopupMenu(const PopupMenu& menu, std::optional<MenuPoint> at = std::nullopt);
    void applyModeLayout(MainMode mode);
    void relayout();

    MainContext context_;
    MainFeatures features_;
};

}  // namespace tarvix
