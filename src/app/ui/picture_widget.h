#pragma once
#include <QColor>
#include <QWidget>
#include <optional>

#include "util/geometry.h"
#include "video/frame_slot.h"

namespace tarvix {

// The picture area. Covers the whole client area under every control (mouse
// events go through to the window) and paints the latest picture a video
// worker put into the frame slot, scaled into the picture rectangle of the
// current layout. Only the UI thread touches it; workers only fill the slot.
class PictureWidget : public QWidget {
    Q_OBJECT
  public:
    // `geometry` says where the picture rectangle is.
    PictureWidget(FrameSlot& slot, const PictureGeometry& geometry, QWidget* parent);
    ~PictureWidget() override;

    // Shows a plain fill (the window's own commands, e.g. the whole list),
    // in place of anything a worker left in the slot.
    void showContent(PictureContent content);
    void setFaceColour(const QColor& face) { face_ = face; }
    // What is shown now (tests and the repaint read it).
    const std::optional<PictureContent>& content() const { return content_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Q_INVOKABLE void takeFromSlot();
    void setContent(PictureContent content);

    FrameSlot& slot_;
    const PictureGeometry& geometry_;
    std::optional<PictureContent> content_;
    QColor face_;
};

}  // namespace tarvix
