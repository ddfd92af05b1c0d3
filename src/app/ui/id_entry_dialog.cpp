/*
 * Builds a small modal dialog around one digits-only field, blocks until it is closed, and returns
 * the choice together with the number entered.
 */
#include "app/ui/id_entry_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tarvix {

KeypadResult runIdEntryDialog(QWidget* parent, int presetId) {
    QDialog dialog(parent);
    dialog.setWindowTitle("ID");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("ID", &dialog));
    auto* entry = new QLineEdit(&dialog);
    entry->setObjectName("idEntry");
    entry->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,8}"), entry));
    // A preset of zero or less leaves the field empty.
    if (presetId > 0) entry->setText(QString::number(presetId));
    layout->addWidget(entry);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton("Start capture", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // The number is read after Cancel too, so callers must check `accepted` before using it. The
    // field belongs to the dialog and must be read before the function returns.
    KeypadResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    result.id = entry->text().toInt();  // at most eight digits: always an ID
    return result;
}

}  // namespace tarvix
