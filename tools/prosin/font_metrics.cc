#include "tools/prosin/font_metrics.h"

#include <algorithm>
#include <optional>

#include "cvt/font_layout.h"
#include "cvt/font_size.h"
#include "cvt/layout.h"
#include "cvt/reader.h"

namespace geos::prosin {
namespace {

// The widths of BSW 9 (characters 32 to 126), from the index table of the
// system font as the GEOS 2.0 Kernal holds it (header: base line 6, 60 bytes
// a row, 9 rows), as the Kernal's reassembled source has it (mist64/geos,
// kernal/bswfont/bswfont.s, the original font, not the German variant). Its "z" is one dot wider than it is drawn: an empty column
// the original font carries, which geoWrite lays out as part of the letter.
constexpr std::array<uint8_t, 95> kBswWidths{
    5, 2, 4, 6, 6, 6, 6, 2, 4, 4, 6, 6, 3, 5, 2, 7,  //  !"#$%&'()*+,-./
    5, 3, 4, 4, 5, 4, 5, 5, 5, 5, 2, 3, 4, 4, 4, 6,  // 0123456789:;<=>?
    6, 6, 5, 5, 5, 4, 4, 5, 6, 2, 4, 6, 4, 8, 6, 6,  // @ABCDEFGHIJKLMNO
    5, 6, 5, 5, 4, 5, 6, 8, 6, 6, 6, 3, 8, 3, 6, 8,  // PQRSTUVWXYZ[\]^_
    4, 5, 5, 5, 5, 5, 3, 5, 5, 2, 2, 5, 2, 8, 5, 6,  // `abcdefghijklmno
    5, 5, 3, 4, 3, 5, 6, 8, 6, 5, 6, 4, 2, 4, 6};    // pqrstuvwxyz{|}~

// The font's name as the file names it, for messages.
std::string FontName(ConvertedFile& file) {
  std::string name = file.ReadGeosFileName();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string SizeList(const std::vector<int>& sizes) {
  std::string list;
  for (int s : sizes) list += (list.empty() ? "" : ", ") + std::to_string(s);
  return list;
}

// A mega font's height: its six records hold one size between them.
std::optional<int> MegaHeight(ConvertedFile& file) {
  FontSizes sizes(file);
  return sizes.MegaFontHeight();
}

// The measures of the loaded size or mega record, for characters first to
// last.
void TakeWidths(const FontSizes& sizes, FontMetrics& m, int first, int last) {
  for (int c = first; c <= last; ++c) {
    std::optional<Glyph> glyph = sizes.GlyphMetrics(c);
    m.widths[static_cast<std::size_t>(c - font::kFirstChar)] =
        glyph ? static_cast<uint8_t>(std::min(glyph->width, 255)) : 0;
  }
}

}  // namespace

std::vector<int> FontSizesOf(ConvertedFile& file) {
  std::vector<int> found;
  const bool mega = MegaHeight(file).has_value();
  FontSizes sizes(file);
  uint8_t n = 0;
  while (sizes.FindNextChain(n)) {
    if (mega && n >= font::kMegaFirst && n <= font::kMegaIndex) {
      if (n == font::kMegaFirst) found.push_back(n);
    } else {
      found.push_back(n);
    }
    if (n >= font::kLastSizeChain) break;
    ++n;
  }
  return found;
}

FontMetricsOrError ReadFontMetrics(ConvertedFile& file, int pointSize) {
  const std::string name = FontName(file);
  if (file.GetInfoBlock()[info::kGeosType] != kGeosTypeFont) return "not a font " + name;
  const std::vector<int> present = FontSizesOf(file);
  if (std::find(present.begin(), present.end(), pointSize) == present.end()) {
    if (present.empty()) return "font " + name + " has no sizes";
    return "font " + name + " has no size " + std::to_string(pointSize) +
           " [its sizes: " + SizeList(present) + "]";
  }
  if (pointSize > kLargestPointSize)
    return "font size too large for geoWrite [" + std::to_string(pointSize) + "; at most " +
           std::to_string(kLargestPointSize) + "]";
  const uint16_t id = ReadWord(file.GetInfoBlock(), info::kFontId);
  if (id > kLargestFontId)
    return "font ID too large for geoWrite [" + std::to_string(id) + "; at most " +
           std::to_string(kLargestFontId) + "]";
  FontMetrics m;
  m.id = id;
  m.pointSize = pointSize;
  FontSizes sizes(file);
  std::optional<int> mega = pointSize == font::kMegaFirst ? MegaHeight(file) : std::nullopt;
  if (mega) {
    // Each record measures the sixteen characters it draws.
    for (int chain = font::kMegaFirst; chain <= font::kMegaLast; ++chain) {
      if (!sizes.LoadMegaRecord(chain, *mega, WidthZero::kEmptyGlyph)) return sizes.Fault();
      if (chain == font::kMegaFirst) m.baseline = sizes.CurrentSize().header.baseline;
      const int first = font::kFirstChar + (chain - font::kMegaFirst) * font::kMegaCharsPerRecord;
      TakeWidths(sizes, m, first, std::min(first + font::kMegaCharsPerRecord - 1, font::kLastChar));
    }
    m.height = *mega;
  } else {
    uint8_t n = static_cast<uint8_t>(pointSize);
    if (!sizes.LoadNextSize(n, WidthZero::kEmptyGlyph)) return sizes.Fault();
    m.height = sizes.CurrentSize().header.height;
    m.baseline = sizes.CurrentSize().header.baseline;
    TakeWidths(sizes, m, font::kFirstChar, font::kLastChar);
  }
  m.lineHeight = m.height + 1;
  return m;
}

int FontMetrics::Width(uint8_t code, uint8_t style) const {
  if (code < 32 || code > 126) return 0;
  int width = widths[code - 32];
  if (style & kStyleBold) width += 1;
  if (style & kStyleOutline) width += 2;
  return width;
}

int FontMetrics::LineHeight(uint8_t style) const {
  return lineHeight + ((style & kStyleOutline) ? 2 : 0);
}

FontMetrics BswNine() {
  FontMetrics m;
  m.id = 0;
  m.pointSize = 9;
  m.height = 9;
  m.lineHeight = 10;
  m.baseline = 6;
  m.widths = kBswWidths;
  return m;
}

}  // namespace geos::prosin
