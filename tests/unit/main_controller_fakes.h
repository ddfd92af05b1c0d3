/*
 * Stands in for what the main controller is given, so a test can drive it with no real window,
 * camera or sensor. A test sets public fields beforehand as scripted answers, lets the controller
 * act, then reads back the event texts and the last values the fakes kept. The recorder, preview
 * and playback share one small state machine for start, stop and wait, so a test decides when a
 * worker ends. Backups, copies, file jobs and the camera offset rules run on real classes.
 * ControllerFakes ties the pieces together, hands out their addresses as ports and makes a last
 * check when it is destroyed.
 */
#pragma once
// Recording fakes of the main window, the catalogue and the workers, all
// writing into one event log so tests can check the order of steps.
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/core/main_controller.h"
#include "config/config_store.h"
#include "lines_log.h"
#include "video/camera_offset.h"

namespace tarvix::testing {

struct EventLog {
    std::vector<std::string> events;
    void add(std::string e) { events.push_back(std::move(e)); }
    // Compares whole texts, so an event with a detail must be spelled out: after "trash:/a" was
    // added, has("trash") is false.
    bool has(const std::string& e) const {
        for (const auto& x : events) {
            if (x == e) return true;
        }
        return false;
    }
    // Position of the first event equal to `e`, or -1.
    int indexOf(const std::string& e) const {
        // A missing event gives -1, which is less than any real position. A test that only checks
        // indexOf("a") < indexOf("b") therefore also passes when "a" never happened, so check its
        // presence too.
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i] == e) return static_cast<int>(i);
        }
        return -1;
    }
    // Exact matches only, unlike LinesLog::count, which counts by the beginning of the text.
    int count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e ? 1 : 0;
        return n;
    }
    void clear() { events.clear(); }
};

// The window as the controller sees it. Calls with a short argument put it in the event text;
// larger ones leave a bare event and keep the value in a field. Some calls leave no event at all,
// so a test on those must read the field instead.
class FakeView : public MainView {
  public:
    explicit FakeView(EventLog& log) : log_(log) {}

    KeypadResult keypad;  // what the keypad answers
    ModeLayout lastModeLayout;
    TimeDisplay lastTime;
    BarPicture lastBar;
    ColumnWidths widths{120, 220, 100, 500, 500};
    std::vector<std::string> messages;

    // Answers from the last layout shown, not from a history. The first entry for the control
    // decides, and a control the layout does not name counts as hidden.
    bool shown(ControlId id) const {
        for (const auto& v : lastModeLayout.visibility) {
            if (v.control == id) return v.visible;
        }
        return false;
    }

