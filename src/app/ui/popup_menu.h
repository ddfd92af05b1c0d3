#pragma once
#include <QPoint>

#include "app/core/menu_model.h"

class QWidget;

namespace tarvix {

// Shows `menu` as a QMenu owned by `owner` at the screen point `at` until
// it closes; gives the chosen item's command, 0 when none was chosen.
int execPopupMenu(QWidget* owner, const PopupMenu& menu, const QPoint& at);

}  // namespace tarvix
