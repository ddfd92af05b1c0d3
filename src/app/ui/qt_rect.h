#pragma once
#include <QRect>

#include "util/geometry.h"

namespace tarvix {

// The core's rectangle (which knows no Qt) as Qt's.
inline QRect toQRect(const Rect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

}  // namespace tarvix
