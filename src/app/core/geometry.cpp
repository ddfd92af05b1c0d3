/*
 * Hands out one shared geometry object, created on the first call.
 */
#include "app/core/geometry.h"

namespace tarvix {

PictureGeometry& pictureGeometry() {
    static PictureGeometry geometry;
    return geometry;
}

}  // namespace tarvix
