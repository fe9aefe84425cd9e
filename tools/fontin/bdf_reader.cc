#include "tools/fontin/bdf_reader.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace geos {
namespace {

// Far beyond any bitmap font, small enough that no product of two overflows
// and no glyph's pixels take more than a few MB.
constexpr int kMaxCoordinate = 4096;
constexpr int kMaxCodePoint = 0x10FFFF;

std::string_view Trimmed(std::string_view s) {
  std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  std::size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<int> Number(std::string_view word, int low, int high) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A quoted BDF string: a quote inside it is doubled.
std::string Unquoted(std::string_view value) {
  value = Trimmed(value);
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  std::string out;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    out.push_back(value[i]);
    if (value[i] == '"' && i + 2 < value.size() && value[i + 1] == '"') ++i;
  }
  return out;
}

class BdfParser {
 public:
  BdfParser(std::span<const uint8_t> bytes, const WantedCodePoint& wanted)
      : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()), wanted_(wanted) {}

  PcFontResult Parse();

 private:
  struct Box {
    int width = 0, height = 0, x = 0, y = 0;
  };
  bool NextLine();  // false at the end of the text
  std::string_view Key() const { return words_.empty() ? std::string_view() : words_[0]; }
  PcFontResult Fault(const std::string& reason, bool withLine = true) const;
  std::optional<Box> ReadBox() const;
  std::optional<std::string> ReadProperties();
  std::optional<std::string> ReadGlyph();

  std::string_view text_;
  const WantedCodePoint& wanted_;
  std::size_t at_ = 0;
  int lineNumber_ = 0;
  std::string_view line_;
  std::vector<std::string_view> words_;
  PcFont font_;
  std::optional<Box> fontBox_;
  std::optional<int> fontAscent_;
  std::optional<int> pixelSize_;
  int fontAdvance_ = -1;  // DWIDTH given before the glyphs, for glyphs without one
};

bool BdfParser::NextLine() {
  while (at_ < text_.size()) {
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    line_ = Trimmed(text_.substr(at_, end - at_));
    at_ = end + 1;
    ++lineNumber_;
    words_ = Words(line_);
    if (!words_.empty() && Key() != "COMMENT") return true;
  }
  words_.clear();
  return false;
}

PcFontResult BdfParser::Fault(const std::string& reason, bool withLine) const {
  std::string where = withLine ? "line " + std::to_string(lineNumber_) + ": " : "";
  return {std::nullopt, "damaged BDF font [" + where + reason + "]"};
}

std::optional<BdfParser::Box> BdfParser::ReadBox() const {
  if (words_.size() != 5) return std::nullopt;
  auto w = Number(words_[1], 0, kMaxCoordinate);
  auto h = Number(words_[2], 0, kMaxCoordinate);
  auto x = Number(words_[3], -kMaxCoordinate, kMaxCoordinate);
  auto y = Number(words_[4], -kMaxCoordinate, kMaxCoordinate);
  if (!w || !h || !x || !y) return std::nullopt;
  return Box{*w, *h, *x, *y};
}

std::optional<std::string> BdfParser::ReadProperties() {
  while (NextLine()) {
    std::string_view key = Key();
    if (key == "ENDPROPERTIES") return std::nullopt;
    if (words_.size() < 2) continue;  // a property without a value says nothing
    std::string_view value = Trimmed(line_.substr(key.size()));
    if (key == "FAMILY_NAME") {
      font_.family = Unquoted(value);
    } else if (key == "PIXEL_SIZE") {
      pixelSize_ = Number(words_[1], 0, kMaxCoordinate);
      if (!pixelSize_) return "bad PIXEL_SIZE";
    } else if (key == "FONT_ASCENT") {
      fontAscent_ = Number(words_[1], -kMaxCoordinate, kMaxCoordinate);
      if (!fontAscent_) return "bad FONT_ASCENT";
    }
  }
  return "cut off";
}

