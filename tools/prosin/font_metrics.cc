#include "tools/prosin/font_metrics.h"

namespace geos::prosin {
namespace {

// The widths of BSW 9 (characters 32 to 126), from the index table of the
// system font as the GEOS 2.0 Kernal holds it (header: base line 6, 60 bytes
// a row, 9 rows). Its "z" is one dot wider than it is drawn: an empty column
// the original font carries, which geoWrite lays out as part of the letter.
constexpr std::array<uint8_t, 95> kBswWidths{
    5, 2, 4, 6, 6, 6, 6, 2, 4, 4, 6, 6, 3, 5, 2, 7,  //  !"#$%&'()*+,-./
    5, 3, 4, 4, 5, 4, 5, 5, 5, 5, 2, 3, 4, 4, 4, 6,  // 0123456789:;<=>?
    6, 6, 5, 5, 5, 4, 4, 5, 6, 2, 4, 6, 4, 8, 6, 6,  // @ABCDEFGHIJKLMNO
    5, 6, 5, 5, 4, 5, 6, 8, 6, 6, 6, 3, 8, 3, 6, 8,  // PQRSTUVWXYZ[\]^_
    4, 5, 5, 5, 5, 5, 3, 5, 5, 2, 2, 5, 2, 8, 5, 6,  // `abcdefghijklmno
    5, 5, 3, 4, 3, 5, 6, 8, 6, 5, 6, 4, 2, 4, 6};    // pqrstuvwxyz{|}~

}  // namespace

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
