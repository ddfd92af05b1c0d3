#pragma once
#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "app/core/keypad.h"
#include "config/config_store.h"
#include "video/camera_offset.h"

class QPushButton;

namespace tarvix {

class IdDigitsView;

// The new-ID keypad ("Input ID"): the patient ID before a recording
// (capture form: "Start capture" and "SET ID") or for setting the current ID
// (set-ID form: "Set ID" and "Cancel"). It offers the ten latest IDs, opens
// where it was last confirmed, and moves the camera offset by the arrow keys
// and by dragging across the entry display while the live picture runs
// behind it. Read `idValue()` after exec(), whatever the result.
class CGetNewID : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kCaptureMode = 0;
    static constexpr int kSetIdMode = 1;

    // The keypad reads the ID history and its position from `settings`,
    // stores its position there, and moves the camera offset.
    CGetNewID(QWidget* parent, ConfigStore& settings, CameraOffsetControl& cameraOffset,
              int idValue, int setIdMode);
    int idValue() const { return entry_.value(); }
    // Asked when the examiner confirms: a text means the recording cannot
    // start; it is shown over the keypad, which stays open.
    void setRefuseStart(std::function<std::string()> refuseStart) {
        refuseStart_ = std::move(refuseStart);
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void apply(const KeypadCommand& command);
    void refreshEntry();
    void refreshHistory();
    // "Start capture", "Set ID" and Enter: remember the position, then OK.
    void confirm();
    void placeWindow();

    std::function<std::string()> refuseStart_;
    ConfigStore& settings_;
    CameraOffsetControl& cameraOffset_;
    IdEntry entry_;
    OffsetDrag drag_{kOffsetKeypadDragStep};
    IdDigitsView* entryView_ = nullptr;
    std::array<IdDigitsView*, kIdHistoryEntries> historyViews_{};
};

}  // namespace tarvix