std::optional<std::string> BdfParser::ReadGlyph() {
  std::optional<int> code;
  std::optional<Box> box;
  int advance = fontAdvance_;
  bool encoded = false;
  while (NextLine()) {
    std::string_view key = Key();
    if (key == "ENCODING") {
      // "ENCODING -1 n": no standard code point, n the font's own, unused here.
      if (words_.size() < 2) return "bad ENCODING";
      code = Number(words_[1], -1, kMaxCodePoint);
      if (!code) return "bad ENCODING";
      encoded = true;
    } else if (key == "DWIDTH") {
      if (words_.size() < 2) return "bad DWIDTH";
      auto x = Number(words_[1], -kMaxCoordinate, kMaxCoordinate);
      if (!x) return "bad DWIDTH";
      advance = *x;
    } else if (key == "BBX") {
      box = ReadBox();
      if (!box) return "bad BBX";
    } else if (key == "BITMAP") {
      break;
    } else if (key == "ENDCHAR") {
      return "glyph without BITMAP";
    } else if (key == "STARTCHAR" || key == "ENDFONT") {
      return "glyph without ENDCHAR";
    }
  }
  if (Key() != "BITMAP") return "cut off";
  if (!encoded) return "glyph without ENCODING";
  if (!box) box = fontBox_;
  if (!box) return "glyph without BBX";
  if (advance < 0) advance = box->width + std::max(box->x, 0);
  const std::size_t digits = (static_cast<std::size_t>(box->width) + 7) / 8 * 2;
  // Each row takes its digits and a line end: a file too short for them is
  // cut off, told before any room is taken for the pixels.
  // A glyph of no width has no digits, and its rows, if written, are blank
  // lines, which say nothing.
  const int rows = digits == 0 ? 0 : box->height;
  if ((text_.size() - std::min(at_, text_.size())) / (digits + 1) <
      static_cast<std::size_t>(rows)) {
    return "cut off";
  }
  const bool keep = *code >= 0 && wanted_(static_cast<char32_t>(*code));
  PcGlyph glyph{advance, box->width, box->height, box->x, box->y, {}};
  if (keep) glyph.pixels.assign(static_cast<std::size_t>(box->width) * box->height, 0);
  for (int y = 0; y < rows; ++y) {
    if (!NextLine()) return "cut off";
    if (Key() == "ENDCHAR") return "fewer bitmap rows than its height";
    if (words_.size() != 1) return "bad bitmap row";
    std::string_view row = words_[0];
    if (row.size() > digits) return "bitmap row longer than its width";
    if (row.size() < digits) return "bitmap row shorter than its width";
    for (std::size_t i = 0; i < row.size(); ++i) {
      int value = HexDigit(row[i]);
      if (value < 0) return "bad bitmap row";
      for (int bit = 0; bit < 4; ++bit) {
        if ((value & (8 >> bit)) == 0) continue;
        int x = static_cast<int>(i) * 4 + bit;
        // Bits past the width only pad the row to whole bytes.
        if (x >= box->width) return "bitmap row longer than its width";
        if (keep) glyph.pixels[static_cast<std::size_t>(y) * box->width + x] = 1;
      }
    }
  }
  if (!NextLine()) return "cut off";
  if (Key() != "ENDCHAR") return "more bitmap rows than its height";
  ++font_.glyphCount;
  // The first glyph of a code point counts, as X11 takes it.
  if (keep) font_.glyphs.emplace(static_cast<char32_t>(*code), std::move(glyph));
  return std::nullopt;
}

PcFontResult BdfParser::Parse() {
  if (!NextLine() || Key() != "STARTFONT") return {std::nullopt, "not a BDF font"};
  bool ended = false;
  while (NextLine()) {
    std::string_view key = Key();
    if (key == "FONTBOUNDINGBOX") {
      fontBox_ = ReadBox();
      if (!fontBox_) return Fault("bad FONTBOUNDINGBOX");
    } else if (key == "STARTPROPERTIES") {
      if (auto fault = ReadProperties()) return Fault(*fault, *fault != "cut off");
    } else if (key == "DWIDTH") {
      auto x = words_.size() >= 2 ? Number(words_[1], 0, kMaxCoordinate) : std::nullopt;
      if (!x) return Fault("bad DWIDTH");
      fontAdvance_ = *x;
    } else if (key == "STARTCHAR") {
      if (auto fault = ReadGlyph()) return Fault(*fault, *fault != "cut off");
    } else if (key == "ENDFONT") {
      ended = true;
      break;
    }
  }
  if (!ended) return Fault("cut off", false);
  if (font_.glyphCount == 0) return Fault("no glyphs", false);
  if (!fontBox_) return Fault("no FONTBOUNDINGBOX", false);
  if (pixelSize_ && *pixelSize_ > 0) {
    font_.size = pixelSize_;
  } else if (fontBox_) {
    font_.size = fontBox_->height;
  }
  if (fontAscent_) {
    font_.ascent = *fontAscent_;
  } else if (fontBox_) {
    font_.ascent = fontBox_->height + fontBox_->y;
  } else if (font_.size) {
    font_.ascent = *font_.size;
  }
  return {std::move(font_), ""};
}

}  // namespace

bool LooksLikeBdf(std::span<const uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text.substr(first).starts_with("STARTFONT");
}

PcFontResult ReadBdf(std::span<const uint8_t> bytes, const WantedCodePoint& wanted) {
  std::span<const uint8_t> text = bytes;
  if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) {
    text = text.subspan(3);
  }
  return BdfParser(text, wanted).Parse();
}

}  // namespace geos
