// A PC picture as the photo scrap of a geoWrite picture: scaled down to
// fit (its aspect kept, by picture/scale.h's area average), its colours
// fitted to cards and encoded by GRAFIN's encoder (picture/scrap_encoder.h).
#pragma once

#include "picture/rgb_picture.h"
#include "tools/prosin/document_model.h"

namespace geos::prosin {

ScrapPicture ScrapOfPicture(RgbPicture picture, int mostWidth, int mostHeight);

// The size ScrapOfPicture gives a picture of width x height, known before
// the picture is read: its width in cards and its height in lines.
struct ScrapSize {
  int widthCards = 0;
  int height = 0;
};
ScrapSize ScrapSizeOf(int width, int height, int mostWidth, int mostHeight);

}  // namespace geos::prosin