    void setTitleAndIcon(const std::string& title) override { log_.add("title:" + title); }
    void showMaximizedAndHideOk() override { log_.add("maximized"); }
    int clientWidth() const override { return 1920; }
    int clientHeight() const override { return 1040; }
    void loadButtonImages() override { log_.add("images"); }
    void applyListFont(const ListFontChoice& f) override { log_.add("font:" + f.face); }
    void setupListColumns(const ColumnWidths&) override { log_.add("columns"); }
    void placeControls(const WindowLayout&) override { log_.add("place"); }
    void showModeLayout(const ModeLayout& l) override {
        lastModeLayout = l;
        log_.add("modeLayout");
    }
    // The box appears by its control number, then the value: a box whose control number is 7,
    // drawn with 12, gives "number:7:12".
    void drawNumberBox(ControlId box, int n) override {
        log_.add("number:" + std::to_string(controlNumber(box)) + ":" + std::to_string(n));
    }
    void drawTimeDisplay(const TimeDisplay& t) override {
        lastTime = t;
        log_.add("time:" + t.text);
    }
    void drawBar(const BarPicture& b) override {
        lastBar = b;
        log_.add("bar");
    }
    void drawFileTime(const std::string& text) override { log_.add("fileTime:" + text); }
    // The quiet state is part of the event text, so digits "3" log "sensorIndicator:3" or
    // "sensorIndicator:3 quiet". Since EventLog compares whole texts, these are two different
    // events.
    void drawSensorIndicator(const PortDisplay& p) override {
        log_.add("sensorIndicator:" + p.digits + (p.quiet ? " quiet" : ""));
        portQuiet = p.quiet;
    }
    bool portQuiet = false;   // the port indicator as last drawn
    std::string headWarning;  // the quiet-sensor notice, "" when cleared
    void clearRecordMarks() override { log_.add("clearMarks"); }
    void fillPictureWhite() override { log_.add("pictureWhite"); }
    // The order in the text is x, y, width, height: a rectangle at 10,20 that is 30 wide and 40
    // high gives "clearFace:10,20,30,40".
    void clearToButtonFace(const Rect& r) override {
        log_.add("clearFace:" + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                 std::to_string(r.width) + "," + std::to_string(r.height));
    }
    void showHandCursor(bool hand) override { log_.add(hand ? "cursor:hand" : "cursor:arrow"); }
    void focusAllList() override { log_.add("focusAllList"); }
    void startMainTimer() override { log_.add("timerStart"); }
    void stopMainTimer() override { log_.add("timerStop"); }
    // The keypad asks whether the recording may start when the examiner
    // confirms; a refusal is kept, and the examiner then gives up (cancel).
    KeypadResult runNewIdKeypad(int presetId,
                                const std::function<std::string()>& refuseStart) override {
        log_.add("keypad:" + std::to_string(presetId));
        // The start check is called only when the scripted answer accepts. A test of a cancelled
        // keypad therefore does not exercise refuseStart at all.
        if (keypad.accepted) {
            const std::string refusal = refuseStart();
            if (!refusal.empty()) {
                refusals.push_back(refusal);
                log_.add("keypad.refused");
                // The id typed is handed back even though the answer is now a cancel, so the
                // controller must go by the accepted flag and not by the id.
                return {false, keypad.id};
            }
        }
        return keypad;
    }
    std::vector<std::string> refusals;
    std::string warning;  // the recording warning over the picture, "" when cleared
    // Showing the warning is logged but clearing it is not, so a test of the clearing must look at
    // `warning` being empty.
    void showRecordingWarning(const std::string& text) override {
        warning = text;
        log_.add("warning");
    }
    void clearRecordingWarning() override { warning.clear(); }
    // Neither the notice nor its clearing is logged; `headWarning` holds the present state only.
    void showHeadInputWarning(const std::string& text) override { headWarning = text; }
    void clearHeadInputWarning() override { headWarning.clear(); }
    // The event does not carry the text. To check the wording, read `messages`, which keeps the
    // texts in the order shown.
    void showMessage(const std::string& text) override {
        messages.push_back(text);
        log_.add("message");
    }
    void showAbout() override { log_.add("about"); }
    void showEyeMovement() override { log_.add("eyeMovement"); }
    // The menus shown, with where; each showing answers with `menuChoice`
    // (0: closed without a choice).
    std::vector<PopupMenu> menus;
    std::vector<std::optional<MenuPoint>> menuPoints;
    int menuChoice = 0;
    // The same choice answers each showing until the test changes it, so a menu that leads to a
    // second menu gets the same number twice.
    int runPopupMenu(const PopupMenu& menu, std::optional<MenuPoint> at) override {
        menus.push_back(menu);
        menuPoints.push_back(at);
        log_.add("menu");
        return menuChoice;
    }
    // The date keypad's answer (nothing: cancelled).
    std::optional<int> datePrefix;
    std::optional<int> runBackupDateKeypad() override {
        log_.add("dateKeypad");
        return datePrefix;
    }
    // The progress dialog stays open until the copy has ended, then shows
    // what the dialog would show last.
    BackupProgress lastBackup;
    std::string lastBackupPrefix;
    // Runs the wait on the calling thread, as a modal dialog holds up its caller. What the backup
    // posts meanwhile stays queued until the test calls runPosted.
    void runBackupProgress(const std::string& prefixText, BackupPort& backup) override {
        log_.add("backupProgress:" + prefixText);
        // The wait is bounded to 30 seconds and its result is not looked at. The progress is read
        // after it, because read earlier it would show a copy still under way.
        backup.waitFinished(30000);
        lastBackupPrefix = prefixText;
        lastBackup = backup.progress();
    }
    std::optional<std::string> chosenFolder;  // what the folder browser answers
    std::vector<std::string> folderTitles;
    std::optional<std::string> chooseFolder(const std::string& title) override {
        folderTitles.push_back(title);
        log_.add("chooseFolder");
        return chosenFolder;
    }
    // The dialogs of the operations on recordings, each with its scripted
    // answer. The copy dialog runs the real copy to its end (or cancels it
    // at once with `cancelCopy`), as the window's dialog does.
    bool okAnswer = true;
    std::vector<std::string> questions;
    bool askOkCancel(const std::string& text) override {
        questions.push_back(text);
        log_.add("ask");
        return okAnswer;
    }
    std::optional<int> keypadAnswer;
    // Shares its answer with runSetIdKeypad. Left unset, both answer with nothing.
    std::optional<int> runChangeIdKeypad(int id) override {
        log_.add("changeIdKeypad:" + std::to_string(id));
        return keypadAnswer;
    }
    std::optional<int> runSetIdKeypad(int presetId) override {
        log_.add("setIdKeypad:" + std::to_string(presetId));
        return keypadAnswer;
    }
    bool cancelCopy = false;
    bool keepSource = false;
    std::vector<CopyRequest> copies;
    CopyOutcome runCopyDialog(const CopyRequest& request) override {
        copies.push_back(request);
        log_.add("copyDialog");
        RecordingRewriter rewriter;
        rewriter.start(request.job);
        // The stop is requested after the start and before the wait, so cancelling goes through
        // the rewriter's own stop path. How much was copied by then depends on timing.
        if (cancelCopy) rewriter.requestStop();
        rewriter.waitFinished(60000);
        // The end and the failure are read only after the wait, and while the local rewriter still
        // exists. `keepSource` is passed on as the test set it, whatever the copy did.
        return {rewriter.end(), keepSource, rewriter.failure()};
    }
    // The file jobs waited for, by what they were called.
    std::vector<std::string> fileJobs;
    // The name is noted before the wait, so a job that fails or runs past the 60 seconds is still
    // listed.
    void waitForFileJob(FileJob& job) override {
        fileJobs.push_back(job.what());
        log_.add("fileJob");
        job.waitFinished(60000);
    }
    std::string saveAnswer;
    std::vector<std::pair<std::string, bool>> saveDialogs;  // proposed name, wmv filter
    // Leaves no event; the proposals are in `saveDialogs`, in the order asked.
    std::string chooseSaveFile(const std::string& fileName, bool wmv) override {
        saveDialogs.emplace_back(fileName, wmv);
        return saveAnswer;
    }
    std::optional<std::string> textAnswer;
    std::vector<std::pair<std::string, std::string>> textDialogs;  // caption, text
    std::optional<std::string> runTextDialog(const std::string& caption,
                                             const std::string& text) override {
        textDialogs.emplace_back(caption, text);
        log_.add("textDialog");
        return textAnswer;
    }
    std::string installedFolder = "/nonexistent-install";
    std::string installedFilesFolder() const override { return installedFolder; }
    std::vector<std::string> openedDocuments;
    bool documentsOpen = true;  // false: no program on the machine shows them
    // The path is noted whether or not the opening is scripted to succeed, so a test can check
    // what was tried.
    bool openDocument(const std::string& path) override {
        openedDocuments.push_back(path);
        return documentsOpen;
    }
    void fillPictureEmpty() override { log_.add("pictureEmpty"); }
    void closeWindow() override { log_.add("close"); }
    // May come from a worker's thread (the end of a backup).
    void postToUiThread(std::function<void()> task) override {
        // The task is only queued here. It runs when the test calls runPosted, on the thread that
        // calls it and not on the poster's.
        std::lock_guard lock(postedMutex);
        posted.push_back(std::move(task));
        log_.add("post");
    }
    // Runs what was posted, as the event loop would after the current event.
    void runPosted() {
        // The tasks are taken out under the lock and run after it is released. A task may itself
        // post, which would lock the same non-recursive mutex again and change the vector being
        // walked. What it posts waits for the next runPosted.
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard lock(postedMutex);
            tasks = std::move(posted);
            // A moved-from vector has no guaranteed contents, so it is emptied explicitly;
            // otherwise a task might be left to run twice.
            posted.clear();
        }
        for (auto& task : tasks) task();
    }
    // Guards `posted`, which a worker's thread may be adding to while the test takes the tasks
    // out.
    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
    ColumnWidths allListColumnWidths() const override { return widths; }

  private:
    EventLog& log_;
};

