// The pages of a geoWrite 2.1 document made from plain text: each line a
// paragraph, each tab a tab, a form feed a page end; one font (BSW 9 or a
// font file's size) and one ruler for the whole text. Lines are wrapped as
// geoWrite wraps them, by the widths of the font's characters, and a page
// is ended when the next paragraph would pass the page's text height.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/prosin/font_metrics.h"

namespace geos::prosin {

// geoWrite's page records run from 0 to 60; 61 and 62 hold header and footer.
inline constexpr int kMostPages = 61;
// Real documents' pages stay under 7,000 bytes: a page is ended before it
// grows past this, whatever its height; no header or footer is larger.
inline constexpr std::size_t kLargestPage = 6000;
// The text height of a page in dots: a US letter page of 80 dots an inch
// less the margins geoWrite prints.
inline constexpr int kPageTextHeight = 752;

// The ruler of a new geoWrite 2.1 document, as real documents begin:
// margins 0 and 639, no paragraph margin, left aligned and single spaced,
// stops at 144, 200 and 344, the unused ones at the right margin.
struct Ruler {
  uint16_t left = 0;
  uint16_t right = 639;
  std::vector<uint16_t> tabs{144, 200, 344};
  uint16_t paragraphMargin = 0;
  uint8_t justification = 0x10;
};

// The text in GEOS characters (printable ASCII, tabs, line ends and form
// feeds; everything else already mapped).
struct PagedText {
  std::vector<std::vector<uint8_t>> pages;  // page records, 0 onwards
  int tooManyAt = 0;                        // the page (1 on) that passed the last record; 0: none
};

PagedText PagesOfText(std::string_view text, const Ruler& ruler,
                      const FontMetrics& font = BswNine());

// Where geoWrite ends the lines of one paragraph (no line ends in it) set in
// one font and style: the offset of the first character of each line after
// the first. A line ends after the last space that fits between the
// paragraph's margin (the first line) or the left margin and the right
// margin; a word wider than the line is cut where it passes the margin.
// Tabs go to the next stop of the ruler past the pen, or a space's width
// on past the last stop.
std::vector<std::size_t> LineBreaks(std::string_view paragraph, const Ruler& ruler,
                                    const FontMetrics& font, uint8_t style = 0);

// A header or footer record (61 or 62) as geoWrite 2.1 keeps it: the
// ruler and font escapes, then the text, each line a paragraph, and the end
// of the page; its height in dots is that of its lines in the font.
struct EdgeRecord {
  std::vector<uint8_t> bytes;
  int height = 0;
};
EdgeRecord EdgeRecordOf(std::string_view text, const Ruler& ruler, const FontMetrics& font);

// The escape bytes of a font and style: 23, the font word and the style.
std::vector<uint8_t> FontEscape(const FontMetrics& font, uint8_t style);

// The escape bytes of a ruler: 17 and its 26 bytes.
std::vector<uint8_t> RulerEscape(const Ruler& ruler);

}  // namespace geos::prosin
