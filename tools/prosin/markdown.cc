#include "tools/prosin/markdown.h"

#include <cmark.h>

#include <algorithm>
#include <map>
#include <memory>

#include "frame/text.h"
#include "picture/scrap.h"
#include "tools/prosin/characters.h"

namespace geos::prosin {
namespace {

struct TreeDeleter {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterDeleter {
  void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

// A URL with a scheme ("http:", "file:", a drive "C:") or a host ("//"):
// no local file relative to the text.
bool IsUrl(std::string_view url) {
  if (url.starts_with("//")) return true;
  std::size_t i = 0;
  while (i < url.size() && ((url[i] >= 'a' && url[i] <= 'z') || (url[i] >= 'A' && url[i] <= 'Z') ||
                            (i > 0 && ((url[i] >= '0' && url[i] <= '9') || url[i] == '+' ||
                                       url[i] == '-' || url[i] == '.'))))
    ++i;
  return i > 0 && i < url.size() && url[i] == ':';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The file name a URL path spells: %XX escapes undone, "?query" and
// "#fragment" cut off.
std::string PathOfUrl(std::string_view url) {
  url = url.substr(0, std::min(url.find('?'), url.find('#')));
  std::string path;
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size() && HexDigit(url[i + 1]) >= 0 &&
        HexDigit(url[i + 2]) >= 0) {
      path += static_cast<char>(HexDigit(url[i + 1]) * 16 + HexDigit(url[i + 2]));
      i += 2;
    } else {
      path += url[i];
    }
  }
  return path;
}

// The walk over the parse tree, building paragraphs as the blocks open
// and close.
class Builder {
 public:
  explicit Builder(const MarkdownSettings& settings) : settings_(settings) {}

  MarkdownDocument Build(cmark_node* root) {
    std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(root));
    cmark_event_type event;
    while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
      cmark_node* node = cmark_iter_get_node(iter.get());
      const bool enter = event == CMARK_EVENT_ENTER;
      switch (cmark_node_get_type(node)) {
        case CMARK_NODE_BLOCK_QUOTE:
          quotes_ += enter ? 1 : -1;
          break;
        case CMARK_NODE_LIST:
          if (enter) {
            // A list that opens an item before its text ("- - inner"):
            // the outer item's bullet stands alone on its line, as a
            // browser shows it on the line of the inner one.
            BulletAlone();
            lists_.push_back({cmark_node_get_list_type(node) == CMARK_ORDERED_LIST,
                              cmark_node_get_list_delim(node) == CMARK_PAREN_DELIM,
                              cmark_node_get_list_start(node)});
          } else {
            lists_.pop_back();
          }
          break;
        case CMARK_NODE_ITEM:
          if (enter) {
            List& list = lists_.back();
            bullet_ = list.ordered ? std::to_string(list.next++) + (list.paren ? ")" : ".") : "-";
          } else {
            BulletAlone();  // an empty item
          }
          break;
        case CMARK_NODE_PARAGRAPH:
        case CMARK_NODE_HEADING:
          if (enter) {
            heading_ = cmark_node_get_type(node) == CMARK_NODE_HEADING
                           ? cmark_node_get_heading_level(node)
                           : 0;
            OpenParagraph();
          } else {
            CloseParagraph();
            heading_ = 0;
          }
          break;
        case CMARK_NODE_CODE_BLOCK:
          CodeBlock(cmark_node_get_literal(node));
          break;
        case CMARK_NODE_HTML_BLOCK:
        case CMARK_NODE_HTML_INLINE:
          ++out_.rawHtml;
          break;
        case CMARK_NODE_THEMATIC_BREAK:
          CloseParagraph();
          BulletAlone();  // an item's bullet before the page end it holds
          out_.document.paragraphs.push_back(
              {.ruler = RulerHere(), .pieces = {{.kind = Piece::Kind::kPageEnd}}, .ends = false});
          break;
        case CMARK_NODE_TEXT:
          Text(cmark_node_get_literal(node), Style());
          break;
        case CMARK_NODE_SOFTBREAK:
          Text(" ", Style());
          break;
        case CMARK_NODE_LINEBREAK:
          // geoWrite has no line break within a paragraph: the text goes on
          // in a paragraph of its own, without a bullet.
          CloseParagraph();
          OpenParagraph();
          break;
        case CMARK_NODE_CODE:
          Text(cmark_node_get_literal(node), CodeStyle());
          break;
        case CMARK_NODE_EMPH:
          italic_ += enter ? 1 : -1;
          break;
        case CMARK_NODE_STRONG:
          bold_ += enter ? 1 : -1;
          break;
        case CMARK_NODE_IMAGE:
          if (enter && Image(cmark_node_get_url(node)))
            cmark_iter_reset(iter.get(), node, CMARK_EVENT_EXIT);  // its text is not shown
          break;
        default:
          break;  // the document, links (their text is), custom blocks
      }
    }
    CloseParagraph();
    return std::move(out_);
  }

