/*
 * Lets the user edit one line of text under a caption, and picks the window title from that
 * caption. The caller reads the result through text() after the dialog closes.
 */
#include "app/dialogs/cset_memo.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tarvix {

CSetMemo::CSetMemo(QWidget* parent, const std::string& caption, const std::string& text,
                   const QFont* font)
    : QDialog(parent) {
    setObjectName("CSetMemo");
    // The match may stand anywhere in the caption but is case-sensitive: "HTTP:" gives the memo
    // title.
    const bool address = caption.find("http:") != std::string::npos;
    setWindowTitle(address ? "set the address of th ip camera" : "set the memo");
    auto* label = new QLabel(QString::fromStdString(caption), this);
    label->setObjectName("caption");
    edit_ = new QLineEdit(QString::fromStdString(text), this);
    edit_->setObjectName("text");
    edit_->setMinimumWidth(600);
    // The font is copied, so the pointer need only be valid during construction; null keeps the
    // default font.
    if (font) edit_->setFont(*font);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
}

std::string CSetMemo::text() const {
    return edit_->text().toStdString();
}

void CSetMemo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    move(3, 3);
    edit_->setFocus();
    // With the old text selected, the first typed character replaces it.
    edit_->selectAll();
}

}  // namespace tarvix
