// Reads fonts that FONTOUT wrote back through programs that are not ours:
// PIL's BDF reader and FreeType (Debian's python3-pil and python3-freetype),
// so that the tests compare every glyph with the pixels the font builder
// drew. Also bdftopcf, X11's compiler of BDF files, and fontconfig.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace geos::test {

struct ReadGlyph {
  int advance = 0;                // pixels the pen moves on
  int top = 0;                    // rows from the top of the picture up to the base line
  std::vector<std::string> rows;  // '#' set, '.' unset, one text per row
};

struct ReadFont {
  std::string error;                 // empty when the reader took the file
  std::string family;                // FreeType only
  int ascent = 0, descent = 0;       // FreeType only: the size's metrics
  bool fixedWidth = false;           // FreeType only: every glyph one width
  std::map<long, ReadGlyph> glyphs;  // by code point
};

ReadFont ReadBdfWithPil(const std::string& path);
// Any font FreeType reads (BDF, OpenType bitmaps): its first size.
ReadFont ReadFontWithFreetype(const std::string& path);
// A picture as PIL reads it, one text per line: '#' for a dark pixel, '.'
// for a light one; or the reader's complaint as the only line.
std::vector<std::string> InkOfPicture(const std::string& path);
// bdftopcf's report and exit code: empty when it compiled the file.
std::string BdfToPcfComplaint(const std::string& path);
// The spacing fontconfig gives the font ("0" proportional, "100" monospaced,
// "110" character cell), as desktop tools list fonts by it; or its complaint.
std::string FontconfigSpacing(const std::string& path);

}  // namespace geos::test