// Holds three plain lists of paths in place of the window's lists. Adding, removing and clearing
// change them; filling, moving and memo calls only leave an event.
class FakeCatalogue : public CataloguePort {
  public:
    explicit FakeCatalogue(EventLog& log) : log_(log) {}
    int loadResult = 0;
    bool saveResult = true;
    std::vector<std::string> rows;  // paths of the whole list, top row first
    std::vector<std::string> idRows;
    std::vector<std::string> referenceRows;

    int load() override {
        log_.add("catalogue.load");
        return loadResult;
    }
    bool save() override {
        log_.add("catalogue.save");
        return saveResult;
    }
    void finishWrites() override { log_.add("catalogue.finishWrites"); }
    void addRecordingRow(const std::string& path, const std::string& memo) override {
        // Goes in at the front because row 0 is the top and the newest recording is on top. The
        // memo is not kept here and can be checked only in the event.
        rows.insert(rows.begin(), path);
        log_.add("catalogue.add:" + path + "|" + memo);
    }
    // Does not derive the id list from `rows`; a test that needs rows in it sets `idRows` itself.
    void fillIdList(int id) override { log_.add("catalogue.fillIdList:" + std::to_string(id)); }
    void fillLengths() override { log_.add("catalogue.fillLengths"); }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    void selectLastIdRow() override { log_.add("catalogue.selectLast"); }
    void removeAllRows() override {
        rows.clear();
        referenceRows.clear();
        log_.add("catalogue.removeAll");
    }
    void removeRecordingRows(const std::string& path) override {
        log_.add("catalogue.remove:" + path);
        // Takes out each row equal to the path, duplicates included. The whole text must match,
        // while allListEntry is content with a part of it.
        std::erase(rows, path);
    }
    std::optional<CatalogueEntry> allListEntry(const std::string& path) const override {
        for (const std::string& row : rows) {
            // Matches a part of the row, so "0012.avi" finds "/data/0012.avi". The topmost match
            // wins, and an empty path matches the top row of a list that has one. The entry
            // carries the full row and no memo.
            if (row.find(path) != std::string::npos) return CatalogueEntry{row, ""};
        }
        return std::nullopt;
    }
    // Reports success without renaming the row, so a later lookup still finds the old path. Tests
    // check the move by its event.
    bool moveRecordingRow(const std::string& path, const std::string& newPath) override {
        log_.add("catalogue.move:" + path + ">" + newPath);
        return true;
    }
    bool setAllListMemo(const std::string& path, const std::string& memo) override {
        log_.add("catalogue.memo:" + path + "|" + memo);
        return true;
    }
    // Answers with nothing for any recording, even after setReferenceMemo, which only logs.
    std::optional<std::string> referenceMemo(const std::string&) const override {
        return std::nullopt;
    }
    void setReferenceMemo(const std::string& path, const std::string& memo) override {
        log_.add("catalogue.referenceMemo:" + path + "|" + memo);
    }
    void appendReferenceRow(const std::string& memo, const std::string& path) override {
        log_.add("catalogue.reference:" + memo + "|" + path);
    }
    std::string rowPath(CatalogueListKind list, int row) const override {
        // Picks the list by reference, without copying it. A kind other than All or Id reads the
        // reference list.
        const std::vector<std::string>& paths = list == CatalogueListKind::All  ? rows
                                                : list == CatalogueListKind::Id ? idRows
                                                                                : referenceRows;
        // A row below 0 or past the end gives an empty path instead of reading outside the vector.
        // With two rows, 0 and 1 are valid; -1 and 2 give the empty path.
        return row >= 0 && row < static_cast<int>(paths.size()) ? paths[row] : std::string();
    }

