// Builds GEOS fonts for tests: any point sizes, glyphs drawn as rows of '#'
// (set) and '.' (unset), and broken variants (header fields and index words
// overwritten, chains cut short or replaced). The converted file comes from
// CvtBuilder.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/cvt_builder.h"

namespace geos::test {

class FontBuilder {
 public:
  FontBuilder();  // the font "TESTFONT", id 17, no sizes

  FontBuilder& Name(std::string_view geosName);
  FontBuilder& Id(uint16_t id);

  // Point size n (chain n, n rows): characters 32 to 126 all `width` pixels
  // wide and blank, the header first, the index at 8, the bit stream right
  // after the index, rows as short as the glyphs allow.
  FontBuilder& Size(int n, int baseline, int width = 5);
  // The picture of c: its width is the longest row; missing rows are blank.
  FontBuilder& Glyph(int n, int c, const std::vector<std::string>& rows);
  FontBuilder& Width(int n, int c, int width);  // blank; 0 repeats the index word
  // Puts the index and the bit stream elsewhere (zero bytes in between), or
  // makes rows longer than the glyphs need.
  FontBuilder& Layout(int n, uint16_t indexOffset, uint16_t dataOffset);
  FontBuilder& BytesPerLine(int n, uint16_t bytesPerLine);

  // A mega font: records 48 to 53 of `height` rows, each holding the
  // pictures of its sixteen characters (`width` wide and blank until
  // MegaGlyph draws them) and one blank pixel for every other character,
  // and the index record 54. Damage goes to a record as to a size.
  FontBuilder& Mega(int height, int baseline, int width = 5);
  FontBuilder& MegaGlyph(int c, const std::vector<std::string>& rows);
  static int MegaRecord(int c) { return 48 + (c - 32) / 16; }

  // Damage, applied to the built chain of size n.
  FontBuilder& HeaderByte(int n, int offset, uint8_t value);
  FontBuilder& HeaderWord(int n, int offset, uint16_t value);
  FontBuilder& IndexWord(int n, int c, uint16_t value);  // c from 32 to 127
  FontBuilder& CutChain(int n, std::size_t size);
  FontBuilder& RawChain(int n, const Bytes& data);  // chain n holds exactly these bytes

  // The picture of c in size n as drawn: n rows of its width, '#' set and
  // '.' unset; empty when the size has no such character.
  std::vector<std::string> Pixels(int n, int c) const;
  int Baseline(int n) const;
  Bytes SizeChain(int n) const;  // the bytes of chain n as built
  std::vector<int> Chains() const;
  CvtBuilder Cvt() const;  // GEOS type 8, id and size list in the info block
  Bytes Build() const;
  std::string Write(const std::string& path) const;

 private:
  struct GlyphPicture {
    int width = 0;
    std::vector<std::string> rows;  // '#' set, anything else unset
  };
  struct PointSize {
    int baseline = 0;
    std::map<int, GlyphPicture> glyphs;  // characters 32..126
    uint16_t indexOffset = 8;
    int dataOffset = -1;                           // -1: right after the index
    int bytesPerLine = -1;                         // -1: as the glyphs need
    std::vector<std::pair<int, uint8_t>> patches;  // offset, byte
    std::map<int, uint16_t> indexWords;
    std::optional<std::size_t> cut;
    std::optional<Bytes> raw;
  };
  PointSize& At(int n);
  std::string name_ = "TESTFONT";
  uint16_t id_ = 17;
  std::map<int, PointSize> sizes_;
};

// Three sizes (7, 9 and 12, each base line elsewhere) whose characters
// differ in width, 1 to 11 pixels, so that pictures begin at every bit of a
// byte and cross byte ends, and in their pixels.
FontBuilder PatternFont(const std::string& name, uint16_t id);

}  // namespace geos::test
