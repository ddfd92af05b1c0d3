#include "app/ui/tarvix2_app.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>

#include "app/core/app_texts.h"
#include "app/ui/tarvix2_dlg.h"
#include "platform/linux/instance_lock.h"
#include "util/termination_signal.h"

namespace tarvix {
namespace {

// Self-pipe: the signal handler may only write a byte; the event loop reads it
// and closes the window on the UI thread.
int signalPipe[2] = {-1, -1};

// How soon, after closing a popup or a dialog, the next one is looked for:
// time for the closed one's event loop to return.
constexpr int kCloseRetryMs = 20;

void handleSignal(int) {
    noteTerminationSignal();
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

CTarvix2App::CTarvix2App() = default;
CTarvix2App::~CTarvix2App() = default;

int CTarvix2App::run() {
    InstanceLock lock(kWindowTitle);
    if (!lock.acquire()) {
        QMessageBox box(QMessageBox::NoIcon, kWindowTitle, kNowRunningText, QMessageBox::Ok);
        box.exec();
        return 0;
    }
    CTarvix2Dlg dialog;
    if (!dialog.onCreate()) return 0;  // damaged settings: message shown, nothing saved
    dialog_ = &dialog;
    installSignalHandlers();
    dialog.onInitDialog();
    // A signal or Quit during the start-up (the ID keypad runs inside it)
    // has already closed the window; its event loop must not start then.
    if (!dialog.closeRequested()) dialog.exec();
    dialog.onDestroy();
    dialog_ = nullptr;
    return 0;
}

void CTarvix2App::installSignalHandlers() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, &CTarvix2App::onSignal);
    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void CTarvix2App::onSignal() {
    char byte;
    [[maybe_unused]] auto n = ::read(signalPipe[0], &byte, 1);
    closeWindows();
}

void CTarvix2App::closeWindows() {
    if (!dialog_) return;  // the window's loop has ended: nothing left to close
    // A popup menu, a modal dialog or a message box runs its own event loop
    // inside the main window's, and the main window's loop cannot end before
    // theirs have: a popup left open kept the process alive for good. They
    // are closed first, as Escape would (a cancel confirms nothing
    // half-done), one at a time until none is left; by then the code that
    // opened them has gone back down the stack, and the window closes.
    // Code on its way back may open another box: the check goes on until
    // the window's loop has ended, so that one is closed too.
    if (!closeTopmostPopupOrDialog()) dialog_->closeBySignal();
    QTimer::singleShot(kCloseRetryMs, this, &CTarvix2App::closeWindows);
}

bool CTarvix2App::closeTopmostPopupOrDialog() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == dialog_) return false;
    if (auto* box = qobject_cast<QDialog*>(modal)) {
        box->reject();
    } else {
        modal->close();
    }
    return true;
}

}  // namespace tarvix
