#include "tools/fontin/psf_reader.h"

#include <array>
#include <map>
#include <string_view>
#include <vector>

#include "frame/charset.h"

namespace geos {
namespace {

namespace psf1 {
constexpr uint8_t kMagic[2] = {0x36, 0x04};
constexpr int kMode = 2;
constexpr int kCharSize = 3;  // bytes a glyph, one a row: the height
constexpr int kHeaderSize = 4;
constexpr uint8_t kMode512 = 0x01;
constexpr uint8_t kModeHasTable = 0x02;
constexpr uint8_t kModeHasSequences = 0x04;
constexpr uint16_t kSeparator = 0xFFFF;  // ends a glyph's entries
constexpr uint16_t kStartSequence = 0xFFFE;
}  // namespace psf1

namespace psf2 {
constexpr uint8_t kMagic[4] = {0x72, 0xB5, 0x4A, 0x86};
// 32-bit words from offset 4: version, header size, flags, glyph count,
// bytes a glyph, height, width.
constexpr int kHeaderSizeField = 8;
constexpr int kFlags = 12;
constexpr int kLength = 16;
constexpr int kCharSize = 20;
constexpr int kHeight = 24;
constexpr int kWidth = 28;
constexpr int kMinHeaderSize = 32;
constexpr uint32_t kHasTable = 0x01;
constexpr uint8_t kSeparator = 0xFF;
constexpr uint8_t kStartSequence = 0xFE;
}  // namespace psf2

// Far above the 512 glyphs of a console font and the 64 x 64 pixels of the
// largest console font; keeps every product small.
constexpr uint32_t kMaxGlyphs = 65536;
constexpr uint32_t kMaxSide = 256;

uint32_t Dword(std::span<const uint8_t> b, std::size_t at) {
  return b[at] | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) |
         (uint32_t{b[at + 3]} << 24);
}

PcFontResult Damaged(const std::string& reason) {
  return {std::nullopt, "damaged PSF font [" + reason + "]"};
}

// The code points of each glyph, from the table after the glyphs.
using CodeMap = std::map<char32_t, uint32_t>;  // code point -> glyph, the first glyph wins

void Map(CodeMap& map, char32_t code, uint32_t glyph) { map.emplace(code, glyph); }

std::optional<std::string> ReadTable1(std::span<const uint8_t> table, uint32_t count,
                                      CodeMap& map) {
  std::size_t at = 0;
  for (uint32_t glyph = 0; glyph < count; ++glyph) {
    bool inSequence = false;
    while (true) {
      if (at + 2 > table.size()) return "unicode table cut off";
      uint16_t value = static_cast<uint16_t>(table[at] | (table[at + 1] << 8));
      at += 2;
      if (value == psf1::kSeparator) break;
      if (value == psf1::kStartSequence) inSequence = true;
      if (!inSequence) Map(map, value, glyph);  // a sequence stands for several code points
    }
  }
  return std::nullopt;
}

// One UTF-8 character at `at`, advanced past it; nothing for a bad one.
std::optional<char32_t> NextUtf8(std::span<const uint8_t> s, std::size_t& at) {
  uint8_t lead = s[at];
  int extra = lead < 0x80             ? 0
              : (lead & 0xE0) == 0xC0 ? 1
              : (lead & 0xF0) == 0xE0 ? 2
              : (lead & 0xF8) == 0xF0 ? 3
                                      : -1;
  if (extra < 0 || at + 1 + static_cast<std::size_t>(extra) > s.size()) return std::nullopt;
  char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    uint8_t b = s[at + static_cast<std::size_t>(i)];
    if ((b & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (b & 0x3F);
  }
  at += 1 + static_cast<std::size_t>(extra);
  return code;
}

std::optional<std::string> ReadTable2(std::span<const uint8_t> table, uint32_t count,
                                      CodeMap& map) {
  std::size_t at = 0;
  for (uint32_t glyph = 0; glyph < count; ++glyph) {
    bool inSequence = false;
    while (true) {
      if (at >= table.size()) return "unicode table cut off";
      uint8_t b = table[at];
      if (b == psf2::kSeparator) {
        ++at;
        break;
      }
      if (b == psf2::kStartSequence) {
        inSequence = true;
        ++at;
        continue;
      }
      std::optional<char32_t> code = NextUtf8(table, at);
      if (!code) return "bad unicode table";
      if (!inSequence) Map(map, *code, glyph);
    }
  }
  return std::nullopt;
}

// Without a table the first 256 glyphs are code page 437's characters.
CodeMap Cp437Map(uint32_t count) {
  CodeMap map;
  for (uint32_t glyph = 0; glyph < count && glyph < 256; ++glyph) {
    std::string_view utf8 = Cp437CharToUtf8(static_cast<uint8_t>(glyph));
    std::size_t at = 0;
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
    if (!bytes.empty()) {
      if (std::optional<char32_t> code = NextUtf8(bytes, at)) Map(map, *code, glyph);
    }
  }
  return map;
}

// The lowest set row of a glyph, or -1 when it is blank.
int LowestRow(const PcGlyph& g) {
  for (int y = g.height - 1; y >= 0; --y) {
    for (int x = 0; x < g.width; ++x) {
      if (g.Set(x, y)) return y;
    }
  }
  return -1;
}

// The row most letters that stand on the base line end on: the capitals
// but those that reach below it, and the digits.
int Ascent(const std::map<char32_t, PcGlyph>& glyphs, int height) {
  static constexpr std::string_view kStanding = "ABCDEFGHIKLMNOPRSTUVWXYZ0123456789";
  std::map<int, int> votes;
  for (char c : kStanding) {
    auto it = glyphs.find(static_cast<char32_t>(c));
    if (it == glyphs.end()) continue;
    int row = LowestRow(it->second);
    if (row >= 0) ++votes[row];
  }
  int best = -1;
  int most = 0;
  for (const auto& [row, count] : votes) {
    if (count > most) {
      best = row;
      most = count;
    }
  }
  return best >= 0 ? best + 1 : height - height / 4;
}

}  // namespace

bool LooksLikePsf(std::span<const uint8_t> bytes) {
  return (bytes.size() >= 2 && bytes[0] == psf1::kMagic[0] && bytes[1] == psf1::kMagic[1]) ||
         (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, psf2::kMagic));
}

