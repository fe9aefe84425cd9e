// The measures of one point size of a GEOS font as geoWrite lays text out
// with it: its font ID and size (the word of geoWrite's font escape), the
// height of a line, the base line and the width of each character. BSW 9,
// built into GEOS, is known; any other size is read from its font file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace geos {
class ConvertedFile;
}

namespace geos::prosin {

// The style bits of geoWrite's style byte, as GEOS's text modes use them.
inline constexpr uint8_t kStyleUnderline = 0x80;
inline constexpr uint8_t kStyleBold = 0x40;
inline constexpr uint8_t kStyleReverse = 0x20;
inline constexpr uint8_t kStyleItalic = 0x10;
inline constexpr uint8_t kStyleOutline = 0x08;
inline constexpr uint8_t kStyleSuperscript = 0x04;
inline constexpr uint8_t kStyleSubscript = 0x02;

// The font word of geoWrite's font escape holds the ID in bits 6 to 15 and
// the point size in bits 0 to 5.
inline constexpr int kLargestFontId = 1023;
inline constexpr int kLargestPointSize = 63;

struct FontMetrics {
  uint16_t id = 0;     // GEOS font ID: 0 for BSW
  int pointSize = 0;   // the size's number in the font file
  int height = 0;      // pixel rows of the size
  int lineHeight = 0;  // dots from one line to the next: the height and one dot of space
  int baseline = 0;    // row of the base line, 0 at the top
  std::array<uint8_t, 95> widths{};  // pixels of each character 32 to 126

  // The dots character `code` takes in style `style`: its width in the font,
  // one more in bold and two more in outline, as GEOS draws them. Codes
  // outside 32 to 126 take nothing.
  int Width(uint8_t code, uint8_t style) const;
  // The dots a line is tall in this style: outline adds two rows.
  int LineHeight(uint8_t style) const;
  // The word of geoWrite's font escape (ESC 23).
  uint16_t FontWord() const {
    return static_cast<uint16_t>((id << 6) | (pointSize & kLargestPointSize));
  }
};

// BSW 9, the GEOS system font.
FontMetrics BswNine();

// One size of a GEOS font file, or why it cannot be used: the file is no
// font, the font lacks the size (its sizes named), the size is damaged or
// cannot be named in a font escape.
using FontMetricsOrError = std::variant<FontMetrics, std::string>;
FontMetricsOrError ReadFontMetrics(ConvertedFile& file, int pointSize);

// The point sizes the font file holds, smallest first (a mega font as one).
std::vector<int> FontSizesOf(ConvertedFile& file);

}  // namespace geos::prosin
