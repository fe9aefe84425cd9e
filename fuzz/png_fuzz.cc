// Arbitrary bytes read as PNG files, through libpng, each picture read checked and, when it
// is small, carried on to a compacted bitmap that must decode to the same
// stream (fuzz/picture_check.h).
#include <cstdint>

#include "fuzz/picture_check.h"
#include "picture/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::fuzz::CheckPictureRead(geos::ReadPng(std::span<const uint8_t>(data, size)));
  return 0;
}
