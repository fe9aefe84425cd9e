// The pages of a geoWrite 2.1 document laid out from PROSIN's document
// model: lines wrapped at spaces by the widths of the fonts in use and the
// ruler's margins, pages ended when the next line would pass the page's
// text height or its record would grow past what geoWrite's own pages hold.
// A paragraph that does not fit goes on on the next page, as geoWrite flows
// it. What the document holds is document_model.h's.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/prosin/document_model.h"

namespace geos::prosin {

// geoWrite's page records run from 0 to 60; 61 and 62 hold header and footer.
inline constexpr int kMostPages = 61;
// The text height of a page in dots: a US letter page of 80 dots an inch
// less the margins geoWrite prints.
inline constexpr int kPageTextHeight = 752;
// Real documents' pages stay under 7,000 bytes: a page is ended before it
// grows past this, whatever its height; no header or footer is larger.
inline constexpr std::size_t kLargestPage = 6000;

// BSW 9's line height in dots.
inline constexpr int kBswLineHeight = 10;

struct PagedDocument {
  std::vector<std::vector<uint8_t>> pages;     // page records, 0 onwards
  std::vector<std::vector<uint8_t>> pictures;  // records 64 onwards
  int tooManyAt = 0;  // the page (1 on) that passed the last record; 0: none
};

PagedDocument LayOutPages(const Document& document);

// The escape bytes of a ruler: 17 and its 26 bytes.
std::vector<uint8_t> RulerEscape(const Ruler& ruler);

// The measures of a style's font size: the document's, or BSW 9's when it
// has none of that size.
const FontMetrics& MetricsOf(const Document& document, const TextStyle& style);

}  // namespace geos::prosin
