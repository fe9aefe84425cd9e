/*
 * Sizes a plane image and clears its pixels; 0 lines are stored as 0xFFFF, which Lines() turns
 * back into 0.
 */
#include "picture/plane_image.h"

namespace geos {

void PlaneImage::Resize(int width, int lines) {
  widthMinusOne = static_cast<uint16_t>(width - 1);
  heightMinusOne = static_cast<uint16_t>(lines - 1);
  pixels.assign(static_cast<std::size_t>(lines) * 4 * BytesPerPlaneRow(), 0);
}

}  // namespace geos
