#pragma once
#include <QObject>

class QSocketNotifier;

namespace tarvix {

class CTarvix2Dlg;

// The application object: the single-instance test, then the main window run
// modally. SIGTERM and SIGINT close the window exactly as its close box does,
// so a logout or a system shutdown saves what a normal exit saves.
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

    CTarvix2Dlg* dialog_ = nullptr;
    QSocketNotifier* signalNotifier_ = nullptr;
};

}  // namespace tarvix
