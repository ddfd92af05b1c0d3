#pragma once
#include <QPushButton>
#include <QRect>
#include <QString>
#include <functional>

#include "app/core/keypad.h"

namespace tarvix {

// A keypad button: fixed place, no keyboard focus (the dialog reads every
// key itself, so a focused button never takes Enter or Space).
QPushButton* makeKeypadButton(QWidget* parent, const QString& text, const QRect& geometry,
                              std::function<void()> onClick);

// The digit, C and AC buttons of a keypad: rows "7 8 9", "4 5 6", "1 2 3",
// "0 C AC" from `origin`, cells `cell` apart, each `size` large; a click
// hands the button's command to `press`.
void makeKeypadGrid(QWidget* parent, QPoint origin, QSize cell, QSize size,
                    const std::function<void(const KeypadCommand&)>& press);

}  // namespace tarvix
