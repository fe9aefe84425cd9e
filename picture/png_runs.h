// A two-colour PNG written without a compression library: line art is runs
// of equal bytes and lines repeating the line above, which deflate's fixed
// codes hold well, and a picture of a few KB then costs neither building
// Huffman trees nor setting up a compressor's tables. Owns nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/png_encoder.h"

namespace geos {

// `height` lines of `rowBytes` bytes, one bit a pixel with the leftmost
// pixel in the most significant bit, `width` pixels a line (at most
// rowBytes * 8); each bit indexes the two colours. The whole PNG file into
// `out`.
void EncodeTwoColourPng(uint32_t width, uint32_t height, std::span<const uint8_t> pixels,
                        std::size_t rowBytes, const PngColour (&colours)[2],
                        std::vector<uint8_t>& out);

// The zlib stream of `data` in one block of deflate's fixed codes, matching
// runs of a byte and copies from `stride` bytes back (0: runs only).
void DeflateFixed(std::span<const uint8_t> data, std::size_t stride, std::vector<uint8_t>& out);

}  // namespace geos
