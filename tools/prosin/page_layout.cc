#include "tools/prosin/page_layout.h"

#include <algorithm>

namespace geos::prosin {
namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kPageBreak = 12;
constexpr uint8_t kParagraphEnd = 13;
constexpr uint8_t kGraphicEscape = 16;
constexpr uint8_t kRulerEscape = 17;
constexpr uint8_t kNewCardSet = 23;
constexpr uint8_t kEndOfPage = 0;
constexpr int kRulerBytes = 26;
constexpr int kTabStops = 8;
constexpr std::size_t kGraphicBytes = 5;
constexpr std::size_t kNewCardSetBytes = 4;

void PutWord(std::vector<uint8_t>& out, std::size_t at, uint16_t w) {
  out[at] = static_cast<uint8_t>(w & 0xFF);
  out[at + 1] = static_cast<uint8_t>(w >> 8);
}

// One thing a line holds: a character or tab of a style, or a picture.
struct Atom {
  TextStyle style;
  uint8_t code = 0;
  bool picture = false;
  uint16_t index = 0;  // the picture's
};

// Lays out the paragraphs one after the other into page records, keeping
// the ruler and style the page's bytes stand at.
class PageMaker {
 public:
  explicit PageMaker(const Document& document) : document_(document) {
    for (const ScrapPicture& p : document.pictures) out_.pictures.push_back(p.chain);
    if (!document.paragraphs.empty()) {
      ruler_ = document.paragraphs.front().ruler;
      for (const Piece& piece : document.paragraphs.front().pieces)
        if (piece.kind == Piece::Kind::kText) {
          style_ = piece.style;
          break;
        }
    }
    StartPage();
  }

  PagedDocument Finish() {
    page_.push_back(kEndOfPage);
    out_.pages.push_back(std::move(page_));
    if (out_.pages.size() > static_cast<std::size_t>(kMostPages)) out_.tooManyAt = kMostPages + 1;
    return std::move(out_);
  }

  // False once the document has passed its last page record: the rest
  // would not be kept.
  bool Paragraph(const prosin::Paragraph& p) {
    if (p.ruler != ruler_) {
      ruler_ = p.ruler;
      const std::vector<uint8_t> escape = RulerEscape(ruler_);
      page_.insert(page_.end(), escape.begin(), escape.end());
    }
    line_.clear();
    firstLine_ = true;
    lastSpace_ = 0;
    x_ = LineStart();
    TextStyle last = style_;
    for (const Piece& piece : p.pieces) {
      switch (piece.kind) {
        case Piece::Kind::kPageEnd:
          EmitLine(false);
          EndPage();
          if (TooMany()) return false;
          break;
        case Piece::Kind::kPicture:
          EmitLine(false);
          if (piece.picture >= 0 &&
              static_cast<std::size_t>(piece.picture) < document_.pictures.size()) {
            line_.push_back(
                {.style = last, .picture = true, .index = static_cast<uint16_t>(piece.picture)});
            EmitLine(false);
          }
          break;
        case Piece::Kind::kText:
          last = piece.style;
          for (char c : piece.text) Add({.style = piece.style, .code = static_cast<uint8_t>(c)});
          break;
      }
      if (TooMany()) return false;
    }
    if (p.ends) {
      EmitLine(true);
    } else {
      EmitLine(false);
    }
    return !TooMany();
  }

 private:
  bool TooMany() const { return out_.pages.size() > static_cast<std::size_t>(kMostPages); }

  void StartPage() {
    page_ = RulerEscape(ruler_);
    AppendFont(style_);
    height_ = 0;
  }

  void EndPage() {
    page_.push_back(kPageBreak);
    out_.pages.push_back(std::move(page_));
    StartPage();
  }

  void AppendFont(const TextStyle& s) {
    const uint16_t word = s.FontWord();
    page_.push_back(kNewCardSet);
    page_.push_back(static_cast<uint8_t>(word & 0xFF));
    page_.push_back(static_cast<uint8_t>(word >> 8));
    page_.push_back(s.styleBits);
  }

  // The fonts asked through the last style's measures: a text keeps its
  // style for many characters.
  const FontMetrics& Metrics(const TextStyle& s) const {
    if (!metrics_ || !(s.fontId == metricsOf_.fontId && s.pointSize == metricsOf_.pointSize)) {
      metrics_ = &MetricsOf(document_, s);
      metricsOf_ = s;
    }
    return *metrics_;
  }
  int Width(const TextStyle& s, uint8_t code) const { return Metrics(s).Width(code, s.styleBits); }
  int Height(const TextStyle& s) const { return Metrics(s).LineHeight(s.styleBits); }

