#pragma once
#include <QRect>

#include "util/geometry.h"

namespace tarvix {

// The core's rectangle (which knows no Qt) as Qt's, and back.
inline QRect toQRect(const Rect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}
inline Rect toRect(const QRect& r) {
    return Rect{r.x(), r.y(), r.width(), r.height()};
}

}  // namespace tarvix
