// Pictures made to fit a GEOS page: cut to its size from the top left, or
// scaled down with an area-averaging filter (each new pixel the mean of
// the part of the picture it covers, parts of pixels counted by their
// share), keeping the aspect.
#pragma once

#include "picture/rgb_picture.h"

namespace geos {

RgbPicture CutPicture(const RgbPicture& picture, int width, int height);

// The size a picture of width x height takes when scaled down to fit into
// mostWidth x mostHeight, its aspect kept (at least one pixel each way).
struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize FittedSize(int width, int height, int mostWidth, int mostHeight);

// Smaller or equal in both directions only.
RgbPicture ScalePictureDown(const RgbPicture& picture, int width, int height);

// The same scaling fed one line of the old picture after the other, from
// the top, so that a reader needs no whole picture of the old size: each
// new line is made as soon as the old lines it covers are in, from a few
// old lines averaged across and held meanwhile.
class DownScaler {
 public:
  DownScaler(int fromWidth, int fromHeight, int width, int height);
  DownScaler(const DownScaler&) = delete;
  DownScaler& operator=(const DownScaler&) = delete;
  ~DownScaler();

  // The next old line: fromWidth pixels.
  void AddLine(const Rgb* line);
  // The new picture, once every old line is in.
  RgbPicture Take();

 private:
  struct Plan;
  Plan* plan_;
};

}  // namespace geos
