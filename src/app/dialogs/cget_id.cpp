/*
 * Shows a present ID that stays fixed and edits a second one that starts with the same value.
 * On-screen buttons and the keyboard both deliver a KeypadCommand to apply(), which either accepts
 * the dialog or changes entry_ and then redraws its display.
 */
#include "app/dialogs/cget_id.h"

#include <QKeyEvent>

#include "app/dialogs/id_digits.h"
#include "app/dialogs/keypad_buttons.h"
#include "app/dialogs/keypad_keys.h"

namespace tarvix {

CGetID::CGetID(QWidget* parent, int idValue)
    : QDialog(parent), entry_(idValue), presentId_(idValue) {
    setWindowTitle("Input NEW ID");
    setFixedSize(313, 521);
    setFocusPolicy(Qt::StrongFocus);

    auto* present = new IdDigitsView(kPresentIdDigits, this);
    present->setGeometry(20, 17, 257, 70);
    present->setObjectName("presentId");
    present->setValue(presentId_);
    entryView_ = new IdDigitsView(kChangeIdEntryDigits, this);
    entryView_->setGeometry(20, 88, 257, 70);
    entryView_->setObjectName("entry");
    entryView_->setValue(entry_.value());

    makeKeypadGrid(this, {20, 159}, {86, 61}, {85, 60},
                   [this](const KeypadCommand& command) { apply(command); });
    // Cancel does not put the starting ID back: idValue() still returns what was typed.
    makeKeypadButton(this, QString::fromUtf8("キャンセル"), QRect(20, 403, 127, 60), [this] {
        reject();
    })->setObjectName("cancel");
    makeKeypadButton(this, "OK", QRect(149, 403, 127, 60), [this] {
        accept();
    })->setObjectName("ok");
}

void CGetID::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog itself takes the focus, so typed keys reach keyPressEvent().
    setFocus();
}

void CGetID::apply(const KeypadCommand& command) {
    // Confirm returns before entry_ is touched, so the accepted ID is exactly the one on display.
    if (command.action == KeypadAction::Confirm) {
        accept();
        return;
    }
    entry_.apply(command);
    entryView_->setValue(entry_.value());
}

void CGetID::keyPressEvent(QKeyEvent* event) {
    if (!takeKeypadKey(*event, false, [this](const KeypadCommand& c) { apply(c); })) {
        QDialog::keyPressEvent(event);
    }
}

}  // namespace tarvix