 private:
  struct List {
    bool ordered = false;
    bool paren = false;
    int next = 1;
  };

  int Indent() const { return kIndentStep * (quotes_ + static_cast<int>(lists_.size())); }

  // The ruler of the blocks the text stands in: indented from the text's
  // by each quote and list around it, a list item's bullet hanging one step
  // to the left with a stop where its text begins. Deep nesting indents
  // no further than half the text's width.
  Ruler RulerHere(bool hanging = false) const {
    const Ruler& base = settings_.ruler;
    Ruler r = base;
    const int most = base.left + (base.right - base.left) / 2;
    r.left = static_cast<uint16_t>(std::min(base.left + Indent(), most));
    r.paragraphMargin = r.left;
    if (hanging && r.left > base.left) {
      r.paragraphMargin = static_cast<uint16_t>(std::max<int>(base.left, r.left - kIndentStep));
      r.tabs = {r.left};
      for (uint16_t t : base.tabs)
        if (t > r.left) r.tabs.push_back(t);
    } else {
      r.tabs.clear();
      for (uint16_t t : base.tabs)
        if (t > r.left) r.tabs.push_back(t);
    }
    if (r.tabs.size() > 8) r.tabs.resize(8);
    return r;
  }

  TextStyle Style() const {
    TextStyle s = settings_.text;
    if (heading_ == 1 && settings_.largeText) s = *settings_.largeText;
    uint8_t bits = 0;
    if (italic_ > 0) bits |= kStyleItalic;
    if (bold_ > 0 || heading_ > 0) bits |= kStyleBold;
    if (heading_ == 1 && !settings_.largeText) bits |= kStyleUnderline;
    s.styleBits = bits;
    return s;
  }

  TextStyle CodeStyle() const {
    if (!settings_.code) return Style();
    TextStyle s = *settings_.code;
    s.styleBits = Style().styleBits;
    return s;
  }

  void OpenParagraph() {
    CloseParagraph();
    open_ = true;
    const bool hanging = bullet_.has_value();
    current_ = {.ruler = RulerHere(hanging), .pieces = {}, .ends = true};
    if (hanging) {
      current_.pieces.push_back(
          {.kind = Piece::Kind::kText, .style = settings_.text, .text = *bullet_ + "\t"});
      bullet_.reset();
    }
  }

  // The bullet of an item whose text has not begun, on a line of its
  // own: no bullet is lost to a block that takes none.
  void BulletAlone() {
    if (!bullet_) return;
    OpenParagraph();
    CloseParagraph();
  }

  void CloseParagraph() {
    if (!open_) return;
    open_ = false;
    if (current_.pieces.empty() && continued_) {
      continued_ = false;
      return;  // nothing after a picture
    }
    continued_ = false;
    out_.document.paragraphs.push_back(std::move(current_));
    current_ = {};
  }

