#include "tools/fontout/font_picture.h"

#include <algorithm>
#include <array>

#include "cvt/font_size.h"
#include "frame/text.h"
#include "tools/fontout/font_output.h"

namespace geos {
namespace {

// Unset pixels, indexed by 1 for an edge row plus 2 for an edge column.
constexpr std::array<char, 4> kUnsetCells{kInnerCell, '-', '|', '+'};

// A row is a text of the frame's length at most; what lies beyond is not drawn.
void Put(std::string& row, char cell) {
  if (row.size() < kMaxText) row.push_back(cell);
}

}  // namespace

void FontDrawing::StartDrawing() {
  for (std::string& row : glyphRows_) row.clear();
  bandWidth_ = 0;
  rows_ = 0;
}

char CellCharacter(bool set, bool edgeRow, bool edgeColumn) {
  if (set) return kSetCell;
  return kUnsetCells[(edgeRow ? 1 : 0) + (edgeColumn ? 2 : 0)];
}

void FontDrawing::DrawGlyph(const FontStrike& size, int c) {
  const StrikeGlyph* glyph = size.Find(c);
  // A character of width 0 has no box to draw.
  if (!glyph || glyph->width == 0) return;
  rows_ = std::min(size.height, font::kMaxRows);
  // A new band starts before the character that would bring the band to 80
  // columns, whether or not the band holds anything yet: a character of 79
  // pixels or more always stands in a band of its own, and when it is the
  // first of its size, an empty band (its rows and the closing line) comes
  // before it.
  if (bandWidth_ + glyph->width + 1 >= kBandColumns) FlushGlyphRows();
  const int rows = rows_;
  for (int y = 0; y < rows; ++y) {
    std::string& row = glyphRows_[y];
    bool edgeRow = y == 0 || y == size.baseline || y == rows - 1;
    for (int x = 0; x < glyph->width && row.size() < kMaxText; ++x) {
      bool edgeColumn = x == 0 || x == glyph->width - 1;
      row.push_back(CellCharacter(glyph->Set(x, y), edgeRow, edgeColumn));
    }
    Put(row, ' ');
  }
  bandWidth_ += glyph->width + 1;
}

void FontDrawing::FlushGlyphRows() {
  for (int y = 0; y < rows_; ++y) output_.WriteFontLine(glyphRows_[y]);
  for (std::string& row : glyphRows_) row.clear();
  output_.WriteFontLine();
  bandWidth_ = 0;
}

void FontDrawing::WriteSize(std::string_view fontTitle, const FontStrike& size) {
  output_.WriteFontLine("#");
  output_.WriteFontLine("# " + std::string(fontTitle) + "  " + std::to_string(size.size) + ":" +
                        std::to_string(size.baseline));
  output_.WriteFontLine("#");
  output_.WriteFontLine();
  rows_ = std::min(size.height, font::kMaxRows);
  for (int c = font::kFirstChar; c <= font::kLastChar; ++c) DrawGlyph(size, c);
  FlushGlyphRows();
  output_.WriteFontLine();
  output_.FlushFontOutput();
}

const std::string& FontDrawing::GlyphRow(int y) const {
  return glyphRows_.at(static_cast<std::size_t>(y));
}

}  // namespace geos