  private:
    EventLog& log_;
};

// Keeps memos per file in memory, as the tag module keeps them in the file.
class FakeMemoTags : public MemoTags {
  public:
    // Keyed by the path's text, so two spellings of one file count as two recordings.
    std::map<std::string, std::string> memos;
    MemoTagFault fault = MemoTagFault::None;
    unsigned saveCode = 0;  // of a failed write
    int error = 0;
    MemoTagResult readMemo(const std::filesystem::path& recording) override {
        MemoTagResult r{fault, 0, 0, {}};
        // Looking up an unknown recording adds it to the map with an empty memo, so the size of
        // `memos` also counts files that were only read. With a fault set, the map is untouched
        // and the memo stays empty.
        if (r.ok()) r.memo = memos[recording.string()];
        return r;
    }
    // Set on failed writes too. Before the first write it is the default id, which equals no
    // running thread's, so a comparison with the test's own thread needs a write to have happened.
    std::thread::id writtenOn;  // the thread of the last write
    MemoTagResult writeMemo(const std::filesystem::path& recording,
                            const std::string& memo) override {
        writtenOn = std::this_thread::get_id();
        // A failed write leaves the earlier memo in place, so a test can check that the old text
        // survives.
        if (fault == MemoTagFault::None) memos[recording.string()] = memo;
        return {fault, saveCode, error, {}};
    }
};

