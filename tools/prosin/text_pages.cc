#include "tools/prosin/text_pages.h"

#include <algorithm>

namespace geos::prosin {
namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kParagraphEnd = 13;
constexpr uint8_t kNewCardSet = 23;
constexpr uint8_t kEndOfPage = 0;

}  // namespace

Document DocumentOfText(std::string_view text, const Ruler& ruler, const FontMetrics& font) {
  const TextStyle style{.fontId = font.id, .pointSize = static_cast<uint8_t>(font.pointSize)};
  Document document;
  if (!(style == TextStyle{})) document.fonts.push_back(font);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    const bool lastLine = end == std::string_view::npos;
    if (lastLine) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lastLine && line.empty()) break;
    // The text after a form feed starts the next page; a line that ends
    // with one closes no paragraph.
    Paragraph p{.ruler = ruler, .pieces = {}, .ends = line.empty() || line.back() != '\f'};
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

PagedText PagesOfText(std::string_view text, const Ruler& ruler, const FontMetrics& font) {
  return LayOutPages(DocumentOfText(text, ruler, font));
}

std::vector<std::size_t> LineBreaks(std::string_view paragraph, const Ruler& ruler,
                                    const FontMetrics& font, uint8_t style) {
  // The pen after character c drawn at x.
  auto advance = [&](int x, uint8_t c) {
    if (c != kTab) return x + font.Width(c, style);
    for (uint16_t stop : ruler.tabs)
      if (stop > x && stop <= ruler.right) return int{stop};
    return x + font.Width(' ', style);
  };
  std::vector<std::size_t> breaks;
  // A character fits while its last dot stays on or left of the right
  // margin; a space past it hangs there and the next line begins after it.
  const int end = ruler.right + 1;
  int x = std::min<int>(ruler.paragraphMargin, ruler.right);
  std::size_t lineStart = 0;
  std::size_t afterSpace = 0;  // where the line may end: after its last space
  for (std::size_t i = 0; i < paragraph.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(paragraph[i]);
    int next = advance(x, c);
    while (next > end && c != ' ' && i > lineStart) {
      // The word that passes the margin moves to the next line, or, when it
      // began the line, is cut before this character.
      const std::size_t at = afterSpace > lineStart ? afterSpace : i;
      breaks.push_back(at);
      lineStart = at;
      x = ruler.left;
      for (std::size_t k = at; k < i; ++k) x = advance(x, static_cast<uint8_t>(paragraph[k]));
      next = advance(x, c);
    }
    x = next;
    if (c == ' ' || c == kTab) afterSpace = i + 1;
  }
  return breaks;
}

EdgeRecord EdgeRecordOf(std::string_view text, const Ruler& ruler, const FontMetrics& font) {
  EdgeRecord edge{RulerEscape(ruler), 0};
  const std::vector<uint8_t> escape = FontEscape(font, 0);
  edge.bytes.insert(edge.bytes.end(), escape.begin(), escape.end());
  std::size_t at = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    edge.bytes.insert(edge.bytes.end(), line.begin(), line.end());
    edge.bytes.push_back(kParagraphEnd);
    edge.height += static_cast<int>(LineBreaks(line, ruler, font).size() + 1) * font.lineHeight;
    if (end == text.size()) break;
    at = end + 1;
  }
  edge.bytes.push_back(kEndOfPage);
  return edge;
}

std::vector<uint8_t> FontEscape(const FontMetrics& font, uint8_t style) {
  const uint16_t word = font.FontWord();
  return {kNewCardSet, static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8), style};
}

}  // namespace geos::prosin
