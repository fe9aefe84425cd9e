// Builds GEOS text data for tests: geoWrite page chains of versions 1 and 2
// (page rulers, ruler escapes, tabs, font changes, pictures, page ends),
// text scraps with their length word, and Note chains; plus converted files
// of the four text kinds around them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tests/support/cvt_builder.h"

namespace geos::test {

struct Ruler {
  uint16_t left = 0;  // margins in page pixels
  uint16_t right = 479;
  std::array<uint16_t, 8> tabs{};  // bit 15: decimal tab
  uint16_t paragraph = 0;          // where the first line starts, in page pixels
  uint8_t justification = 0;       // bits 0-1 alignment, 2-3 spacing code
  uint8_t colour = 0;
  uint16_t reserved = 0;
};

Bytes EncodeRuler(const Ruler& ruler);      // the 26-byte record
Bytes EncodePageRuler(const Ruler& ruler);  // the first 20 bytes, as version-1 pages begin

// Page text, built piece by piece. Text() takes GEOS characters as they are.
class PageBuilder {
 public:
  PageBuilder() = default;
  explicit PageBuilder(const Ruler& pageRuler);  // a version-1 page

  PageBuilder& Text(std::string_view geos);
  PageBuilder& Byte(uint8_t b);
  PageBuilder& Raw(const Bytes& bytes);
  PageBuilder& Tab();
  PageBuilder& Paragraph();
  PageBuilder& RulerEscape(const Ruler& ruler);                              // escape 17
  PageBuilder& Font(uint16_t id, uint8_t pointSize, uint8_t style = 0);      // escape 23
  PageBuilder& Picture(uint8_t widthCards, uint16_t height, uint8_t chain);  // escape 16
  PageBuilder& EndOfPage(uint8_t b = 0);
  PageBuilder& PageBreak();  // 12, with which geoWrite ends every page but the last

  const Bytes& Build() const { return bytes_; }

 private:
  Bytes bytes_;
};

// A text scrap chain: the length word of the text (or the one given), then the text.
Bytes EncodeTextScrap(const Bytes& text);
Bytes EncodeTextScrap(const Bytes& text, uint16_t lengthWord);

// Converted files with the class (and version tail) of each kind.
CvtBuilder WriteImageFile(std::string_view version = "2.0");  // geoWrite document, VLIR
CvtBuilder TextScrapFile(std::string_view version = "1.0");   // SEQ, chain 0
CvtBuilder TextAlbumFile(std::string_view version = "1.0");   // VLIR, a scrap per chain
CvtBuilder NotesFile(std::string_view version = "1.0");       // VLIR, a note per chain

}  // namespace geos::test