class FakeStorage : public RecordingStorage {
  public:
    explicit FakeStorage(EventLog& log) : log_(log) {}
    Room room = Room::Enough;
    AdoptionReport adoption;
    Room roomForRecording() override {
        log_.add("storage.room");
        return room;
    }
    AdoptionReport adoptRecordingsWithoutRow() override {
        log_.add("storage.adopt");
        return adoption;
    }
    void removeLeftoverWorkingFiles() override { log_.add("storage.leftovers"); }

  private:
    EventLog& log_;
};

class FakeRebuild : public CatalogueRebuildPort {
  public:
    explicit FakeRebuild(EventLog& log) : log_(log) {}
    bool recordingsOnDisk = false;
    bool closesWithOk = true;
    std::string message;
    bool hasRecordings() override { return recordingsOnDisk; }
    // Keeps the message for the test and answers at once; nothing is rebuilt.
    bool runRebuildDialog(const std::string& m) override {
        message = m;
        log_.add("rebuild");
        return closesWithOk;
    }

  private:
    EventLog& log_;
};

class FakeTrash : public Trash {
  public:
    explicit FakeTrash(EventLog& log) : log_(log) {}
    bool result = true;
    // Moves no file, whatever it answers. A test that looks at the disk afterwards still finds the
    // recording there.
    bool moveToTrash(const std::string& path) override {
        log_.add("trash:" + path);
        return result;
    }

  private:
    EventLog& log_;
};

// A worker that runs until it is told to stop and then ends either at once
// when waited for, or only when the test says so (`endsOnWait` false).
class FakeWorkerState {
  public:
    FakeWorkerState(EventLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    bool running = false;
    bool stopRequested = false;
    bool endsOnWait = true;
    bool refusesStart = false;  // as a worker whose last run has not ended
    int starts = 0;

    // `what` is appended directly to the event, so the caller supplies the colon: ":12" gives
    // "recorder.start:12". A refused start changes neither the flags nor the count and logs
    // ".refused" instead.
    bool start(const std::string& what) {
        if (refusesStart) {
            log_.add(name_ + ".refused");
            return false;
        }
        running = true;
        stopRequested = false;
        ++starts;
        log_.add(name_ + ".start" + what);
        return true;
    }
    void requestStop() {
        // A stop while idle is logged but not remembered.
        if (running) stopRequested = true;
        log_.add(name_ + ".stop");
    }
    bool waitFinished(int timeoutMs) {
        log_.add(name_ + ".wait:" + std::to_string(timeoutMs));
        // Does not sleep, whatever the timeout. An idle worker gives true; a running one gives
        // false until a stop was requested, and with `endsOnWait` false it goes on giving false
        // until the test calls end().
        if (running && stopRequested && endsOnWait) running = false;
        return !running;
    }
    // Ends the run without an event, as a worker that finishes by itself, so the log holds only
    // what the controller asked for.
    void end() { running = false; }

  private:
    EventLog& log_;
    std::string name_;
};

class FakeRecorder : public RecorderPort {
  public:
    FakeRecorder(EventLog& log) : w(log, "recorder") {}
    FakeWorkerState w;
    std::string path;  // what the next start records into
    std::vector<int> ids;
    int elapsed = 0;
    long frames = 1;  // frames in the file of the current recording
    RecordingProblem why = RecordingProblem::None;
    std::string failure;  // a write failure of the current recording ("" for none)
    std::string current;

