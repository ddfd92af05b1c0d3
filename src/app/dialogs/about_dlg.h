#pragma once
#include <QDialog>

namespace tarvix {

// The About box: the program icon, "Tarvix2", the version and an OK button.
class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace tarvix
