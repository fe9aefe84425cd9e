// PROSIN's document before it is laid out: paragraphs, each on its ruler,
// of styled pieces of GEOS text, page ends and pictures, and the photo
// scraps the pictures show. Plain text and Markdown both become this; the
// pages are page_layout.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/prosin/font_metrics.h"

namespace geos::prosin {

// A ruler as geoWrite keeps it: margins and stops in dots across the 640 of
// a page; the paragraph margin is where a paragraph's first line starts
// (left of the left margin for a hanging bullet). A new geoWrite 2.1
// document begins with margins 0 and 639, no paragraph margin, left aligned
// and single spaced, stops at 144, 200 and 344 (the unused ones at the
// right margin), as real documents begin.
struct Ruler {
  uint16_t left = 0;
  uint16_t right = 639;
  std::vector<uint16_t> tabs{144, 200, 344};
  uint16_t paragraphMargin = 0;
  uint8_t justification = 0x10;
  bool operator==(const Ruler&) const = default;
};

// BSW, the font built into GEOS, is font 0.
inline constexpr uint16_t kBswFontId = 0;
inline constexpr uint8_t kBswPointSize = 9;

// A font size and the style bits of geoWrite's style byte (kStyleBold ...).
struct TextStyle {
  uint16_t fontId = kBswFontId;
  uint8_t pointSize = kBswPointSize;
  uint8_t styleBits = 0;
  bool operator==(const TextStyle&) const = default;
  // The font word of the escape: the id in bits 6-15, the size in 0-5.
  uint16_t FontWord() const { return static_cast<uint16_t>(fontId << 6 | (pointSize & 0x3F)); }
};

// A piece of a paragraph: GEOS characters (codes 32-126 and tabs) in one
// style, a picture, or a page end where the text goes on on the next page.
struct Piece {
  enum class Kind : uint8_t { kText, kPicture, kPageEnd };
  Kind kind = Kind::kText;
  TextStyle style;
  std::string text;
  int picture = 0;  // index into Document::pictures
};

struct Paragraph {
  Ruler ruler;
  std::vector<Piece> pieces;
  bool ends = true;  // closed by a paragraph end; a page end alone closes nothing
};

// A picture as a photo scrap: its chain (width in cards, height, codes) and
// the size its escape gives.
struct ScrapPicture {
  int widthCards = 0;
  int height = 0;
  std::vector<uint8_t> chain;
};

// geoWrite keeps the pictures of a document in records 64 onwards.
inline constexpr int kFirstPictureRecord = 64;
inline constexpr int kMostPictures = 127 - kFirstPictureRecord;

struct Document {
  std::vector<Paragraph> paragraphs;
  std::vector<ScrapPicture> pictures;
  // The measures of the font sizes the styles name; BSW 9 is known.
  std::vector<FontMetrics> fonts;
};

}  // namespace geos::prosin
