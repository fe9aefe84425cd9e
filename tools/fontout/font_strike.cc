#include "tools/fontout/font_strike.h"

#include <algorithm>

#include "cvt/reader.h"
#include "tools/fontout/font_size.h"

namespace geos {
namespace {

// The characters first to last of the loaded size, appended to the strike.
void AddGlyphs(FontStrike& strike, int first, int last) {
  for (int c = first; c <= last; ++c) {
    std::optional<Glyph> glyph = GlyphMetrics(c);
    if (!glyph) {
      if (EmptyGlyph(c)) strike.glyphs.push_back({static_cast<uint8_t>(c), 0, {}});
      continue;
    }
    StrikeGlyph g;
    g.code = static_cast<uint8_t>(c);
    g.width = glyph->width;
    g.pixels.resize(static_cast<std::size_t>(glyph->width) * strike.height);
    for (int y = 0; y < strike.height; ++y) {
      GlyphRow(*glyph, y, 0, glyph->width, &g.pixels[static_cast<std::size_t>(y) * glyph->width]);
    }
    strike.glyphs.push_back(std::move(g));
  }
}

FontStrike EmptyStrikeOfLoaded() {
  const LoadedSize& loaded = CurrentSize();
  FontStrike strike;
  strike.size = loaded.size;
  strike.height = loaded.header.height;
  strike.baseline = loaded.header.baseline;
  return strike;
}

// Records 48 to 53, each checked for the font's height; the base line is
// record 48's.
bool LoadMegaStrike(int height, FontStrike& strike, WidthZero widthZero) {
  FontStrike merged;
  for (int chain = font::kMegaFirst; chain <= font::kMegaLast; ++chain) {
    if (!LoadMegaRecord(chain, height, widthZero)) return false;
    if (chain == font::kMegaFirst) merged = EmptyStrikeOfLoaded();
    int first = font::kFirstChar + (chain - font::kMegaFirst) * font::kMegaCharsPerRecord;
    int last = std::min(first + font::kMegaCharsPerRecord - 1, font::kLastChar);
    AddGlyphs(merged, first, last);
  }
  ForgetSize();
  strike = std::move(merged);
  return true;
}

}  // namespace

const StrikeGlyph* FontStrike::Find(int code) const {
  for (const StrikeGlyph& g : glyphs) {
    if (g.code == code) return &g;
  }
  return nullptr;
}

FontStrike StrikeOfLoadedSize() {
  if (CurrentSize().size < 0) return {};
  FontStrike strike = EmptyStrikeOfLoaded();
  AddGlyphs(strike, font::kFirstChar, font::kLastChar);
  return strike;
}

bool LoadNextStrike(uint8_t& n, FontStrike& strike, WidthZero widthZero) {
  while (ChainSize(n) < 0) {
    if (n >= font::kLastSizeChain) return false;
    ++n;
  }
  if (std::optional<int> height = n == font::kMegaFirst ? MegaFontHeight() : std::nullopt) {
    bool sound = LoadMegaStrike(*height, strike, widthZero);
    // The records after the first, and the index record, are no sizes.
    n = ChainSize(font::kMegaIndex) >= 0 ? font::kMegaIndex : font::kMegaLast;
    return sound;
  }
  if (!LoadNextSize(n, widthZero)) return false;
  strike = StrikeOfLoadedSize();
  ForgetSize();
  return true;
}

}  // namespace geos
