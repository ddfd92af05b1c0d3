/*
 * Builds a QMenu from a PopupMenu description, submenus by recursion, shows it and returns the
 * chosen entry's command.
 */
#include "app/ui/popup_menu.h"

#include <QAction>
#include <QMenu>

namespace tarvix {
namespace {

void fill(QMenu& target, const PopupMenu& menu) {
    for (const MenuItem& entry : menu) {
        if (entry.isSeparator()) {
            target.addSeparator();
        } else if (entry.isSubmenu) {
            fill(*target.addMenu(QString::fromStdString(entry.label)), entry.submenu);
        } else {
            QAction* action = target.addAction(QString::fromStdString(entry.label));
            action->setData(entry.command);
            // Checkable only when checked, so an unchecked entry is a plain action.
            action->setCheckable(entry.checked);
            action->setChecked(entry.checked);
        }
    }
}

}  // namespace

int execPopupMenu(QWidget* owner, const PopupMenu& menu, const QPoint& at) {
    QMenu popup(owner);
    fill(popup, menu);
    const QAction* chosen = popup.exec(at);
    // Closing the menu without a choice yields a null action, reported as 0.
    return chosen ? chosen->data().toInt() : 0;
}

}  // namespace tarvix
