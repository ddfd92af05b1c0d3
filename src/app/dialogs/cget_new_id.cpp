/*
 * Edits an ID from the on-screen keys, the keyboard and a list of earlier IDs, and shifts the
 * camera offset while the dialog is open. Buttons and keys meet in apply(), which sorts commands
 * into confirming, moving the offset and changing entry_; after a change, refreshEntry() redraws
 * the display. A drag across the entry band goes straight to the same camera offset. The settings
 * supply the history and the window position, and the position is written back only when confirm()
 * succeeds.
 */
#include "app/dialogs/cget_new_id.h"

#include <QGuiApplication>
#include <QScreen>

#include <QMessageBox>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "app/dialogs/id_digits.h"
#include "app/dialogs/keypad_buttons.h"
#include "app/dialogs/keypad_keys.h"
#include "config/config_store.h"

namespace tarvix {
namespace {

constexpr QSize kWindowSize{378, 512};

// The picture of the "Start capture" button: a red recording dot.
QIcon startCaptureIcon() {
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(220, 30, 30));
    // The circle spans 4 to 36 and half of the 2-pixel pen lies outside it, so the outline reaches
    // from 3 to 37 and stays inside the 40-pixel pixmap.
    painter.drawEllipse(QRectF(4, 4, 32, 32));
    return QIcon(pixmap);
}

}  // namespace

CGetNewID::CGetNewID(QWidget* parent, ConfigStore& settings, CameraOffsetControl& cameraOffset,
                     int idValue, int setIdMode)
    : QDialog(parent), settings_(settings), cameraOffset_(cameraOffset), entry_(idValue) {
    setWindowTitle("Input ID");
    setFixedSize(kWindowSize);
    setFocusPolicy(Qt::StrongFocus);

    entryView_ = new IdDigitsView(kNewIdEntryDigits, this);
    entryView_->setGeometry(20, 21, 319, 70);
    // The drag across the display belongs to the dialog (camera offset).
    entryView_->setAttribute(Qt::WA_TransparentForMouseEvents);

    makeKeypadGrid(this, {20, 92}, {72, 72}, {71, 71},
                   [this](const KeypadCommand& command) { apply(command); });

    // Both confirming buttons are created on this same rectangle, and the form decides which one
    // is visible.
    const QRect confirmPlace(129, 380, 106, 71);
    // Any mode other than kSetIdMode gives the capture form.
    const bool captureForm = setIdMode != kSetIdMode;
    // The picture button: the recording dot with its caption under it.
    auto* start = new QToolButton(this);
    start->setObjectName("startCapture");
    start->setText("Start capture");
    start->setIcon(startCaptureIcon());
    start->setIconSize(QSize(32, 32));
    start->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    start->setGeometry(confirmPlace);
    // Without this a click would move the focus from the dialog to the button, and typed keys
    // would go there first.
    start->setFocusPolicy(Qt::NoFocus);
    connect(start, &QToolButton::clicked, this, [this] { confirm(); });
    auto* setId = makeKeypadButton(this, "Set ID", confirmPlace, [this] { confirm(); });
    setId->setObjectName("setId");
    // This button rejects the dialog in both forms. With the "SET ID" caption it therefore ends
    // exec() as Rejected, and idValue() still holds the entry.
    auto* cancel = makeKeypadButton(this, captureForm ? "SET ID" : "Cancel",
                                    QRect(20, 380, 106, 71), [this] { reject(); });
    cancel->setObjectName("cancel");
    start->setVisible(captureForm);
    setId->setVisible(!captureForm);

    // History entries count from 1 while the array counts from 0: k = 3 sits at y = 92 + 36 * 2 =
    // 164 and is kept in historyViews_[2].
    for (int k = 1; k <= kIdHistoryEntries; ++k) {
        auto* view = new IdDigitsView(kHistoryDigits, this);
        view->setGeometry(236, 92 + 36 * (k - 1), 103, 35);
        view->setObjectName(QString("history%1").arg(k));
        connect(view, &IdDigitsView::clicked, this, [this, k] {
            // The history is read at the click, not captured when the view is built, so the choice
            // follows the settings as they are then.
            entry_.chooseHistoryEntry(configText(settings_, kKeyIdHistory), k);
            refreshEntry();
        });
        historyViews_[k - 1] = view;
    }
    refreshEntry();
    refreshHistory();
    placeWindow();
}

