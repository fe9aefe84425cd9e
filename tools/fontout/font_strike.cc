#include "tools/fontout/font_strike.h"

#include "tools/fontout/font_size.h"

namespace geos {

FontStrike StrikeOfLoadedSize() {
  const LoadedSize& loaded = CurrentSize();
  FontStrike strike;
  if (loaded.size < 0) return strike;
  strike.size = loaded.size;
  strike.height = loaded.size;
  strike.baseline = loaded.header.baseline;
  for (int c = font::kFirstChar; c <= font::kLastChar; ++c) {
    std::optional<Glyph> glyph = GlyphMetrics(c);
    if (!glyph) continue;
    StrikeGlyph g;
    g.code = static_cast<uint8_t>(c);
    g.width = glyph->width;
    g.pixels.resize(static_cast<std::size_t>(glyph->width) * strike.height);
    for (int y = 0; y < strike.height; ++y) {
      for (int x = 0; x < glyph->width; ++x) {
        g.pixels[static_cast<std::size_t>(y) * glyph->width + x] = PixelSet(*glyph, x, y) ? 1 : 0;
      }
    }
    strike.glyphs.push_back(std::move(g));
  }
  return strike;
}

}  // namespace geos
