/*
 * Turns the Qt events of the main window into calls on the controller and owns the program behind
 * it. The constructor wires the program first and installs the application-wide event filter last,
 * because the filter, the timers and the button and list connections all use the controller. The
 * filter sees keys, releases and double-clicks before the control they are meant for; the mouse
 * handlers get what reaches the dialog itself. The window's life runs through onCreate(),
 * onInitDialog(), the event loop and onDestroy(), and closeRequested_ is shared by the ways of
 * closing it.
 */
#include "app/ui/tarvix2_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <optional>

#include "app/ui/catalogue_views.h"

namespace tarvix {
namespace {

constexpr const char* kEyeMovementNeedsReview =
    "Show a recording first: the eye-movement analysis works on the recording in Review.";

// "メイリオ", or the nearest Japanese face installed here.
QFont dialogFont() {
    QFont font = QApplication::font();
    font.setFamilies({"メイリオ", "Meiryo", "IPAPGothic", "IPAGothic"});
    return font;
}

// An empty result leaves the key to the control that has the focus.
std::optional<MainKey> mainKeyOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_F1:
            return MainKey::F1;
        case Qt::Key_F2:
            return MainKey::F2;
        case Qt::Key_Return:
        // Qt reports the number pad's key as Key_Enter and the main one as Key_Return; both mean
        // the same here.
        case Qt::Key_Enter:
            return MainKey::Enter;
        case Qt::Key_Space:
            return MainKey::Space;
        case Qt::Key_0:
            // Only the 0 of the main keys; the number pad's 0 is a digit.
            if (event.modifiers() & Qt::KeypadModifier) return std::nullopt;
            return MainKey::Zero;
        case Qt::Key_Left:
            return MainKey::Left;
        case Qt::Key_Right:
            return MainKey::Right;
        case Qt::Key_Up:
            return MainKey::Up;
        case Qt::Key_Down:
            return MainKey::Down;
        case Qt::Key_Delete:
            return MainKey::Delete;
        case Qt::Key_Backspace:
            return MainKey::Backspace;
        case Qt::Key_Escape:
            return MainKey::Escape;
        default:
            // Digits of both the main keys and the number pad.
            if (const int preset = headPresetOfKey(event.key())) return headPresetKey(preset);
            return std::nullopt;
    }
}

// Read in both directions: connectLists() goes from control to kind, listOfViewport() from a
// viewport back to its kind. A list left out here gets neither selection reports nor clicks.
constexpr std::pair<ControlId, CatalogueListKind> kLists[] = {
    {ControlId::AllList, CatalogueListKind::All},
    {ControlId::IdList, CatalogueListKind::Id},
    {ControlId::ReferenceList, CatalogueListKind::Reference},
};

}  // namespace

CTarvix2Dlg::CTarvix2Dlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(dialogFont());
    btnFace_ = palette().color(QPalette::Button);
    program_ = wireProgram(*this);
    controller_ = program_->controller.get();
    controls_ = program_->controls;

    // Only the interval is set here, ten ticks a second; the constructor starts neither timer.
    mainTimer_.setInterval(100);
    connect(&mainTimer_, &QTimer::timeout, this, [this] { controller_->tick(); });
    openerWatch_.setInterval(100);
    connect(&openerWatch_, &QTimer::timeout, this, &CTarvix2Dlg::watchDocumentOpener);
    connectButtons();
    connectLists();
    // Keys reach the window's own handling before any control sees them.
    qApp->installEventFilter(this);
}

CTarvix2Dlg::~CTarvix2Dlg() {
    // Must come first: the filter uses controller_, which is cleared below, and events can still
    // arrive while widgets are deleted.
    qApp->removeEventFilter(this);
    // The picture widget unhooks itself from the slot while the slot (a
    // service of the program) still exists; then the program goes, workers
    // first, the log last.
    delete controls_.picture;
    // Both copies of the pointer are cleared, so that nothing reaches the deleted widget while the
    // program is torn down.
    controls_.picture = nullptr;
    program_->controls.picture = nullptr;
    controller_ = nullptr;
    program_.reset();
}

// May be called from a worker thread. Even when called on the UI thread, the task runs later from
// the event loop and not inside this call.
void CTarvix2Dlg::postToUiThread(std::function<void()> task) {
    // Queued into this window's event loop; dropped if the window is gone.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void CTarvix2Dlg::connectButtons() {
    // Every button the command table names runs its command.
    for (const CommandRow& row : commandTable()) {
        if (!offeredIn(row, MenuId::Button)) continue;
        // The row's number is both the button's control ID and the command. It is copied into the
        // lambda, since the loop variable is gone by the time of a click.
        connect(controls_.button(ControlId(row.number)), &QPushButton::clicked, this,
                [this, command = row.number] { controller_->runCommand(command); });
    }
    connect(controls_.button(ControlId::Menu), &QPushButton::clicked, this, &CTarvix2Dlg::openMenu);
    CanvasControl* portIndicator = controls_.canvas(ControlId::PortIndicator);
    portIndicator->setNotifiesClicks(true);
    connect(portIndicator, &CanvasControl::clicked, this,
            [this] { controller_->runCommand(controlNumber(ControlId::PortIndicator)); });
}

