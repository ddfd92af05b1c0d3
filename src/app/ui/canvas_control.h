#pragma once
#include <QImage>
#include <QWidget>

namespace tarvix {

// A display control that keeps what was drawn into it, like a static picture
// control drawn on with a device context: the draw functions paint into its
// image and the control shows the image. What no draw has covered yet stays
// transparent, so the window's background (or the picture under the time
// pane) shows through.
class CanvasControl : public QWidget {
    Q_OBJECT
  public:
    explicit CanvasControl(QWidget* parent = nullptr);

    // The image at the control's current size (a control placed while hidden
    // gets its resize event only when shown, so the size is checked here).
    QImage& canvas();
    const QImage& canvas() const { return canvas_; }
    // Call after drawing into canvas().
    void canvasChanged() { update(); }
    // A control that notifies clicks keeps its mouse presses (they do not
    // reach the window below) and emits clicked on a left release over it.
    void setNotifiesClicks(bool on) { notifiesClicks_ = on; }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage canvas_;
    bool notifiesClicks_ = false;
};

}  // namespace tarvix
