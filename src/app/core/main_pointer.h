#pragma once
#include <functional>

#include "app/core/main_context.h"
#include "app/core/main_edits.h"
#include "app/core/main_head_input.h"
#include "app/core/main_review.h"

namespace tarvix {

// The mouse on the main window, in client pixels, turned into the commands
// of the mode: the bar and the picture in Review, the head positions and the
// camera offset while recording.
class PointerInput {
  public:
    // `showPictureMenu` shows the picture's menu at a point and runs the
    // chosen command.
    PointerInput(MainContext& context, ReviewController& review, HeadInputController& headInput,
                 EditsController& edits, std::function<void(MenuPoint)> showPictureMenu)
        : c_(context),
          review_(review),
          headInput_(headInput),
          edits_(edits),
          showPictureMenu_(std::move(showPictureMenu)) {}

    // A release passes two stages: every left release anywhere in the
    // window first, then the one on the window's own surface (not on a
    // button or a list).
    void leftButtonDown(int x, int y);
    void mouseMovedTo(int x, int y);
    // (x, y): where the release was, in client pixels (-1 when unknown).
    void leftButtonUpAnywhere(int x = -1, int y = -1);
    void leftButtonUp(int x, int y);
    void leftDoubleClick(int x, int y);
    void rightButtonUp();
    // A right press: in Review on the picture it opens the picture's menu.
    void rightButtonDown(int x, int y);

  private:
    int hitRegionAt(int x, int y) const;

    MainContext& c_;
    ReviewController& review_;
    HeadInputController& headInput_;
    EditsController& edits_;
    std::function<void(MenuPoint)> showPictureMenu_;
};

}  // namespace tarvix
