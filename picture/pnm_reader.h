// The portable bitmap, grey map and pixel map (PBM, PGM, PPM) read into
// true-colour pictures: plain (P1, P2, P3) and binary (P4, P5, P6), any
// maximum value from 1 to 65535. The first picture of a file is read.
#pragma once

#include <optional>
#include <span>

#include "picture/rgb_picture.h"

namespace geos {

bool LooksLikePnm(std::span<const uint8_t> bytes);
PictureRead ReadPnm(std::span<const uint8_t> bytes);

// The size the header gives, before any pixel is read; nothing for a
// header ReadPnm refuses. ReadPnm of a file that it reads gives this size.
std::optional<PictureExtent> PnmHeaderSize(std::span<const uint8_t> bytes);

}  // namespace geos