  int LineStart() const {
    return firstLine_ ? std::min<int>(ruler_.paragraphMargin, ruler_.right) : ruler_.left;
  }

  // The dots a tab at x takes: to the next stop of the ruler, or one space
  // past the last.
  int TabWidth(int x, const TextStyle& s) const {
    for (uint16_t stop : ruler_.tabs)
      if (stop > x && stop <= ruler_.right) return stop - x;
    return std::max(1, Width(s, ' '));
  }

  int WidthAt(const Atom& a, int x) const {
    if (a.picture) return document_.pictures[a.index].widthCards * 8;
    if (a.code == kTab) return TabWidth(x, a.style);
    return std::max(1, Width(a.style, a.code));
  }

  // A character onto the line, as LineBreaks (text_pages.h) breaks lines:
  // when it passes the right margin the line is broken after its last
  // space or tab (or before the character, in a word wider than the line)
  // and what follows the break begins the next line; a space past the
  // margin hangs there.
  void Add(const Atom& a) {
    // The width at x_, measured again only where a break moves x_.
    int width = WidthAt(a, x_);
    while (a.code != ' ' && x_ + width > ruler_.right + 1 && !line_.empty()) {
      carried_.clear();
      if (lastSpace_ > 0) {
        carried_.assign(line_.begin() + static_cast<std::ptrdiff_t>(lastSpace_), line_.end());
        line_.resize(lastSpace_);
      }
      EmitLine(false);
      for (const Atom& c : carried_) Place(c, WidthAt(c, x_));
      width = WidthAt(a, x_);
    }
    Place(a, width);
  }

  void Place(const Atom& a, int width) {
    x_ += width;
    line_.push_back(a);
    if (a.code == ' ' || a.code == kTab) lastSpace_ = line_.size();
  }

  std::size_t BytesOf(const std::vector<Atom>& line) const {
    std::size_t n = 1;
    TextStyle s = style_;
    for (const Atom& a : line) {
      if (a.picture) {
        n += kGraphicBytes;
        continue;
      }
      if (a.style != s) n += kNewCardSetBytes;
      s = a.style;
      ++n;
    }
    return n;
  }

  // The line as page bytes, on a new page when the page has no room for it
  // (a page keeps at least one line, however tall).
  void EmitLine(bool paragraphEnd) {
    if (line_.empty() && !paragraphEnd) return;
    int h = 0;
    for (const Atom& a : line_)
      h = std::max(h, a.picture ? document_.pictures[a.index].height : Height(a.style));
    if (line_.empty()) h = Height(style_);
    if (height_ > 0 &&
        (height_ + h > kPageTextHeight || page_.size() + BytesOf(line_) > kLargestPage)) {
      if (!line_.empty() && !line_.front().picture) style_ = line_.front().style;
      EndPage();
    }
    for (const Atom& a : line_) {
      if (a.picture) {
        const ScrapPicture& p = document_.pictures[a.index];
        page_.push_back(kGraphicEscape);
        page_.push_back(static_cast<uint8_t>(p.widthCards));
        page_.push_back(static_cast<uint8_t>(p.height & 0xFF));
        page_.push_back(static_cast<uint8_t>(p.height >> 8));
        page_.push_back(static_cast<uint8_t>(kFirstPictureRecord + a.index));
        continue;
      }
      if (a.style != style_) {
        style_ = a.style;
        AppendFont(style_);
      }
      page_.push_back(a.code);
    }
    if (paragraphEnd) page_.push_back(kParagraphEnd);
    height_ += h;
    line_.clear();
    lastSpace_ = 0;
    firstLine_ = false;
    x_ = LineStart();
  }

  const Document& document_;
  PagedDocument out_;
  std::vector<uint8_t> page_;
  int height_ = 0;
  Ruler ruler_;
  TextStyle style_;
  std::vector<Atom> line_;
  std::vector<Atom> carried_;  // the word a break moves to the next line
  std::size_t lastSpace_ = 0;  // atoms of the line up to and with its last space
  bool firstLine_ = true;
  int x_ = 0;
  mutable const FontMetrics* metrics_ = nullptr;
  mutable TextStyle metricsOf_;
};

}  // namespace

const FontMetrics& MetricsOf(const Document& document, const TextStyle& style) {
  static const FontMetrics bsw = BswNine();  // built into GEOS: one for every document
  for (const FontMetrics& m : document.fonts)
    if (m.id == style.fontId && m.pointSize == style.pointSize) return m;
  return bsw;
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

PagedDocument LayOutPages(const Document& document) {
  PageMaker maker(document);
  for (const Paragraph& p : document.paragraphs)
    if (!maker.Paragraph(p)) break;
  return maker.Finish();
}

}  // namespace geos::prosin
