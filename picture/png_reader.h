// PNG files read into true-colour pictures through the host's decoder
// (every colour type and depth libpng reads), transparent pixels laid over
// white paper. The writer is png_writer.h.
#pragma once

#include <span>

#include "picture/rgb_picture.h"

namespace geos {

bool LooksLikePng(std::span<const uint8_t> bytes);
PictureRead ReadPng(std::span<const uint8_t> bytes);

}  // namespace geos
