// Plain text as PROSIN's document: each line a paragraph, each tab a tab, a
// form feed a page end; one font (BSW 9 or a font file's size) and one
// ruler for the whole text. The pages are laid out by page_layout.h; the
// header and footer records, and the line breaks geoWrite makes in one
// paragraph of one font, are here too.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/prosin/document_model.h"
#include "tools/prosin/font_metrics.h"
#include "tools/prosin/page_layout.h"

namespace geos::prosin {

// The text in GEOS characters (printable ASCII, tabs, line ends and form
// feeds; everything else already mapped), set in the font given.
Document DocumentOfText(std::string_view text, const Ruler& ruler,
                        const FontMetrics& font = BswNine());

using PagedText = PagedDocument;
PagedText PagesOfText(std::string_view text, const Ruler& ruler,
                      const FontMetrics& font = BswNine());

// Where geoWrite ends the lines of one paragraph (no line ends in it) set in
// one font and style: the offset of the first character of each line after
// the first. A line ends after the last space that fits between the
// paragraph's margin (the first line) or the left margin and the right
// margin; a word wider than the line is cut where it passes the margin.
// Tabs go to the next stop of the ruler past the pen, or a space's width
// on past the last stop. The page layout breaks lines by the same rule.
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

}  // namespace geos::prosin
