// PNG files read into true-colour pictures through the host's decoder
// (every colour type and depth libpng reads), transparent pixels laid over
// white paper. The writer is png_writer.h.
#pragma once

#include <optional>
#include <span>

#include "picture/rgb_picture.h"

namespace geos {

bool LooksLikePng(std::span<const uint8_t> bytes);
PictureRead ReadPng(std::span<const uint8_t> bytes);

// The size the header chunk (IHDR, first in every PNG) gives, before any
// pixel is read; nothing when there is no such chunk or the size is one a
// reader refuses. ReadPng of a file that it reads gives this size.
std::optional<PictureExtent> PngHeaderSize(std::span<const uint8_t> bytes);

// ReadPng's picture as ScalePictureDown makes it fit into mostWidth x
// mostHeight (scale.h's FittedSize; as it is when it fits), without a
// whole picture of the larger size in memory; `size` is set to the size
// of the file's picture.
PictureRead ReadPngFitted(std::span<const uint8_t> bytes, int mostWidth, int mostHeight,
                          PictureExtent& size);

}  // namespace geos
