// Arbitrary bytes read as PCX files, each picture read checked and, when it
// is small, carried on to a compacted bitmap that must decode to the same
// stream (fuzz/picture_check.h).
#include <cstdint>

#include "fuzz/picture_check.h"
#include "picture/pcx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::fuzz::CheckPictureRead(geos::ReadPcx(std::span<const uint8_t>(data, size)));
  return 0;
}
