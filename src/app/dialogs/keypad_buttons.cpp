/*
 * Builds keypad buttons at fixed places and turns their clicks into commands for a callback. The
 * grid function lays out twelve keys from a table and creates them through the single-button
 * function, so they share its focus and default-button settings.
 */
#include "app/dialogs/keypad_buttons.h"

namespace tarvix {

QPushButton* makeKeypadButton(QWidget* parent, const QString& text, const QRect& geometry,
                              std::function<void()> onClick) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter could then click
    // one.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, parent, std::move(onClick));
    return button;
}

void makeKeypadGrid(QWidget* parent, QPoint origin, QSize cell, QSize size,
                    const std::function<void(const KeypadCommand&)>& press) {
    struct Key {
        const char* text;
        KeypadCommand command;
    };
    auto digit = [](int d) { return KeypadCommand{KeypadAction::Digit, d}; };
    const Key rows[4][3] = {
        {{"7", digit(7)}, {"8", digit(8)}, {"9", digit(9)}},
        {{"4", digit(4)}, {"5", digit(5)}, {"6", digit(6)}},
        {{"1", digit(1)}, {"2", digit(2)}, {"3", digit(3)}},
        {{"0", digit(0)}, {"C", {KeypadAction::Clear}}, {"AC", {KeypadAction::AllClear}}}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Key key = rows[row][column];
            const QPoint at = origin + QPoint(column * cell.width(), row * cell.height());
            // The handler holds its own copies of callback and command, because the table is gone
            // once this function returns.
            auto* button = makeKeypadButton(parent, key.text, QRect(at, size),
                                            [press, command = key.command] { press(command); });
            button->setObjectName(QString("key_") + key.text);
        }
    }
}

}  // namespace tarvix
