// Arbitrary bytes as a BDF font: the reader refuses them with a reason or
// gives a font whose glyphs hold their pixels, which then becomes a GEOS
// size and a font file as FONTIN makes them.
#include <cstdint>

#include "fuzz/pc_font_check.h"
#include "tools/fontin/bdf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::span<const uint8_t> bytes(data, size);
  geos::fuzz::CheckPcFont(geos::ReadBdf(bytes, geos::IsGeosCodePoint));
  return 0;
}
