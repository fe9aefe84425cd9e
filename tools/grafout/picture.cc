/*
 * Sizes plane images and settles the error level a run works with.
 */
#include "tools/grafout/picture.h"

namespace geos::grafout {

void PlaneImage::Resize(int width, int lines) {
  widthMinusOne = static_cast<uint16_t>(width - 1);
  heightMinusOne = static_cast<uint16_t>(lines - 1);
  // The row length is computed from widthMinusOne, so the width must be set first.
  pixels.assign(static_cast<std::size_t>(lines) * 4 * BytesPerPlaneRow(), 0);
}

int EffectiveLevel(int level, bool screen) {
  if (level <= 0) return kLevelStop;
  if (level >= kLevelCorrect) return screen ? kLevelCorrect : kLevelBlackWhite;
  return level;
}

}  // namespace geos::grafout
