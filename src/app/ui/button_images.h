#pragma once
#include <QPixmap>

namespace tarvix {

// The images on the main window's buttons, numbered like the bitmaps they
// stand for. Drawn in code at the size of their button, so they look the same
// on every machine.
enum class ButtonImage {
    Erase = 130,
    AllList = 131,
    ChangeId = 132,
    IdList = 133,
    Exit = 134,
    HeadFront = 135,
    Memo = 136,
    SetId = 137,
    Restart = 138,
    Stop = 140,
    Trim = 141,
    Record = 150,
    Backup = 159,
    Save = 161,
    BackupFolder = 162,
    Menu = 163,
    TwoHeads = 173,
};

// 85 x 85, or 85 x 65 for the set-ID and EXIT images.
QPixmap buttonImage(ButtonImage image);

}  // namespace tarvix
