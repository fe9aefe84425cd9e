#include "tools/prosin/text_pages.h"

#include <algorithm>

namespace geos::prosin {
namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kPageBreak = 12;
constexpr uint8_t kParagraphEnd = 13;
constexpr uint8_t kRulerEscape = 17;
constexpr uint8_t kNewCardSet = 23;
constexpr uint8_t kEndOfPage = 0;
constexpr int kRulerBytes = 26;
constexpr int kTabStops = 8;

void PutWord(std::vector<uint8_t>& out, std::size_t at, uint16_t w) {
  out[at] = static_cast<uint8_t>(w & 0xFF);
  out[at + 1] = static_cast<uint8_t>(w >> 8);
}

std::vector<uint8_t> PageStart(const Ruler& ruler, const FontMetrics& font) {
  std::vector<uint8_t> page = RulerEscape(ruler);
  const std::vector<uint8_t> escape = FontEscape(font, 0);
  page.insert(page.end(), escape.begin(), escape.end());
  return page;
}

}  // namespace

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
  EdgeRecord edge{PageStart(ruler, font), 0};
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

std::vector<uint8_t> RulerEscape(const Ruler& ruler) {
  std::vector<uint8_t> out(1 + kRulerBytes, 0);
  out[0] = kRulerEscape;
  PutWord(out, 1 + 0, ruler.left);
  PutWord(out, 1 + 2, ruler.right);
  for (int i = 0; i < kTabStops; ++i) {
    const uint16_t stop =
        static_cast<std::size_t>(i) < ruler.tabs.size() ? ruler.tabs[i] : ruler.right;
    PutWord(out, 1 + 4 + 2 * static_cast<std::size_t>(i), stop);
  }
  PutWord(out, 1 + 20, ruler.paragraphMargin);
  out[1 + 22] = ruler.justification;
  return out;
}

PagedText PagesOfText(std::string_view text, const Ruler& ruler, const FontMetrics& font) {
  PagedText paged;
  std::vector<uint8_t> page = PageStart(ruler, font);
  int height = 0;
  auto endPage = [&] {
    page.push_back(kPageBreak);
    paged.pages.push_back(std::move(page));
    page = PageStart(ruler, font);
    height = 0;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    const bool lastLine = end == std::string_view::npos;
    if (lastLine) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A form feed ends the page where it stands; the text after it starts
    // the next page.
    std::size_t from = 0;
    while (true) {
      const std::size_t ff = line.find('\f', from);
      std::string_view part =
          line.substr(from, ff == std::string_view::npos ? line.npos : ff - from);
      if (ff == std::string_view::npos && from > 0 && part.empty())
        break;  // ended by the form feed
      if (!part.empty() || ff == std::string_view::npos) {
        const int lines = static_cast<int>(LineBreaks(part, ruler, font).size()) + 1;
        const bool firstOnPage = height == 0;
        if (!firstOnPage && (height + lines * font.lineHeight > kPageTextHeight ||
                             page.size() + part.size() + 1 > kLargestPage))
          endPage();
        // A paragraph longer than a page record holds goes on over the
        // next pages, a page's worth each.
        while (page.size() + part.size() + 1 > kLargestPage) {
          const std::size_t room = kLargestPage - 1 - page.size();
          page.insert(page.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(room));
          part.remove_prefix(room);
          endPage();
        }
        page.insert(page.end(), part.begin(), part.end());
        height += lines * font.lineHeight;
      }
      if (ff == std::string_view::npos) break;
      endPage();
      from = ff + 1;
    }
    const bool endsInFormFeed = !line.empty() && line.back() == '\f';
    if (!endsInFormFeed && (!lastLine || !line.empty())) page.push_back(kParagraphEnd);
    at = end + 1;
  }
  page.push_back(kEndOfPage);
  paged.pages.push_back(std::move(page));
  if (paged.pages.size() > static_cast<std::size_t>(kMostPages)) paged.tooManyAt = kMostPages + 1;
  return paged;
}

}  // namespace geos::prosin
