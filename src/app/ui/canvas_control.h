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

    QImage& canvas() { return canvas_; }
    const QImage& canvas() const { return canvas_; }
    // Call after drawing into canvas().
    void canvasChanged() { update(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage canvas_;
};

}  // namespace tarvix
