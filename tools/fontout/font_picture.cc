#include "tools/fontout/font_picture.h"

#include <algorithm>
#include <array>

#include "frame/text.h"
#include "tools/fontout/font_output.h"
#include "tools/fontout/font_size.h"

namespace geos {
namespace {

// Unset pixels, indexed by 1 for an edge row plus 2 for an edge column.
constexpr std::array<char, 4> kUnsetCells{kInnerCell, '-', '|', '+'};

struct Drawing {
  std::array<std::string, font::kMaxRows> glyphRows;
  int bandWidth = 0;  // columns used: width + 1 per character
  int rows = 0;       // of the size being drawn
};

Drawing drawing;

// A row is a text of the frame's length at most; what lies beyond is not drawn.
void Put(std::string& row, char cell) {
  if (row.size() < kMaxText) row.push_back(cell);
}

}  // namespace

void StartDrawing() { drawing = Drawing{}; }

char CellCharacter(bool set, bool edgeRow, bool edgeColumn) {
  if (set) return kSetCell;
  return kUnsetCells[(edgeRow ? 1 : 0) + (edgeColumn ? 2 : 0)];
}

void DrawGlyph(const FontStrike& size, int c) {
  const StrikeGlyph* glyph = size.Find(c);
  // A character of width 0 has no box to draw.
  if (!glyph || glyph->width == 0) return;
  drawing.rows = std::min(size.height, font::kMaxRows);
  // A new band starts before the character that would bring the band to 80
  // columns, whether or not the band holds anything yet: a character of 79
  // pixels or more always stands in a band of its own, and when it is the
  // first of its size, an empty band (its rows and the closing line) comes
  // before it.
  if (drawing.bandWidth + glyph->width + 1 >= kBandColumns) FlushGlyphRows();
  const int rows = drawing.rows;
  for (int y = 0; y < rows; ++y) {
    std::string& row = drawing.glyphRows[y];
    bool edgeRow = y == 0 || y == size.baseline || y == rows - 1;
    for (int x = 0; x < glyph->width && row.size() < kMaxText; ++x) {
      bool edgeColumn = x == 0 || x == glyph->width - 1;
      row.push_back(CellCharacter(glyph->Set(x, y), edgeRow, edgeColumn));
    }
    Put(row, ' ');
  }
  drawing.bandWidth += glyph->width + 1;
}

void FlushGlyphRows() {
  for (int y = 0; y < drawing.rows; ++y) WriteFontLine(drawing.glyphRows[y]);
  for (std::string& row : drawing.glyphRows) row.clear();
  WriteFontLine();
  drawing.bandWidth = 0;
}

void WriteSize(std::string_view fontTitle, const FontStrike& size) {
  WriteFontLine("#");
  WriteFontLine("# " + std::string(fontTitle) + "  " + std::to_string(size.size) + ":" +
                std::to_string(size.baseline));
  WriteFontLine("#");
  WriteFontLine();
  drawing.rows = std::min(size.height, font::kMaxRows);
  for (int c = font::kFirstChar; c <= font::kLastChar; ++c) DrawGlyph(size, c);
  FlushGlyphRows();
  WriteFontLine();
  FlushFontOutput();
}

const std::string& GlyphRow(int y) { return drawing.glyphRows.at(static_cast<std::size_t>(y)); }
int BandWidth() { return drawing.bandWidth; }

}  // namespace geos
