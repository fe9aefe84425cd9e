// The specimen picture of a font: for each point size a label (the font's
// name and the size, in the 8 x 8 glyphs of the PC's character set) and
// below it the whole character set in that size, three rows of 32 codes,
// black on white, one picture pixel a font pixel. Laying it out is here;
// the PNG file comes from the picture subsystem's writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picture/picture_writer.h"
#include "tools/fontout/font_strike.h"

namespace geos {

namespace specimen {
inline constexpr int kMargin = 8;       // white around everything
inline constexpr int kLabelHeight = 8;  // one row of 8 x 8 glyphs
inline constexpr int kLabelGap = 4;     // between a label and its characters
inline constexpr int kRowGap = 2;       // between two rows of characters
inline constexpr int kSizeGap = 12;     // between two sizes
inline constexpr int kRowCodes = 32;    // codes 32-63, 64-95, 96-126 a row each
// A row that would grow wider goes on in a new row; a single character
// wider still stands alone in its row.
inline constexpr int kMaxRowWidth = 1024;
inline constexpr int kMaxWidth = 65535;  // what a picture line can hold; beyond is cut
// The largest picture made, 16 million pixels (sixteen sizes of 126 rows,
// as many as a font's info block lists, stay well below it): a damaged font
// can ask for glyphs of 65535 columns in every size, which no specimen shows.
inline constexpr long kMaxPixels = 1L << 24;
}  // namespace specimen

// Black and white pixels, one byte each, 1 for black.
struct Specimen {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;
  bool Ink(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
};

// Where the characters of a size stand in its rows.
struct SpecimenRow {
  std::vector<const StrikeGlyph*> glyphs;
  int width = 0;
};
std::vector<SpecimenRow> SpecimenRows(const FontStrike& size);

// The label of a size: the name (host text, code page 437) and the size.
std::string SpecimenLabel(std::string_view fontName, int size);

// Columns and lines of the picture of these sizes.
struct SpecimenSize {
  int width = 0;
  long height = 0;
  long Pixels() const { return static_cast<long>(width) * height; }
};
SpecimenSize SizeOfSpecimen(std::string_view fontName, const std::vector<FontStrike>& sizes);

Specimen DrawSpecimen(std::string_view fontName, const std::vector<FontStrike>& sizes);

// The picture through a picture writer (PNG), black and white as colours 0
// and 1 of the C64 palette; the writer's message when it fails.
WriteFailure WriteSpecimen(const Specimen& picture, const std::string& name, PictureWriter& writer);

}  // namespace geos
