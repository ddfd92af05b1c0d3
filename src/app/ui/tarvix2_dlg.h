#pragma once
#include <QDialog>
#include <QString>

namespace tarvix {

// The main window.
class CTarvix2Dlg : public QDialog {
    Q_OBJECT
public:
    explicit CTarvix2Dlg(QWidget* parent = nullptr);
    ~CTarvix2Dlg() override;

    // Window creation: loads the settings. False when the settings file is
    // damaged; the message has then been shown and the program must end.
    bool onCreate();
    // Window initialisation, before the window runs.
    void onInitDialog();
    // Shutdown, after the window has closed.
    void onDestroy();

    // What the close box does (also used for SIGTERM and SIGINT).
    void closeLikeCloseBox();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tarvix
