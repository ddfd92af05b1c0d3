#pragma once
#include <QObject>

class QSocketNotifier;

namespace tarvix {

class CTarvix2Dlg;

// The application object: the single-instance test, then the main window run
// modally. SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, a closed
// terminal) end the program like Quit after stopping a running recording as
// F2 would: the recording is kept and listed, and what a normal exit saves
// is saved.
class CTarvix2App : public QObject {
    Q_OBJECT
  public:
    CTarvix2App();
    ~CTarvix2App() override;
    // Returns the process exit code.
    int run();

  private:
    void installSignalHandlers();
    void onSignal();
    void closeWindows();
    // Closes the topmost popup menu, or else rejects the topmost modal
    // dialog above the main window; false when there is none.
    bool closeTopmostPopupOrDialog();

    CTarvix2Dlg* dialog_ = nullptr;
    QSocketNotifier* signalNotifier_ = nullptr;
};

}  // namespace tarvix
