#include "tools/prosin/text_pages.h"

namespace geos::prosin {

Document DocumentOfText(std::string_view text, const Ruler& ruler, const TextStyle& style) {
  Document document;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    const bool lastLine = end == std::string_view::npos;
    if (lastLine) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The text after a form feed starts the next page; a line that ends
    // with one closes no paragraph.
    Paragraph p{.ruler = ruler, .pieces = {}, .ends = line.empty() || line.back() != '\f'};
    if (lastLine && line.empty()) break;
    std::size_t from = 0;
    while (from <= line.size()) {
      const std::size_t ff = line.find('\f', from);
      const std::string_view part = line.substr(from, ff == line.npos ? line.npos : ff - from);
      if (!part.empty())
        p.pieces.push_back({.kind = Piece::Kind::kText, .style = style, .text = std::string(part)});
      if (ff == line.npos) break;
      p.pieces.push_back({.kind = Piece::Kind::kPageEnd});
      from = ff + 1;
    }
    document.paragraphs.push_back(std::move(p));
  }
  return document;
}

PagedText PagesOfText(std::string_view text, const Ruler& ruler) {
  return LayOutPages(DocumentOfText(text, ruler));
}

}  // namespace geos::prosin