// Turns the stored pair into a position, given the parent's size, then shifts it to fit the
// screen's available area. Without a parent, the empty QSize passes -1 for both width and height.
void CGetNewID::placeWindow() {
    const QSize mainClient = parentWidget() ? parentWidget()->size() : QSize();
    const DialogPosition at = newIdKeypadPosition(configInt(settings_, kKeyDialogOffset),
                                                  configSecond(settings_, kKeyDialogOffset),
                                                  mainClient.width(), mainClient.height());
    // Where the keypad was last put may be off this screen (another monitor,
    // another resolution): it is shown whole; key 3 keeps its value.
    const QScreen* screen =
        parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // Before the first show the frame may not be known yet; expandedTo() makes sure at least the
    // full 378 x 512 client size is counted.
    const QSize outer = frameGeometry().size().expandedTo(size());
    const DialogPosition shown = keptInside(at, outer.width(), outer.height(),
                                            {area.x(), area.y(), area.width(), area.height()});
    // move() places the outer frame corner, the same point confirm() stores, so reopening does not
    // shift the window by the height of its title bar.
    move(shown.x, shown.y);
}

void CGetNewID::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Read again at each show, because the history may have changed since the constructor filled
    // the list.
    refreshHistory();
    setFocus();
}

void CGetNewID::refreshEntry() {
    entryView_->setValue(entry_.value());
}

void CGetNewID::refreshHistory() {
    const auto values = historyDisplayValues(configText(settings_, kKeyIdHistory));
    for (int i = 0; i < kIdHistoryEntries; ++i) historyViews_[i]->setValue(values[i]);
}

// Confirm and the offset commands return early since they leave entry_ alone; the other commands
// fall out of the switch to the redraw at the end.
void CGetNewID::apply(const KeypadCommand& command) {
    const std::string history = configText(settings_, kKeyIdHistory);
    switch (command.action) {
        case KeypadAction::Confirm:
            confirm();
            return;
        case KeypadAction::OffsetUp:
            cameraOffset_.step(+kOffsetKeyStep);
            return;
        case KeypadAction::OffsetDown:
            cameraOffset_.step(-kOffsetKeyStep);
            return;
        case KeypadAction::HistoryNext:
            entry_.historyNext(history);
            break;
        case KeypadAction::HistoryPrevious:
            entry_.historyPrevious(history);
            break;
        default:
            entry_.apply(command);
            break;
    }
    refreshEntry();
}

// Asks for a refusal before anything else, so a refused confirmation neither stores the position
// nor closes the dialog. With no callback set, or an empty answer, it goes straight on.
void CGetNewID::confirm() {
    if (refuseStart_) {
        const std::string refusal = refuseStart_();
        if (!refusal.empty()) {
            QMessageBox box(QMessageBox::Warning, "Tarvix2", QString::fromStdString(refusal),
                            QMessageBox::Ok, this);
            box.exec();
            return;
        }
    }
    // rememberDialogPosition: the outer top-left corner, frame included.
    const QPoint corner = frameGeometry().topLeft();
    settings_.setText(kKeyDialogOffset, dialogPositionText({corner.x(), corner.y()}));
    accept();
}

void CGetNewID::keyPressEvent(QKeyEvent* event) {
    if (!takeKeypadKey(*event, true, [this](const KeypadCommand& c) { apply(c); })) {
        QDialog::keyPressEvent(event);  // Escape cancels, as in every dialog
    }
}

void CGetNewID::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The entry display lets mouse events through, so the press arrives here in the dialog's own
    // coordinates. Only a left press inside the band starts a drag.
    if (event->button() == Qt::LeftButton && inKeypadDragBand(at.x(), at.y())) drag_.press(at.x());
    QDialog::mousePressEvent(event);
}

void CGetNewID::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Leaving the band ends the drag even while the button is still held.
    if (!(event->buttons() & Qt::LeftButton) || !inKeypadDragBand(at.x(), at.y())) {
        drag_.end();
    } else if (const int delta = drag_.move(at.x()); delta != 0) {
        cameraOffset_.step(delta);
    }
    QDialog::mouseMoveEvent(event);
}

void CGetNewID::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button leaves a running left-button drag alone.
    if (event->button() == Qt::LeftButton) drag_.end();
    QDialog::mouseReleaseEvent(event);
}

}  // namespace tarvix