PcFontResult ReadPsf(std::span<const uint8_t> bytes, const WantedCodePoint& wanted) {
  uint32_t count = 0, width = 0, height = 0, headerSize = 0, charSize = 0;
  bool hasTable = false;
  bool version1 = bytes.size() >= 2 && bytes[0] == psf1::kMagic[0] && bytes[1] == psf1::kMagic[1];
  if (version1) {
    if (bytes.size() < psf1::kHeaderSize) return Damaged("header");
    uint8_t mode = bytes[psf1::kMode];
    count = (mode & psf1::kMode512) ? 512 : 256;
    hasTable = (mode & (psf1::kModeHasTable | psf1::kModeHasSequences)) != 0;
    width = 8;
    height = charSize = bytes[psf1::kCharSize];
    headerSize = psf1::kHeaderSize;
  } else if (LooksLikePsf(bytes)) {
    if (bytes.size() < psf2::kMinHeaderSize) return Damaged("header");
    headerSize = Dword(bytes, psf2::kHeaderSizeField);
    hasTable = (Dword(bytes, psf2::kFlags) & psf2::kHasTable) != 0;
    count = Dword(bytes, psf2::kLength);
    charSize = Dword(bytes, psf2::kCharSize);
    height = Dword(bytes, psf2::kHeight);
    width = Dword(bytes, psf2::kWidth);
    if (headerSize < psf2::kMinHeaderSize || width == 0 || width > kMaxSide || height > kMaxSide ||
        count > kMaxGlyphs || charSize != height * ((width + 7) / 8)) {
      return Damaged("header");
    }
  } else {
    return {std::nullopt, "not a PSF font"};
  }
  if (height == 0 || count == 0) return Damaged("header");
  const uint64_t glyphBytes = uint64_t{count} * charSize;
  if (headerSize > bytes.size() || glyphBytes > bytes.size() - headerSize) {
    return Damaged("cut off");
  }
  CodeMap map;
  if (hasTable) {
    std::span<const uint8_t> table = bytes.subspan(headerSize + glyphBytes);
    std::optional<std::string> fault =
        version1 ? ReadTable1(table, count, map) : ReadTable2(table, count, map);
    if (fault) return Damaged(*fault);
  } else {
    map = Cp437Map(count);
  }

  PcFont font;
  font.size = static_cast<int>(height);
  font.glyphCount = static_cast<int>(count);
  const uint32_t rowBytes = (width + 7) / 8;
  for (const auto& [code, glyph] : map) {
    if (!wanted(code)) continue;
    PcGlyph g{static_cast<int>(width), static_cast<int>(width), static_cast<int>(height), 0, 0, {}};
    g.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    std::span<const uint8_t> data =
        bytes.subspan(headerSize + uint64_t{glyph} * charSize, charSize);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        if (data[y * rowBytes + x / 8] & (0x80 >> (x % 8))) g.pixels[y * width + x] = 1;
      }
    }
    font.glyphs.emplace(code, std::move(g));
  }
  font.ascent = Ascent(font.glyphs, static_cast<int>(height));
  // The box of every glyph is the whole cell, its bottom row the last.
  for (auto& [code, g] : font.glyphs) g.yOffset = font.ascent - g.height;
  return {std::move(font), ""};
}

}  // namespace geos
