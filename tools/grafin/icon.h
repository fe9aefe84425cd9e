// The icon of a GRAFIN file: the picture itself as a 24 x 21 thumbnail in
// two colours inside a frame, so that the deskTop shows what the file
// holds. The icon's layout is the info block's (cvt/layout.h).
#pragma once

#include "picture/rgb_picture.h"
#include "tools/grafin/document.h"

namespace geos::grafin {

// The picture scaled to fit inside the frame, its aspect kept, centred;
// a cell darker than the thumbnail's middle brightness is drawn (set).
Icon IconOf(const RgbPicture& picture);

}  // namespace geos::grafin
