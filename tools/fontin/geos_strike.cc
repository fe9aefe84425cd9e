#include "tools/fontin/geos_strike.h"

#include <algorithm>

#include "frame/charset.h"
#include "frame/text.h"

namespace geos {
namespace {

// The width of a character the font lacks: its space, else the mean advance.
int SpaceWidth(const PcFont& font, int language, int size) {
  auto space = font.glyphs.find(GeosCodePoint(' ', language));
  if (space != font.glyphs.end()) return std::max(space->second.advance, 1);
  long sum = 0;
  long count = 0;
  for (const auto& [code, glyph] : font.glyphs) {
    sum += std::max(glyph.advance, 0);
    ++count;
  }
  if (count > 0 && sum > 0) return static_cast<int>(std::max(1L, (sum + count / 2) / count));
  return std::max(size / 2, 1);
}

}  // namespace

char32_t GeosCodePoint(int c, int language) {
  return Cp437CodePoint(GeosCharInTable(static_cast<uint8_t>(c), language));
}

bool IsGeosCodePoint(char32_t codePoint) {
  if (codePoint >= font::kFirstChar && codePoint <= font::kLastChar) return true;
  for (int c = font::kFirstChar; c <= font::kLastChar; ++c) {
    if (GeosCodePoint(c, kGerman) == codePoint) return true;
  }
  return false;
}

StrikeResult MakeStrike(const PcFont& font, int language, int size) {
  StrikeResult result;
  GeosSize& out = result.size;
  out.size = size;
  // The base line is the lowest row of the ascent; a font with no ascent
  // sits on the top row, one whose ascent reaches below the cell on its
  // last row plus one, as far as the header can say.
  out.baseline = std::clamp(font.ascent - 1, 0, std::max(size, 0));
  const int spaceWidth = SpaceWidth(font, language, size);
  const int rows = std::max(size, 0);
  for (int c = font::kFirstChar; c <= font::kLastChar; ++c) {
    GeosGlyph& cell = out.glyphs[static_cast<std::size_t>(c - font::kFirstChar)];
    auto found = font.glyphs.find(GeosCodePoint(c, language));
    if (found == font.glyphs.end()) {
      result.missing.push_back(static_cast<char>(c));
      cell.width = spaceWidth;
      cell.pixels.assign(static_cast<std::size_t>(cell.width) * rows, 0);
      continue;
    }
    const PcGlyph& g = found->second;
    cell.width = std::max(g.advance, 0);
    cell.pixels.assign(static_cast<std::size_t>(cell.width) * rows, 0);
    // Row 0 of the glyph's box lies this many rows below the cell's top.
    const int top = out.baseline + 1 - g.yOffset - g.height;
    bool cut = false;
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        if (!g.Set(x, y)) continue;
        const int cx = g.xOffset + x;
        const int cy = top + y;
        if (cx < 0 || cx >= cell.width || cy < 0 || cy >= rows) {
          cut = true;
          continue;
        }
        cell.pixels[static_cast<std::size_t>(cy) * cell.width + cx] = 1;
      }
    }
    if (cut) result.cut.push_back(static_cast<char>(c));
  }
  return result;
}

}  // namespace geos
