/*
 * Builds the whole About box in the constructor, with the icon beside the name and version and an
 * OK button beneath. The dialog owns its widgets through Qt's parent links, so nothing is deleted
 * by hand.
 */
#include "app/dialogs/about_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "util/program_version.h"

namespace tarvix {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Tarvix2");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    // A picture that is not square keeps its shape and fills 32 pixels in one direction only.
    icon->setPixmap(QPixmap(":/images/app_icon.png")
                        .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->addWidget(new QLabel("Tarvix2", this));
    // Support asks for the version first; the window title does not carry it.
    names->addWidget(new QLabel(QString("Version ") + programVersion(), this));
    row->addLayout(names);
    row->addStretch();
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace tarvix
