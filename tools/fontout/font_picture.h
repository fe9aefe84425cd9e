// Drawing the characters of one point size as text: every pixel one cell,
// characters side by side in bands under 80 columns, each size one block
// with a title. The pixels come from font_strike.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cvt/font_size.h"
#include "tools/fontout/font_output.h"
#include "tools/fontout/font_strike.h"

namespace geos {

// Code page 437 cells: a set pixel is the dark shade block; an unset pixel
// shows where it lies in the character's box.
inline constexpr char kSetCell = '\xB2';
inline constexpr char kInnerCell = '\xF9';  // small centred dot
inline constexpr int kBandColumns = 80;

// The cell for a pixel; edge rows are the top row, the base line and the
// bottom row, edge columns the first and last column of the character.
char CellCharacter(bool set, bool edgeRow, bool edgeColumn);

// The band being drawn, written into its output.
class FontDrawing {
 public:
  explicit FontDrawing(FontOutput& output) : output_(output) {}

  void StartDrawing();  // all glyph rows empty, band width 0

  // Appends the picture of character c of the size to the rows of the band,
  // after flushing the band when it would reach 80 columns; nothing when the
  // size lacks c.
  void DrawGlyph(const FontStrike& size, int c);
  // Writes the rows of the band (as many as the size last drawn has) and an
  // empty line, and starts a new band.
  void FlushGlyphRows();
  // The whole block of the size: title lines, then every band.
  void WriteSize(std::string_view fontTitle, const FontStrike& size);

  const std::string& GlyphRow(int y) const;  // for tests: the band as assembled
  int BandWidth() const { return bandWidth_; }

 private:
  FontOutput& output_;
  std::array<std::string, font::kMaxRows> glyphRows_;
  int bandWidth_ = 0;  // columns used: width + 1 per character
  int rows_ = 0;       // of the size being drawn
};

}  // namespace geos
