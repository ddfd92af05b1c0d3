#pragma once
#include <optional>
#include <string>

#include "app/core/bar_picture.h"
#include "app/core/catalogue_port.h"
#include "app/core/list_steps.h"
#include "app/core/main_context.h"
#include "video/worker_ports.h"

namespace tarvix {

// For a window that follows Review (the eye-movement window): the recording
// shown, the frame on screen and the review range in frames.
struct ReviewPosition {
    std::string path;
    int frame = 0;
    int frameCount = 0;
    int rangeFirst = 0;
    int rangeLast = 0;
};

// Review: the playback of the shown recording, its position bar and time,
// and what the three lists and the ID list button show.
class ReviewController {
  public:
    ReviewController(MainContext& context, PlaybackPort& playback, PreviewPort& preview,
                     CataloguePort& catalogue)
        : c_(context), playback_(playback), preview_(preview), catalogue_(catalogue) {}

    // togglePlay starts, pauses or resumes the shown recording (in AllList
    // it opens the selected row and plays it); stepFrames holds the playback
    // `step` frames from where it is, stepTenths `tenths` tenths of the
    // recording.
    void togglePlay();
    void stepFrames(int step);
    void stepTenths(int tenths);
    // Plays playPath from its first frame and starts the main timer.
    void startPlayback();
    // Stops the playback worker and waits (bounded) until it has let go of
    // its file.
    void stopPlayback();

    // Nothing outside Review or without a recording.
    std::optional<ReviewPosition> reviewPosition() const;
    // Holds the playback on `frame` (kept within the recording), as a press
    // on the bar does; starts the worker held there when none runs. Nothing
    // outside Review.
    void seekToFrame(int frame);
    // A press on the bar at bar position `v`, and a drag to `v` (-1: the
    // pointer left the bar band, which ends the drag).
    void pressOnBar(int v);
    void dragOnBar(int v);

    // The three lists: a row became selected (also when the program selected
    // it), a double-click (`row` -1 when no row was hit), the ID list button.
    void listRowSelected(CatalogueListKind list, int row);
    void listDoubleClicked(CatalogueListKind list, int row);
    void idListButton();

    // Review's timer tick: the bar and the time follow the playback.
    void tick();
    void drawBar(BarForm form);
    // The time pane of Review (blank in Ready and the whole list).
    void drawTimeDisplay();
    // The date and time of the recording `path` in the time pane.
    void drawFileTime(const std::string& path);
    // The whole bar as range, the position at its start, no drag.
    void resetRange();
    // Review shows `path` from its start, the whole bar as range.
    void showAfresh(const std::string& path);

  private:
    // Starts the playback worker on playPath and the timer that follows it;
    // a refused start is told and logged, and nothing runs.
    bool startPlaybackWorker();
    void applyListAction(const ListAction& action);

    MainContext& c_;
    PlaybackPort& playback_;
    PreviewPort& preview_;
    CataloguePort& catalogue_;
};

}  // namespace tarvix