    bool start(int id) override {
        // Checked before anything is noted, so after a refusal `ids` and recordingPath still
        // describe the recording before.
        if (w.refusesStart) return w.start("");
        ids.push_back(id);
        // Copied at the start, so a test can set `path` for the next recording without changing
        // what the current one reports.
        current = path;
        return w.start(":" + std::to_string(id));
    }
    void requestStop() override { w.requestStop(); }
    bool active() const override { return w.running; }
    bool waitFinished(int t) override { return w.waitFinished(t); }
    std::string recordingPath() const override { return current; }
    int elapsedMs() const override { return elapsed; }
    long framesWritten() const override { return frames; }
    // Follows from `failure`, so setting the text is enough and the two answers cannot disagree.
    bool writeFailed() const override { return !failure.empty(); }
    std::string writeFailure() const override { return failure; }
    RecordingProblem problem() const override { return why; }
};

class FakePreview : public PreviewPort {
  public:
    FakePreview(EventLog& log) : w(log, "preview") {}
    FakeWorkerState w;
    bool handedOver = false;  // the last stop left the picture for a recording
    bool start() override { return w.start(""); }
    void requestStop() override {
        handedOver = false;
        w.requestStop();
    }
    // Logs the same "preview.stop" as a plain stop; only `handedOver` tells the two apart.
    void handOverToRecording() override {
        handedOver = true;
        w.requestStop();
    }
    bool active() const override { return w.running; }
    bool waitFinished(int t) override { return w.waitFinished(t); }
};

class FakePlayback : public PlaybackPort {
  public:
    FakePlayback(EventLog& log) : w(log, "playback"), log_(log) {}
    FakeWorkerState w;
    bool start(const std::string& path) override { return w.start(":" + path); }
    void requestStop() override { w.requestStop(); }
    bool active() const override { return w.running; }
    bool waitFinished(int t) override { return w.waitFinished(t); }
    // Shows a picture without starting the worker, so active() does not change.
    void showFirstFrame(const std::string& path) override { log_.add("playback.first:" + path); }

  private:
    EventLog& log_;
};

// The serial sensor: its port searches answer from `presentPorts` the way
// the real searches do over the ports that open.
class FakeSensor : public SerialSensorPort {
  public:
    explicit FakeSensor(EventLog& log) : log_(log) {}
    std::set<int> presentPorts;
    void startSerial() override { log_.add("sensor.start"); }
    void stopSerial() override { log_.add("sensor.stop"); }
    bool waitSerialFinished(int) override {
        log_.add("sensor.wait");
        return true;
    }
    std::optional<int> checkedPort(int configured) override {
        log_.add("sensor.check:" + std::to_string(configured));
        // With ports 3 and 5 present, 3 stays 3, while 4 gives 5, the highest, since the set is
        // sorted.
        if (presentPorts.count(configured)) return configured;
        if (presentPorts.empty()) return std::nullopt;
        return *presentPorts.rbegin();
    }
    std::optional<int> nextPortDown(int current) override {
        log_.add("sensor.next:" + std::to_string(current));
        // Must come first: the last line reads the highest port, which an empty set does not have.
        if (presentPorts.empty()) return std::nullopt;
        // Finds the first port not below the current one, so the port before it is the next lower.
        // With 3, 5 and 7 present, 5 gives 3 and 6 gives 5; from 3 nothing is lower and it wraps
        // to 7. A lone port gives itself.
        const auto below = presentPorts.lower_bound(current);
        if (below != presentPorts.begin()) return *std::prev(below);
        return *presentPorts.rbegin();
    }
    std::uint64_t packetsRefused() const override { return refused; }
    std::uint64_t refused = 0;  // what the board's reader has refused so far

  private:
    EventLog& log_;
};

class FakePhone : public PhonePort {
  public:
    explicit FakePhone(EventLog& log) : log_(log) {}
    std::vector<std::string> addresses{"192.168.1.20"};
    void startReceiver() override { log_.add("phone.start"); }
    void stopReceiver() override { log_.add("phone.stop"); }
    bool waitReceiverFinished(int) override {
        log_.add("phone.wait");
        return true;
    }
    std::vector<std::string> localAddresses() override { return addresses; }

  private:
    EventLog& log_;
};

// Leaves an event for each command but none for reading the sample count, which changes only when
// the test sets `samples`.
class FakeHead : public HeadPort {
  public:
    explicit FakeHead(EventLog& log) : log_(log) {}
    void setDirection(int d) override { log_.add("head.direction:" + std::to_string(d)); }
    void armHeadingReset() override { log_.add("head.arm"); }
    void applyHeadingReset() override { log_.add("head.apply"); }
    void setStraightAhead() override { log_.add("head.straight"); }
    void buildHeadModel() override { log_.add("head.model"); }
    void setHeadPreset(int n) override { log_.add("head.preset:" + std::to_string(n)); }
    void resetHeadingNow() override { log_.add("head.resetNow"); }
    std::uint64_t samplesReceived() const override { return samples; }
    std::uint64_t samples = 0;  // what the sensor has delivered so far

