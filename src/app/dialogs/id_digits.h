#pragma once
#include <QPoint>
#include <QSize>
#include <QWidget>

class QPainter;

namespace tarvix {

// How one digit display of the keypads draws an ID.
struct IdDigitsLayout {
    QSize whiteFill;  // filled white at (0, 0) first; empty for none
    bool largeCells = true;
    QPoint firstCell;
    int step = 0;
    bool showLastDigit = false;  // 0 shows as one zero instead of nothing
};

// The keypads' displays.
inline const IdDigitsLayout kNewIdEntryDigits{{315, 66}, true, {20, 10}, 35, false};
inline const IdDigitsLayout kChangeIdEntryDigits{{255, 66}, true, {3, 10}, 30, false};
inline const IdDigitsLayout kPresentIdDigits{{}, true, {3, 10}, 30, true};
inline const IdDigitsLayout kHistoryDigits{{98, 33}, false, {2, 8}, 12, true};

// Draws `value` as eight cells of the digit strip, leading zeros blank. Each
// cell is combined with AND onto what is there, so the black glyphs darken
// the background and their white leaves it as it was.
void drawIdDigits(QPainter& painter, int value, const IdDigitsLayout& layout);

// A display control showing one number; it can report clicks.
class IdDigitsView : public QWidget {
    Q_OBJECT
  public:
    IdDigitsView(const IdDigitsLayout& layout, QWidget* parent);
    void setValue(int value);
    int value() const { return value_; }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    IdDigitsLayout layout_;
    int value_ = 0;
};

}  // namespace tarvix
