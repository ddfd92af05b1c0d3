#include "app/dialogs/cdayretr.h"

#include <QKeyEvent>
#include <QPainter>

#include "app/dialogs/digit_strip.h"
#include "app/dialogs/id_digits.h"
#include "app/dialogs/keypad_buttons.h"
#include "app/dialogs/keypad_keys.h"

namespace tarvix {

// The large entry display: the prefix followed by '?' placeholders, so the
// examiner sees how much of the date is still open ("2020????" is a year).
class DateEntryView : public QWidget {
  public:
    explicit DateEntryView(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);  // paints itself whole
    }
    void setValue(int value) {
        value_ = value;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.fillRect(QRect(0, 0, 315, 66), Qt::white);
        const std::string text = dateEntryText(value_);
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        for (int k = 0; k < int(text.size()); ++k) {
            const char c = text[k];
            const QRect cell = c >= '0' && c <= '9' ? largeDigitCell(c) : kPlaceholderCell;
            painter.drawImage(QPoint(20 + 35 * k, 10), digitStrip(), cell);
        }
    }

  private:
    int value_ = 0;
};

namespace {

const IdDigitsLayout kRecentDateDigits{{98, 33}, false, {2, 5}, 12, true};

}  // namespace

CDayretr::CDayretr(QWidget* parent, std::function<std::time_t()> now)
    : QDialog(parent), now_(std::move(now)) {
    setWindowTitle("Backup / Year Month Day");
    setFixedSize(378, 512);
    setFocusPolicy(Qt::StrongFocus);

    entryView_ = new DateEntryView(this);
    entryView_->setGeometry(20, 21, 319, 70);
    entryView_->setObjectName("entry");

    makeKeypadGrid(this, {20, 92}, {72, 72}, {71, 71},
                   [this](const KeypadCommand& command) { apply(command); });
    makeKeypadButton(this, "Cancel", QRect(20, 380, 106, 71), [this] {
        reject();
    })->setObjectName("cancel");
    makeKeypadButton(this, "OK", QRect(129, 380, 106, 71), [this] {
        accept();
    })->setObjectName("ok");

    for (int i = 0; i < kRecentDateCount; ++i) {
        auto* view = new IdDigitsView(kRecentDateDigits, this);
        view->setGeometry(236, 92 + 36 * i, 103, 35);
        view->setObjectName(QString("date_%1").arg(i));
        view->setCursor(Qt::PointingHandCursor);
        connect(view, &IdDigitsView::clicked, this, [this, i] {
            entry_ = IdEntry(dates_[i]);
            entryView_->setValue(entry_.value());
        });
        dateViews_[i] = view;
    }
}

void CDayretr::showEvent(QShowEvent* event) {
    showTodayIfEmpty();
    QDialog::showEvent(event);
    setFocus();
}

void CDayretr::paintEvent(QPaintEvent* event) {
    // The list is today's at every repaint (the dialog may stay open past
    // midnight).
    dates_ = recentDates(now_());
    for (int i = 0; i < kRecentDateCount; ++i) {
        if (dateViews_[i]->value() != dates_[i]) dateViews_[i]->setValue(dates_[i]);
    }
    QDialog::paintEvent(event);
}

void CDayretr::changeEvent(QEvent* event) {
    // Back in front after another window covered it: an emptied entry shows
    // today again. Not at every paint: a key button repaints after each
    // press, and AC followed by 2 0 2 0 must type 2020.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) showTodayIfEmpty();
    QDialog::changeEvent(event);
}

void CDayretr::showTodayIfEmpty() {
    if (entry_.value() != 0) return;
    entry_ = IdEntry(recentDates(now_())[0]);
    entryView_->setValue(entry_.value());
}

void CDayretr::apply(const KeypadCommand& command) {
    if (command.action == KeypadAction::Confirm) {
        accept();
        return;
    }
    entry_.apply(command);
    entryView_->setValue(entry_.value());
}

void CDayretr::keyPressEvent(QKeyEvent* event) {
    if (!takeKeypadKey(*event, false, [this](const KeypadCommand& c) { apply(c); })) {
        QDialog::keyPressEvent(event);
    }
}

}  // namespace tarvix
