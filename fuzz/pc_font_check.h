// Shared by the BDF and PSF fuzz targets: a font a reader took is made into
// a GEOS size and a font file, as FONTIN does, and what comes out is checked.
#pragma once

#include <cstdlib>

#include "tools/fontin/font_file.h"
#include "tools/fontin/geos_strike.h"

namespace geos::fuzz {

inline void CheckPcFont(const PcFontResult& result) {
  if (result.font.has_value() == !result.fault.empty()) std::abort();
  if (!result.font) return;
  const PcFont& font = *result.font;
  for (const auto& [code, glyph] : font.glyphs) {
    if (!IsGeosCodePoint(code) ||
        glyph.pixels.size() != static_cast<std::size_t>(glyph.width) * glyph.height)
      std::abort();
  }
  // Any size GEOS takes, the font's own when it is one.
  int size = font.size.value_or(9);
  if (size < record::kMinSize || size > record::kMaxSize) size = 1 + (size & 31);
  for (int language : {0, 1}) {
    StrikeResult strike = MakeStrike(font, language, size);
    if (SizeFault(strike.size)) continue;
    std::vector<uint8_t> bytes = FontRecordBytes(strike.size);
    if (bytes.size() != FontRecordLength(strike.size) || bytes[3] != size) std::abort();
    const int date[5] = {2027, 1, 5, 1, 20};
    std::vector<uint8_t> file = FontFileBytes("Fuzz", 700, {strike.size}, date);
    if (file.size() < 3 * 254 + bytes.size()) std::abort();
  }
}

}  // namespace geos::fuzz