  private:
    EventLog& log_;
};

// Counts the camera-control calls; the offset rules are the real ones.
class CountingCameraLibrary : public CameraControlLibrary {
  public:
    int lastOffset = 0;
    int setOffsetCalls = 0;
    int init(int) override { return 0; }
    int setOffset(int, int offset, int) override {
        lastOffset = offset;
        ++setOffsetCalls;
        return 0;
    }
    int finish(int) override { return 0; }
};

class FakeCamera : public CameraPort {
  public:
    explicit FakeCamera(EventLog& log) : log_(log) {
        auto counting = std::make_unique<CountingCameraLibrary>();
        // The plain pointer is taken before the move, which leaves `counting` empty. `offsets`
        // then owns the library, so `library` is valid only as long as `offsets` keeps it.
        library = counting.get();
        offsets.setLibrary(std::move(counting));
    }
    int found = 2;
    CameraOffsetControl offsets;  // the real offset record and its clamps
    CountingCameraLibrary* library = nullptr;
    // Returns the offset as recorded after the step, which may differ from the old value plus
    // `delta` at a clamp. No event is logged; use `library` to see what reached the camera.
    int stepOffset(int delta) override {
        offsets.step(delta);
        return offsets.record().offset;
    }
    void applyStartupOffset() override {
        offsets.startUp();
        log_.add("camera.offset");
    }
    int probeCameras() override {
        log_.add("camera.probe");
        return found;
    }

  private:
    EventLog& log_;
};

// Every fake the controller can be given, sharing one event log.
struct ControllerFakes {
    // Must stay the first member: the fakes below hold references to it, and members are built in
    // order and destroyed in reverse, so the log outlives them.
    EventLog log;
    FakeView view{log};
    FakeCatalogue catalogue{log};
    FakeTrash trash{log};
    FakeRecorder recorder{log};
    FakePreview preview{log};
    FakePlayback playback{log};
    FakeSensor sensor{log};
    FakePhone phone{log};
    FakeHead head{log};
    FakeCamera camera{log};
    FakeRebuild rebuild{log};
    NoCatalogueRebuild noRebuild;
    FakeStorage storage{log};
    BackupWorker backup;  // the real copy, into the tests' folders
    FakeMemoTags memoTags;
    FileJob fileJob;
    LinesLog diagnostics;
    ConfigStore config;
    PlaybackControl playbackControl;
    PictureGeometry geometry;
    ProgramFolder programFolder;

    // Every controller test also checks the modes' transition table: a mode
    // change the table does not expect is logged, and fails the test here.
    ~ControllerFakes() {
        // The phrase has to match the logged wording; if that changes, the check passes without
        // testing anything. EXPECT is used because a fatal assertion cannot be used in a
        // destructor.
        EXPECT_EQ(diagnostics.countContaining("which the transition table does not expect"), 0)
            << ::testing::PrintToString(diagnostics.lines());
    }

    // Passes on the `diagnostics` that the destructor looks through, so a controller given another
    // log would escape that check.
    MainShared shared() { return {playbackControl, geometry, programFolder, diagnostics}; }
    // The workers and services of a running window, with no rebuild offered.
    MainPorts workerPorts() {
        // The ports are addresses of this object's members, so it must outlive the controller that
        // uses them.
        MainPorts p;
        p.catalogue = &catalogue;
        p.trash = &trash;
        p.recorder = &recorder;
        p.preview = &preview;
        p.playback = &playback;
        p.sensor = &sensor;
        p.phone = &phone;
        p.head = &head;
        p.camera = &camera;
        p.rebuild = &noRebuild;
        p.storage = &storage;
        p.backup = &backup;
        p.memoTags = &memoTags;
        p.fileJob = &fileJob;
        return p;
    }
    MainPorts allPorts() {
        // Builds on workerPorts and exchanges only the rebuild, so a port added there reaches both
        // sets.
        MainPorts p = workerPorts();
        p.rebuild = &rebuild;
        return p;
    }
};

}  // namespace tarvix::testing
