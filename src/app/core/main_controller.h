#pragma once
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/core/bar_picture.h"
#include "app/core/catalogue_port.h"
#include "app/core/head_input_watch.h"
#include "app/core/main_keys.h"
#include "app/core/main_ports.h"
#include "app/core/main_state.h"
#include "app/core/main_view.h"
#include "app/core/menu_model.h"
#include "app/core/window_layout.h"
#include "backup/backup_worker.h"
#include "catalogue/memo_tags.h"
#include "config/program_folder.h"
#include "platform/core/trash.h"
#include "sensors/sensor_port.h"
#include "util/diagnostics_log.h"
#include "util/file_job.h"
#include "util/geometry.h"
#include "video/playback_control.h"
#include "video/worker_ports.h"

namespace tarvix {

class ConfigStore;

// What the controller drives. Every port is there: a service this build does
// not have yet is a null object (NoCatalogueRebuild) that honestly does
// nothing, so the controller never asks whether a port exists.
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

// Bounded waits for a worker to end. They replace fixed sleeps: a command
// goes on as soon as the worker is gone, and never hangs on a stalled one.
inline constexpr int kHandOverWaitMs = 2000;
inline constexpr int kShutdownWaitMs = 3000;

// Ticks of the 100 ms main timer before a recording starts after the preview
// has ended, and before a restarted recording starts after the old one ended.
inline constexpr int kStartCountdownTicks = 5;
inline constexpr int kRestartCountdownTicks = 3;

// The controller of the main window: its modes, the 100 ms timer, the
// commands that switch modes, and the start-up and shutdown sequences.
// Everything runs on the UI thread.
class MainController {
  public:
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

    // Commands.
    void startCaptureFlow();
    void stopRecording();
    void restartRecording();
    void wholeList();
    void quit();
    // The window's close box: like quit, but the preview is left to the shutdown.
    void closeBox();
    // SIGTERM, SIGINT or SIGHUP (a logout or a shutdown of the machine): a
    // running recording is kept and listed as if stop had been pressed,
    // then the program closes like Quit.
    void endBySignal();
    void about();
    // The backup by date (button bkup): the date keypad, then the copy of
    // the matching recordings with its progress dialog.
    void backupCommand();
    // Button bkupF: the folder browser for the backup folder (key 15).
    void chooseBackupFolderCommand();
    // A new saving folder (key 16), then the catalogue made from it; a
    // cancelled rebuild keeps the old folder and the old catalogue.
    void chooseSavingFolderCommand();
    // The catalogue made again from the recordings on disk.
    void rebuildCatalogueCommand();
    // A backup run ended (posted to the UI thread): failures are reported.
    void backupFinished();
    // The Reset head button: in the manual head mode it switches the posture
    // (supine, seated) drawn on the recording, otherwise it re-aims the
    // heading over the next ticks.
    void resetHeadButton();
    // A click on the port indicator: the board is looked for one port
    // further down (wrapping round), and the recording restarts on it.
    void portIndicatorClicked();
    // The recording worker stopped itself at its frame limit (posted to the
    // UI thread): ends in Review as if stop had been pressed.
    void recordingReachedItsLimit();

    // One tick of the main timer.
    void tick();
    // The repaint sequence: layout for the view's client size, the mode's
    // control set and the displays of the mode.
    void repaint();

    void setMode(MainMode mode);  // sets the mode and applies its control set
    void applyModeLayout(MainMode mode);
    void drawTimeDisplay();
    void drawBar(BarForm form);
    // The date and time of the recording `path` in the time pane.
    void drawFileTime(const std::string& path);

    // A key meant for the main window: true when it was used or swallowed,
    // false when it goes its normal way (to the focused control).
    // `headPreset` is the position a MainKey::HeadPreset key stands for.
    bool handleKey(MainKey key, bool shift, int headPreset = 0);

    // Review playback. togglePlay starts, pauses or resumes the shown
    // recording (in AllList it opens the selected row and plays it);
    // stepFrames holds the playback `step` frames from where it is.
    void togglePlay();
    void stepFrames(int step);

    // For a window that follows Review (the eye-movement window): the
    // recording shown, the frame on screen and the review range in frames;
    // nothing outside Review or without a recording.
    struct ReviewPosition {
        std::string path;
        int frame = 0;
        int frameCount = 0;
        int rangeFirst = 0;
        int rangeLast = 0;
    };
    std::optional<ReviewPosition> reviewPosition() const;
    // Holds the playback on `frame` (kept within the recording), as a press
    // on the bar does; starts the worker held there when none runs. Nothing
    // outside Review.
    void seekToFrame(int frame);

    // The three lists: a row became selected (also when the program selected
    // it), a double-click (`row` -1 when no row was hit), the ID list button.
    void listRowSelected(CatalogueListKind list, int row);
    void listDoubleClicked(CatalogueListKind list, int row);
    void idListButton();
    // The catalogue's listeners: its row count changed, a write failed.
    void catalogueCountChanged(int rows);
    void catalogueSaveFailed();

    // The mouse, in client pixels. A release passes two stages: every left
    // release anywhere in the window first, then the one on the window's
    // own surface (not on a button or a list).
    void leftButtonDown(int x, int y);
    void mouseMovedTo(int x, int y);
    // (x, y): where the release was, in client pixels (-1 when unknown).
    void leftButtonUpAnywhere(int x = -1, int y = -1);
    void leftButtonUp(int x, int y);
    void leftDoubleClick(int x, int y);
    void rightButtonUp();
    // A right press: in Review on the picture it opens the picture's menu.
    void rightButtonDown(int x, int y);

