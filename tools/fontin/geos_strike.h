// A PC font becomes one GEOS point size: the characters 32 to 126 from
// their code points (ASCII, or where the German table puts its letters),
// each as wide as its advance, its pixels placed against the base line;
// what the font lacks and what falls outside the cells is told, not
// hidden. The record's bytes are font_record's.
#pragma once

#include <optional>
#include <string>

#include "tools/fontin/font_record.h"
#include "tools/fontin/pc_font.h"

namespace geos {

// The code point that GEOS character c (32 to 126) stands for in a font of
// that language, as FONTOUT's BDF files place it.
char32_t GeosCodePoint(int c, int language);
// True for the code points of either language's characters.
bool IsGeosCodePoint(char32_t codePoint);

struct StrikeResult {
  GeosSize size;
  std::string missing;  // the characters the font lacks, in code order
  std::string cut;      // the characters with pixels outside their cell
};

// size: the point size to make; nothing takes the font's own.
StrikeResult MakeStrike(const PcFont& font, int language, int size);

}  // namespace geos
