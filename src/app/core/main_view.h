#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/core/bar_picture.h"
#include "app/core/control_ids.h"
#include "app/core/display_texts.h"
#include "app/core/list_settings.h"
#include "app/core/menu_model.h"
#include "app/core/mode_table.h"
#include "app/core/window_layout.h"
#include "backup/backup_worker.h"
#include "util/file_job.h"
#include "video/recording_rewrite.h"

namespace tarvix {

// What the new-ID keypad gives back when it closes.
struct KeypadResult {
    bool accepted = false;  // "Start capture"
    int id = 0;             // the ID on the keypad, either way
};

// A copy of a recording for the copy dialog ("thread"): a trim waits for OK
// (the examiner may tick "keep the original"), an ID rewrite starts at once.
struct CopyRequest {
    RewriteJob job;
    bool trim = false;
    // The frames the progress line counts to; 0: the source's frame count.
    int progressTotal = 0;
};

// How the copy dialog ended.
struct CopyOutcome {
    RewriteEnd end = RewriteEnd::Cancelled;  // Complete only for a verified file
    bool keepSource = false;                 // a trim's "keep the original" box
    std::string failure;                     // why a copy failed
};

// The main window as the controller sees it. The Qt window implements it;
// tests use a recording fake. Every call but postToUiThread is made on the
// UI thread.
class MainView {
  public:
    virtual ~MainView() = default;

    // Start-up chrome, in the order the start-up calls them.
    virtual void setTitleAndIcon(const std::string& title) = 0;
    virtual void showMaximizedAndHideOk() = 0;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    virtual void loadButtonImages() = 0;
    virtual void applyListFont(const ListFontChoice& font) = 0;
    virtual void setupListColumns(const ColumnWidths& allListWidths) = 0;

    // Layout and the mode's control set.
    virtual void placeControls(const WindowLayout& layout) = 0;
    virtual void showModeLayout(const ModeLayout& layout) = 0;

    // The window's own displays.
    virtual void drawNumberBox(ControlId box, int n) = 0;
    virtual void drawTimeDisplay(const TimeDisplay& time) = 0;
    virtual void drawBar(const BarPicture& bar) = 0;
    // A recording's date and time (fileTimeText) at the right of the time pane.
    virtual void drawFileTime(const std::string& text) = 0;
    // The sensor badge with the port number over it.
    virtual void drawSensorIndicator(const PortDisplay& port) = 0;
    // Clears the 20 x 20 square above the picture's centre and the record
    // dot when a recording stops.
    virtual void clearRecordMarks() = 0;
    virtual void fillPictureWhite() = 0;
    // Paints `area` of the window surface with the button face again.
    virtual void clearToButtonFace(const Rect& area) = 0;
    // The hand cursor while the picture is pressed, the arrow otherwise.
    virtual void showHandCursor(bool hand) = 0;
    // Gives the keyboard focus to the whole list.
    virtual void focusAllList() = 0;

    // The 100 ms main timer.
    virtual void startMainTimer() = 0;
    virtual void stopMainTimer() = 0;

    // A warning over the picture that stays until cleared (a recording that
    // stopped itself because its file could not be written).
    virtual void showRecordingWarning(const std::string& text) = 0;
    virtual void clearRecordingWarning() = 0;
    // A notice over the picture (on screen only, never in the file) while
    // the head sensor sends nothing.
    virtual void showHeadInputWarning(const std::string& text) = 0;
    virtual void clearHeadInputWarning() = 0;

    // Modal dialogs and messages (OK button). The keypad asks
    // `refuseStart` when the examiner confirms: a text means the recording
    // cannot start; it is shown and the keypad stays open.
    virtual KeypadResult runNewIdKeypad(int presetId,
                                        const std::function<std::string()>& refuseStart) = 0;
    virtual void showMessage(const std::string& text) = 0;
    // Shows `menu` at `at` (client pixels) or, without a point, at the mouse
    // cursor, until it closes: the chosen item's command, 0 for none.
    virtual int runPopupMenu(const PopupMenu& menu, std::optional<MenuPoint> at) = 0;
    // The backup date keypad: the date prefix on OK, nothing when cancelled.
    virtual std::optional<int> runBackupDateKeypad() = 0;
    // The backup's progress dialog over the running `backup`; returns when
    // the examiner closes it (the copy may go on).
    virtual void runBackupProgress(const std::string& prefixText, BackupPort& backup) = 0;
    // The folder browser with `title`: the chosen folder, nothing when cancelled.
    virtual std::optional<std::string> chooseFolder(const std::string& title) = 0;
    virtual void showAbout() = 0;
    // Opens (or raises) the eye-movement window of the recording in Review.
    virtual void showEyeMovement() = 0;
    // A question with OK and Cancel: true for OK.
    virtual bool askOkCancel(const std::string& text) = 0;
    // The change-ID keypad showing `id`, and the new-ID keypad in its
    // set-ID form starting at `presetId`: the entered ID, nothing when
    // cancelled.
    virtual std::optional<int> runChangeIdKeypad(int id) = 0;
    virtual std::optional<int> runSetIdKeypad(int presetId) = 0;
    // The copy dialog; returns when the copy has ended (its worker joined).
    virtual CopyOutcome runCopyDialog(const CopyRequest& request) = 0;
    // Waits for the started file job `job` while the window goes on
    // painting; past a second its progress dialog shows (with Cancel where
    // the job can stop). Returns when the job has ended, after a cancel
    // (the job may be ending still), or when the program is closing.
    virtual void waitForFileJob(FileJob& job) = 0;
    // The save-file dialog proposing `fileName` with the wmv (or avi)
    // filter: the chosen path, "" when cancelled.
    virtual std::string chooseSaveFile(const std::string& fileName, bool wmv) = 0;
    // The one-line text dialog (memo, camera address) with `caption` above
    // the text: the text on OK, nothing on Cancel.
    virtual std::optional<std::string> runTextDialog(const std::string& caption,
                                                     const std::string& text) = 0;
    // The folder of the program's own files where the installed help page
    // lies (beside the executable in a build folder, under share/ when
    // installed).
    virtual std::string installedFilesFolder() const = 0;
    // Opens a document with the desktop's program for it; false when none took it.
    virtual bool openDocument(const std::string& path) = 0;
    // The picture pane filled light blue (200, 200, 255), the strip left of
    // it with the button face: nothing is shown.
    virtual void fillPictureEmpty() = 0;
    // Closes the window as cancelled; the shutdown follows.
    virtual void closeWindow() = 0;
    // Runs `task` on the UI thread once the current event is done. The only
    // call that may come from any thread.
    virtual void postToUiThread(std::function<void()> task) = 0;

    // Current widths of the whole list's five columns.
    virtual ColumnWidths allListColumnWidths() const = 0;
};

}  // namespace tarvix