    // Menus. The Menu button shows the menu of the mode; a right click on a
    // list row (`row` -1 when no row was hit) shows the list's menu. The
    // chosen item's command goes to runCommand.
    void menuButton();
    void listRightClick(CatalogueListKind list, int row);
    // Runs a window command (a menu item's number); unknown numbers do
    // nothing.
    void runCommand(int command);
    // The Menu button's menu as it would be shown now.
    PopupMenu menuButtonMenuNow() const;

    // The operations on recordings. `fromAllList` picks the selected row of
    // the whole list over the recording shown in Review.
    void eraseButton();
    // The Delete key: the question first, when a recording is concerned.
    void eraseAfterQuestion();
    // Delete from a list's menu, after the Delete key's question.
    void deleteShown();
    void deleteSelected();
    void saveAs(bool fromAllList, bool askedByButton);
    void changeId(bool fromAllList);
    void setIdButton();
    void trimButton();
    void copyToReference();
    void editMemo();
    void setCameraAddress();
    void openHelp();

    // For tests: the window's state as the controller keeps it.
    MainState& state() { return state_; }
    const MainState& state() const { return state_; }
    const WindowLayout& layout() const { return layout_; }
    // The millisecond clock of the double Space press (tests set their own).
    void setMillisecondClock(std::function<long long()> nowMs) { nowMs_ = std::move(nowMs); }

  private:
    // What each window command does, filled once at construction.
    void registerCommands();
    void addCommand(int command, std::function<void()> action);
    void showPopupMenu(const PopupMenu& menu, std::optional<MenuPoint> at = std::nullopt);
    // A camera menu command: the choice is stored; while recording, the
    // recording restarts on the new camera.
    void cameraChosen(int command);
    // The head-input commands (main_head_input.cpp): where the head
    // position comes from, and the sensor's axis mapping.
    void chooseManualHead();
    void chooseBoard();
    void choosePhone();
    void chooseDirection(int direction);
    void showPhoneSetup();
    // The quiet-sensor watch (main_head_input.cpp): started afresh with a
    // recording or a new source, checked on every Recording tick, ended
    // (its warning gone) when the mode is left.
    void restartHeadInputWatch();
    void watchHeadInput();
    void endHeadInputWatch();
    // The port indicator as it stands, quiet sensor included.
    void drawPortIndicator();
    // Stops both sensor workers and waits (bounded) until they are gone.
    void stopSensors();
    // Start-up: the stored port is checked and, if it does not open, the
    // board is searched for; the board then gets its start byte once.
    void checkBoardPortAtStartUp();
    static const MainPorts& requireAllPorts(const MainPorts& ports);
    // Why a recording cannot start now ("" when it can): asked when the
    // examiner confirms the keypad, which then stays open.
    std::string refusalToStart();
    // The recording's file stopped taking frames: warn at once, stop and
    // list what was stored.
    void recordingWriteFailed();
    // Recordings on disk that the catalogue misses get their rows.
    void adoptRecordingsWithoutRow();
    void relayout();
    void applyListAction(const ListAction& action);
    // Plays playPath from its first frame and starts the main timer.
    void startPlayback();
    void pressOnBar(int v);
    int hitRegionAt(int x, int y) const;
    void resetReviewRange();
    // Starts the sensor and a recording of currentId.
    void startRecordingWorker();
    // Recording-mode input.
    bool manualHeadMode() const;
    void headingResetStep();
    void setHeadPresetByKey(int preset);
    void stepCameraOffset(int delta);
    void clickWhileRecording(int x, int y);
    void recordingButtonDown(int x);
    void recordingMouseMove(int x);
    void recordingButtonUp(int x, int y);
    // A stopped recording with no frame in its file: no row, the empty file
    // to the trash, and the examiner told why.
    void dropEmptyRecording(const std::string& path, RecordingProblem problem);
    bool trimOwnerMatches() const;
    void stopPlaybackAndPreview();
    void waitForWorkers(int timeoutMs);
    // Moves a recording's file to the trash (nothing for an empty path or a
    // file that is not there) and reports a move that failed.
    void discardFile(const std::string& path);
    void saveSettingsAndCatalogue();
    // A folder from the browser for a settings key: nothing when cancelled
    // or when the path does not fit the key (the examiner is told).
    std::optional<std::string> chooseFolderFor(const std::string& title);
    // The recording operations' shared steps.
    void registerEditCommands();
    void stopPlaybackNow();
    void showCounter();
    // Moves a recording the examiner deleted to the trash, saying so when
    // the file is missing or cannot be moved.
    void deleteToTrash(const std::string& path);
    // After a copy that did not complete: the examiner is told (a cancel
    // needs no message).
    void reportCopyEnd(const CopyOutcome& outcome, const std::string& source);
    // Review shows `path` from its start, the whole bar as range.
    void reviewAfresh(const std::string& path);
    void writeMemoTag(const std::string& path, const std::string& memo);
    // Runs `body` on the file job's worker as `what` and waits for its end
    // while the window goes on painting (main_file_jobs.cpp). `failure`
    // gets why it failed. None: the window closed and the job still runs.
    // Copies `source` to `target` (util/file_copy) as a cancellable job.
    FileJobEnd copyOnWorker(const std::string& source, const std::string& target, bool replace,
                            std::string& why);
    FileJobEnd runFileJob(const std::string& what, bool cancellable, FileJob::Body body,
                          std::string& failure);

    MainView& view_;
    ConfigStore& config_;
    const MainPorts ports_;
    PlaybackControl& playback_;
    PictureGeometry& geometry_;
    ProgramFolder& programFolder_;
    DiagnosticsLog& log_;
    MainState state_;
    WindowLayout layout_;
    std::function<long long()> nowMs_;
    HeadInputWatch headWatch_;
    std::unordered_map<int, std::function<void()>> commands_;
};

}  // namespace tarvix
