#include "app/ui/tarvix2_dlg.h"

#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>

#include "app/core/app_texts.h"
#include "app/core/program_folder.h"
#include "config/config_store.h"

namespace tarvix {

CTarvix2Dlg::CTarvix2Dlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
}

CTarvix2Dlg::~CTarvix2Dlg() = default;

bool CTarvix2Dlg::onCreate() {
    if (config().load() == ConfigLoadResult::Damaged) {
        QMessageBox::warning(nullptr, QString(), QString::fromStdString(configLoadDamagedMessage()));
        return false;
    }
    return true;
}

void CTarvix2Dlg::onInitDialog() {
    setWindowTitle(kWindowTitle);
    captureProgramFolder();
    QDir().mkdir(kRecordingFolderName);  // an existing folder is no error
    showMaximized();
}

void CTarvix2Dlg::onDestroy() {
    QDir::setCurrent(QString::fromStdString(programFolder()));
    const bool saved = config().save();
    if (!config().keySixValid()) {
        QMessageBox::warning(nullptr, QString(), QString::fromStdString(configSaveDamagedMessage()));
    } else if (!saved) {
        QMessageBox::warning(nullptr, QString(), kConfigSaveFailedText);
    }
}

void CTarvix2Dlg::closeLikeCloseBox() { reject(); }

void CTarvix2Dlg::keyPressEvent(QKeyEvent* event) {
    // Escape must not close the main window in the middle of an examination.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tarvix