void CTarvix2Dlg::connectLists() {
    // setModel() gives a view a new selection model, so the lists must have their models before
    // this runs; setting another model later would leave these connections behind on the old one.
    for (const auto& [id, kind] : kLists) {
        // Also a selection the program makes itself (the newest row of the
        // ID list when a recording stops) shows the recording.
        connect(controls_.list(id)->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, kind = kind](const QItemSelection& selected) {
                    // The signal passes only what was newly selected. When a selection is merely
                    // cleared, for instance because its rows were removed, this is empty and
                    // nothing is shown.
                    if (!selected.isEmpty()) {
                        controller_->features().review.listRowSelected(
                            kind, selected.indexes().first().row());
                    }
                });
    }
}

// Item views get their mouse events through the viewport, so the position is already in the
// coordinates indexAt() expects, and the viewport's parent is the view. A click below the last row
// gives -1.
int CTarvix2Dlg::listRowAt(QWidget* viewport, QEvent* mouseEvent) {
    const QPoint at = static_cast<QMouseEvent*>(mouseEvent)->position().toPoint();
    auto* view = static_cast<QAbstractItemView*>(viewport->parentWidget());
    const QModelIndex hit = view->indexAt(at);
    return hit.isValid() ? hit.row() : -1;
}

std::optional<CatalogueListKind> CTarvix2Dlg::listOfViewport(QObject* watched) const {
    for (const auto& [id, kind] : kLists) {
        if (controls_.list(id)->viewport() == watched) return kind;
    }
    return std::nullopt;
}

void CTarvix2Dlg::openMenu() {
    controller_->menuButton();
}

void CTarvix2Dlg::showEyeMovement() {
    if (!controller_->features().review.reviewPosition()) {
        showMessage(kEyeMovementNeedsReview);
        return;
    }
    program_->eyeWindow->showForReview();
}

bool CTarvix2Dlg::onCreate() {
    return controller_->onCreate();
}

void CTarvix2Dlg::onInitDialog() {
    controller_->onInitDialog();
}

void CTarvix2Dlg::onDestroy() {
    // The tick stops first, so that it cannot run on a controller that is shutting down. The
    // analysis then gets at most kShutdownWaitMs to end before the controller does its own closing
    // work.
    mainTimer_.stop();
    program_->eyeWindow->stopAnalysis(kShutdownWaitMs);
    controller_->onDestroy();
}

void CTarvix2Dlg::closeBySignal() {
    // The application object calls this again and again until the window's loop has ended; only
    // the first call may end the recording.
    if (closeRequested_) return;
    endingBySignal_ = true;
    // Set before endBySignal(), so that a close event it leads to finds the flag and skips
    // closeBox().
    closeRequested_ = true;
    controller_->features().recording.endBySignal();
}

void CTarvix2Dlg::closeEvent(QCloseEvent* event) {
    runCloseBoxOnce();
    QDialog::closeEvent(event);
}

void CTarvix2Dlg::runCloseBoxOnce() {
    // Quit (closeWindow) has already stopped what it stops.
    if (!closeRequested_) controller_->features().recording.closeBox();
    closeRequested_ = true;
}

void CTarvix2Dlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    scheduleRepaint();
}

void CTarvix2Dlg::scheduleRepaint() {
    // Several requests before the event loop runs again end in one repaint: three resize events in
    // a row start one timer.
    if (repaintPending_) return;
    repaintPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the repaint, so that a request made during it schedules another one
        // instead of being lost.
        repaintPending_ = false;
        controller_->repaint();
    });
}

bool CTarvix2Dlg::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only events meant for this window; modal dialogs handle their own.
    if (!widget || widget->window() != this) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            const auto key = mainKeyOf(*keyEvent);
            const bool shift = keyEvent->modifiers() & Qt::ShiftModifier;
            // A key the controller takes stops here. One it declines goes on to the focused
            // control, as an unmapped key does.
            if (key && controller_->handleKey(*key, shift)) {
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            // Every left release in the window, lists and buttons included,
            // before the control it belongs to sees it.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // The event's own position is relative to the control under the mouse, so the
                // global one is mapped back to the window. A release at (5, 5) in a button placed
                // at (200, 100) becomes (205, 105).
                const QPoint client =
                    mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                controller_->features().pointer.leftButtonUpAnywhere(client.x(), client.y());
            }
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                // Taken from the list, which does not see this release itself. The row is -1 when
                // the click hit no row; a right release outside the lists goes on to its widget.
                if (const auto list = listOfViewport(watched)) {
                    controller_->listRightClick(*list, listRowAt(widget, event));
                    return true;
                }
            }
            break;
        case QEvent::MouseButtonDblClick:
            // Not consumed: the view still handles the double-click after the controller.
            if (const auto list = listOfViewport(watched)) {
                controller_->features().review.listDoubleClicked(*list, listRowAt(widget, event));
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void CTarvix2Dlg::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        controller_->features().pointer.leftButtonDown(at.x(), at.y());
    if (event->button() == Qt::RightButton)
        controller_->features().pointer.rightButtonDown(at.x(), at.y());
}

void CTarvix2Dlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    controller_->features().pointer.mouseMovedTo(at.x(), at.y());
}

// For a left release the filter has already called leftButtonUpAnywhere(), so leftButtonUp() comes
// second.
void CTarvix2Dlg::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        controller_->features().pointer.leftButtonUp(at.x(), at.y());
    if (event->button() == Qt::RightButton) controller_->features().pointer.rightButtonUp();
}

// Qt's default handler would pass the event to mousePressEvent(); this override keeps
// leftButtonDown() from being called again. The release that follows still arrives as usual.
void CTarvix2Dlg::mouseDoubleClickEvent(QMouseEvent* event) {
    // Not a second press: only the double-click's own meaning.
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        controller_->features().pointer.leftDoubleClick(at.x(), at.y());
    }
}

}  // namespace tarvix
