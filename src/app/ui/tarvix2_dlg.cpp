#include "app/ui/tarvix2_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <optional>

#include "app/core/playback_port.h"
#include "app/ui/session_catalogue.h"
#include "config/config_store.h"
#include "platform/linux/freedesktop_trash.h"
#include "platform/linux/v4l2_camera_control.h"

namespace tarvix {
namespace {

// The system menu's About entry has no place in a Linux window manager's
// menu; it is offered under the Menu button instead.
constexpr const char* kAboutMenuText = "Version Tarvix(&A)...";

// "メイリオ", or the nearest Japanese face installed here.
QFont dialogFont() {
    QFont font = QApplication::font();
    font.setFamilies({"メイリオ", "Meiryo", "IPAPGothic", "IPAGothic"});
    return font;
}

std::optional<MainKey> mainKeyOf(int qtKey) {
    if (qtKey == Qt::Key_Escape) return MainKey::Escape;
    return std::nullopt;
}

}  // namespace

CTarvix2Dlg::CTarvix2Dlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(dialogFont());
    btnFace_ = palette().color(QPalette::Button);
    controls_ = createMainControls(this, frameSlot_);
    catalogue_ = std::make_unique<SessionCatalogue>(controls_.list(ControlId::AllList),
                                                    controls_.list(ControlId::IdList),
                                                    controls_.list(ControlId::ReferenceList));
    trash_ = std::make_unique<FreedesktopTrash>();
    cameraOffset().setLibrary(std::make_unique<V4l2CameraControl>());

    // The workers are plugged in here as they come; a port left null makes
    // the controller do honestly nothing in its place.
    MainPorts ports;
    ports.catalogue = catalogue_.get();
    ports.trash = trash_.get();
    ports.head = &head_;
    ports.camera = &camera_;
    controller_ = std::make_unique<MainController>(*this, config(), ports);
    playback_ =
        std::make_unique<PlaybackWorkerPort>(controller_->state().playback, frameSlot_,
                                             pictureGeometry(), [] { return configInt(kKeyFps); });
    controller_->ports().playback = playback_.get();

    mainTimer_.setInterval(100);
    connect(&mainTimer_, &QTimer::timeout, this, [this] { controller_->tick(); });
    connectButtons();
    // Keys reach the window's own handling before any control sees them.
    qApp->installEventFilter(this);
}

CTarvix2Dlg::~CTarvix2Dlg() {
    qApp->removeEventFilter(this);
    // Workers end before the frame slot and the state they use; the picture
    // widget unhooks itself from the slot while the slot still exists.
    playback_.reset();
    delete controls_.picture;
    controls_.picture = nullptr;
}

void CTarvix2Dlg::connectButtons() {
    const std::pair<ControlId, void (MainController::*)()> commands[] = {
        {ControlId::Record, &MainController::startCaptureFlow},
        {ControlId::Stop, &MainController::stopRecording},
        {ControlId::ResetR, &MainController::restartRecording},
        {ControlId::AllListButton, &MainController::wholeList},
        {ControlId::Quit, &MainController::quit},
    };
    for (const auto& [id, command] : commands) {
        connect(controls_.button(id), &QPushButton::clicked, this,
                [this, command = command] { (controller_.get()->*command)(); });
    }
    connect(controls_.button(ControlId::Menu), &QPushButton::clicked, this, &CTarvix2Dlg::openMenu);
}

void CTarvix2Dlg::openMenu() {
    QMenu menu(this);
    menu.addAction(kAboutMenuText, this, [this] { controller_->about(); });
    menu.exec(QCursor::pos());
}

bool CTarvix2Dlg::onCreate() {
    return controller_->onCreate();
}

void CTarvix2Dlg::onInitDialog() {
    controller_->onInitDialog();
}

void CTarvix2Dlg::onDestroy() {
    mainTimer_.stop();
    controller_->onDestroy();
}

void CTarvix2Dlg::closeLikeCloseBox() {
    if (!closeRequested_) controller_->closeBox();
    closeRequested_ = true;
    reject();
}

void CTarvix2Dlg::closeEvent(QCloseEvent* event) {
    // The close box; Quit has already stopped what it stops.
    if (!closeRequested_) controller_->closeBox();
    closeRequested_ = true;
    QDialog::closeEvent(event);
}

void CTarvix2Dlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    scheduleRepaint();
}

void CTarvix2Dlg::scheduleRepaint() {
    if (repaintPending_) return;
    repaintPending_ = true;
    QTimer::singleShot(0, this, [this] {
        repaintPending_ = false;
        controller_->repaint();
    });
}

bool CTarvix2Dlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys meant for this window; modal dialogs handle their own.
        if (widget && widget->window() == this) {
            const auto key = mainKeyOf(static_cast<QKeyEvent*>(event)->key());
            if (key && controller_->keyAction(*key) == KeyAction::Swallow) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tarvix
