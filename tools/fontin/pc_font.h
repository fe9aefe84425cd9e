// A PC bitmap font as its reader found it, before it becomes a GEOS size:
// the family, the metrics of the font as a whole and the glyphs of the code
// points asked for, each with its advance and its box of pixels placed
// against the base line. The readers are bdf_reader and psf_reader; turning
// it into a GEOS size is geos_strike.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace geos {

struct PcGlyph {
  int advance = 0;  // pixels the pen moves on
  // The box of the pixels: width and height, and where its lower left
  // corner lies from the pen on the base line (x right, y up).
  int width = 0;
  int height = 0;
  int xOffset = 0;
  int yOffset = 0;
  std::vector<uint8_t> pixels;  // height rows of width bytes, 1 set, top row first
  bool Set(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] != 0; }
};

struct PcFont {
  std::string family;                  // empty when the file names none (PSF)
  std::optional<int> size;             // pixel size the file states or implies
  int ascent = 0;                      // rows above the base line, the base line row included
  std::map<char32_t, PcGlyph> glyphs;  // the code points asked for that the font has
  int glyphCount = 0;                  // every glyph the file holds
};

// Which code points the caller wants the pixels of; the readers check every
// glyph of the file but keep only these.
using WantedCodePoint = std::function<bool(char32_t)>;

// A reader's answer: the font, or the reason in brackets why there is none
// ("damaged BDF font [line 12: bitmap row longer than its width]").
struct PcFontResult {
  std::optional<PcFont> font;
  std::string fault;
};

}  // namespace geos
