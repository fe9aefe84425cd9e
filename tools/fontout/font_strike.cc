#include "tools/fontout/font_strike.h"

#include <algorithm>

#include "cvt/font_size.h"
#include "cvt/reader.h"

namespace geos {
namespace {

// The characters first to last of the loaded size, appended to the strike.
void AddGlyphs(const FontSizes& sizes, FontStrike& strike, int first, int last) {
  for (int c = first; c <= last; ++c) {
    std::optional<Glyph> glyph = sizes.GlyphMetrics(c);
    if (!glyph) {
      if (sizes.EmptyGlyph(c)) strike.glyphs.push_back({static_cast<uint8_t>(c), 0, {}});
      continue;
    }
    StrikeGlyph g;
    g.code = static_cast<uint8_t>(c);
    g.width = glyph->width;
    g.pixels.resize(static_cast<std::size_t>(glyph->width) * strike.height);
    for (int y = 0; y < strike.height; ++y) {
      sizes.GlyphRow(*glyph, y, 0, glyph->width,
                     &g.pixels[static_cast<std::size_t>(y) * glyph->width]);
    }
    strike.glyphs.push_back(std::move(g));
  }
}

FontStrike EmptyStrikeOfLoaded(const FontSizes& sizes) {
  const LoadedSize& loaded = sizes.CurrentSize();
  FontStrike strike;
  strike.size = loaded.size;
  strike.height = loaded.header.height;
  strike.baseline = loaded.header.baseline;
  return strike;
}

// Records 48 to 53, each checked for the font's height; the base line is
// record 48's.
bool LoadMegaStrike(FontSizes& sizes, int height, FontStrike& strike, WidthZero widthZero) {
  FontStrike merged;
  for (int chain = font::kMegaFirst; chain <= font::kMegaLast; ++chain) {
    if (!sizes.LoadMegaRecord(chain, height, widthZero)) return false;
    if (chain == font::kMegaFirst) merged = EmptyStrikeOfLoaded(sizes);
    int first = font::kFirstChar + (chain - font::kMegaFirst) * font::kMegaCharsPerRecord;
    int last = std::min(first + font::kMegaCharsPerRecord - 1, font::kLastChar);
    AddGlyphs(sizes, merged, first, last);
  }
  sizes.ForgetSize();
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

FontStrike StrikeOfLoadedSize(const FontSizes& sizes) {
  if (sizes.CurrentSize().size < 0) return {};
  FontStrike strike = EmptyStrikeOfLoaded(sizes);
  AddGlyphs(sizes, strike, font::kFirstChar, font::kLastChar);
  return strike;
}

bool LoadNextStrike(FontSizes& sizes, uint8_t& n, FontStrike& strike, WidthZero widthZero) {
  if (!sizes.FindNextChain(n)) return false;
  if (std::optional<int> height = n == font::kMegaFirst ? sizes.MegaFontHeight() : std::nullopt) {
    bool sound = LoadMegaStrike(sizes, *height, strike, widthZero);
    // The records after the first, and the index record, are no sizes.
    n = sizes.File().ChainSize(font::kMegaIndex) >= 0 ? font::kMegaIndex : font::kMegaLast;
    return sound;
  }
  if (!sizes.LoadNextSize(n, widthZero)) return false;
  strike = StrikeOfLoadedSize(sizes);
  sizes.ForgetSize();
  return true;
}

}  // namespace geos