  // UTF-8 text in GEOS characters, counted stand-ins; line ends and form
  // feeds within it are spaces.
  void Text(const char* literal, const TextStyle& s) {
    if (literal == nullptr || *literal == '\0') return;
    if (!open_) OpenParagraph();
    GeosText geos = GeosTextOf(literal, false, settings_.german);
    out_.standIns += geos.standIns;
    for (char& c : geos.text)
      if (c == '\n' || c == '\r' || c == '\f') c = ' ';
    // The text after a picture begins its line.
    if (continued_ && current_.pieces.empty()) {
      geos.text.erase(0, geos.text.find_first_not_of(' '));
      if (geos.text.empty()) return;
    }
    std::vector<Piece>& pieces = current_.pieces;
    if (!pieces.empty() && pieces.back().kind == Piece::Kind::kText && pieces.back().style == s) {
      pieces.back().text += geos.text;
    } else {
      pieces.push_back({.kind = Piece::Kind::kText, .style = s, .text = std::move(geos.text)});
    }
  }

  // Each line of a code block a paragraph in the code font, tabs kept.
  void CodeBlock(const char* literal) {
    CloseParagraph();
    std::string_view text = literal == nullptr ? "" : literal;
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::size_t at = 0;
    while (true) {
      const std::size_t end = text.find('\n', at);
      const std::string line(text.substr(at, end == text.npos ? text.npos : end - at));
      OpenParagraph();
      Text(line.c_str(), CodeStyle());
      CloseParagraph();
      if (end == text.npos) break;
      at = end + 1;
    }
  }

  // The picture of an image, in a paragraph of its own; false when there
  // is none and its text stands instead.
  bool Image(const char* url) {
    const std::string link = url == nullptr ? "" : url;
    auto refuse = [&](const std::string& why) {
      out_.warnings.push_back(why + " [its text shown instead]");
      return false;
    };
    if (link.empty()) return refuse("picture without a file");
    if (IsUrl(link)) return refuse("picture not read: no local file " + ShownName(link));
    if (link.front() == '/')
      return refuse("picture not read: not relative to the text " + ShownName(link));
    if (!settings_.loadPicture) return false;
    const Ruler r = RulerHere();
    const int cards = std::clamp((r.right - r.left + 1) / 8, 1, kScrapMaxWidth);
    const std::string path = PathOfUrl(link);
    // A picture shown again at the same width is the same record.
    const auto key = std::make_pair(path, cards);
    int index;
    if (auto known = loaded_.find(key); known != loaded_.end()) {
      index = known->second;
    } else {
      if (out_.document.pictures.size() >= static_cast<std::size_t>(kMostPictures))
        return refuse("more than " + std::to_string(kMostPictures) + " pictures " +
                      ShownName(link));
      PictureAnswer answer = settings_.loadPicture(path, cards * 8, kScrapMaxHeight);
      if (!answer.picture) return refuse(answer.warning);
      index = static_cast<int>(out_.document.pictures.size());
      out_.document.pictures.push_back(std::move(*answer.picture));
      loaded_.emplace(key, index);
    }
    // A picture that begins its paragraph leaves no empty one before it.
    if (open_ && current_.pieces.empty()) continued_ = true;
    CloseParagraph();
    out_.document.paragraphs.push_back(
        {.ruler = r, .pieces = {{.kind = Piece::Kind::kPicture, .picture = index}}, .ends = true});
    // The text after the picture goes on in a paragraph of its own.
    open_ = true;
    continued_ = true;
    current_ = {.ruler = r, .pieces = {}, .ends = true};
    return true;
  }

  const MarkdownSettings& settings_;
  MarkdownDocument out_;
  Paragraph current_;
  bool open_ = false;
  bool continued_ = false;  // the open paragraph follows a picture
  std::optional<std::string> bullet_;
  std::map<std::pair<std::string, int>, int> loaded_;  // path and width in cards: picture
  std::vector<List> lists_;
  int quotes_ = 0;
  int heading_ = 0;
  int italic_ = 0;
  int bold_ = 0;
};

}  // namespace

MarkdownDocument DocumentOfMarkdown(std::string_view utf8, const MarkdownSettings& settings) {
  std::unique_ptr<cmark_node, TreeDeleter> root(
      cmark_parse_document(utf8.data(), utf8.size(), CMARK_OPT_DEFAULT));
  if (!root) return {};
  return Builder(settings).Build(root.get());
}

}  // namespace geos::prosin
