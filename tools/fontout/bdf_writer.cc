#include "tools/fontout/bdf_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "frame/charset.h"
#include "frame/text.h"

namespace geos {
namespace {

// The sizes are pixel sizes: at 72 dots per inch a point is a pixel, so
// FreeType and X11 take a size of n as n pixels high.
constexpr int kResolution = 72;
constexpr std::string_view kFoundry = "GEOS";

// Each byte as its two hexadecimal digits.
constexpr std::array<std::array<char, 2>, 256> HexPairs() {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (int b = 0; b < 256; ++b) pairs[b] = {kHex[b >> 4], kHex[b & 15]};
  return pairs;
}
constexpr std::array<std::array<char, 2>, 256> kHexPairs = HexPairs();

[[gnu::always_inline]] inline char* PutHex(char* hex, uint8_t bits) {
  // Through the pointer, as a byte is always inside the table: builds with
  // bounds checks would check an index of the array on every digit pair.
  std::memcpy(hex, kHexPairs.data()[bits].data(), 2);
  return hex + 2;
}

void AddLine(std::string& out, std::string_view key, std::string_view value) {
  out.append(key);
  out.push_back(' ');
  out.append(value);
  out.push_back('\n');
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    out.push_back(ch);
    if (ch == '"') out.push_back('"');  // a quote inside a BDF string is doubled
  }
  return out + "\"";
}

std::string Num(long value) { return std::to_string(value); }

// Rows above the base line and the base line itself ascend; a base line
// below the last row (the header allows it) leaves nothing below.
int Ascent(const FontStrike& s) { return s.baseline + 1; }
int Descent(const FontStrike& s) { return std::max(s.height - s.baseline - 1, 0); }

void AddGlyph(std::string& out, const StrikeGlyph& g, const FontStrike& s, int language) {
  char32_t cp = CodePointOf(g.code, language);
  char name[16];
  std::snprintf(name, sizeof name, "uni%04X", static_cast<unsigned>(cp));
  AddLine(out, "STARTCHAR", name);
  AddLine(out, "ENCODING", Num(static_cast<long>(cp)));
  // The scalable width in thousandths of the size, rounded.
  long swidth = s.size > 0 ? (g.width * 1000L + s.size / 2) / s.size : 0;
  AddLine(out, "SWIDTH", Num(swidth) + " 0");
  AddLine(out, "DWIDTH", Num(g.width) + " 0");
  if (g.width == 0) {
    // An empty glyph: no box, no rows, and the pen stays where it is.
    out.append("BBX 0 0 0 0\nBITMAP\nENDCHAR\n");
    return;
  }
  AddLine(out, "BBX", Num(g.width) + " " + Num(s.height) + " 0 " + Num(s.baseline + 1 - s.height));
  out.append("BITMAP\n");
  // Each row as hexadecimal bytes, bit 7 leftmost, padded to whole bytes.
  const std::size_t width = static_cast<std::size_t>(g.width);
  const std::size_t rowBytes = (width + 7) / 8;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(s.height) * (2 * rowBytes + 1));
  char* hex = out.data() + start;
  int y = 0;
  if (std::endian::native == std::endian::little && width <= 8 && g.pixels.size() >= 8) {
    // A narrow glyph (most are): each row's pixels taken eight bytes at once
    // and masked to the row, while eight bytes lie within the pixels.
    const int fast = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(s.height),
                                                            (g.pixels.size() - 8) / width + 1));
    const uint64_t keep =
        (width == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width)) - 1) & 0x0101010101010101u;
    for (; y < fast; ++y) {
      uint64_t v;
      std::memcpy(&v, g.pixels.data() + static_cast<std::size_t>(y) * width, 8);
      hex = PutHex(hex, static_cast<uint8_t>(((v & keep) * 0x8040201008040201u) >> 56));
      *hex++ = '\n';
    }
  }
  // The whole groups of eight pixels, then the short one at the row's end.
  const std::size_t whole = width / 8;
  const int rest = static_cast<int>(width % 8);
  for (; y < s.height; ++y) {
    const std::size_t rowStart = static_cast<std::size_t>(y) * width;
    const uint8_t* pixels = g.pixels.data() + rowStart;
    std::size_t b = 0;
    for (; b + 8 <= whole; b += 8) {
      for (std::size_t k = 0; k < 8; ++k) hex = PutHex(hex, PixelByte(pixels + 8 * (b + k), 8));
    }
    for (; b < whole; ++b) hex = PutHex(hex, PixelByte(pixels + 8 * b, 8));
    if (rest != 0) {
      hex = PutHex(
          hex, PixelByteWithin(pixels + 8 * whole, rest, g.pixels.size() - rowStart - 8 * whole));
    }
    *hex++ = '\n';
  }
  out.append("ENDCHAR\n");
}

}  // namespace

char32_t CodePointOf(uint8_t c, int language) {
  return Cp437CodePoint(GeosCharInTable(c, language));
}

std::string BdfFamily(std::string_view geosName) {
  std::string name;
  for (char ch : geosName) {
    auto b = static_cast<uint8_t>(ch);
    if (b == 0xA0) break;
    bool plain =
        b >= 0x20 && b <= 0x7E && std::string_view("-*?,\"").find(ch) == std::string_view::npos;
    name.push_back(plain ? ch : '_');
  }
  std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "Unnamed";
  std::size_t last = name.find_last_not_of(' ');
  return name.substr(first, last - first + 1);
}

std::string BdfText(const FontStrike& s, const BdfFace& face) {
  int widest = 0;
  long widths = 0;
  for (const StrikeGlyph& g : s.glyphs) {
    widest = std::max(widest, g.width);
    widths += g.width;
  }
  // Every character one width: a monospaced font, which its X name and its
  // SPACING property say, so that desktop tools list it as one.
  const bool monospaced = !s.glyphs.empty() && widest > 0 &&
                          std::all_of(s.glyphs.begin(), s.glyphs.end(),
                                      [&](const StrikeGlyph& g) { return g.width == widest; });
  const std::string spacing = monospaced ? "M" : "P";
  // Tenths of a pixel, as the X name and AVERAGE_WIDTH count.
  long average = s.glyphs.empty() ? 0
                                  : (widths * 10 + static_cast<long>(s.glyphs.size()) / 2) /
                                        static_cast<long>(s.glyphs.size());
  const std::string px = Num(s.size);
  const std::string pt = Num(s.size * 10L);
  const std::string res = Num(kResolution);
  std::string xName = "-" + std::string(kFoundry) + "-" + face.family + "-Medium-R-Normal--" + px +
                      "-" + pt + "-" + res + "-" + res + "-" + spacing + "-" + Num(average) +
                      "-ISO10646-1";
  uint8_t defaultCode = s.glyphs.empty() ? ' ' : s.glyphs.front().code;
  for (const StrikeGlyph& g : s.glyphs) {
    if (g.code == ' ') defaultCode = ' ';
  }

  std::string out;
  out.reserve(512 + s.glyphs.size() * (96 + static_cast<std::size_t>(s.height) * 4));
  AddLine(out, "STARTFONT", "2.1");
  AddLine(out, "FONT", xName);
  AddLine(out, "SIZE", px + " " + res + " " + res);
  AddLine(out, "FONTBOUNDINGBOX",
          Num(widest) + " " + Num(s.height) + " 0 " + Num(s.baseline + 1 - s.height));
  const std::pair<std::string_view, std::string> properties[] = {
      {"FOUNDRY", Quoted(kFoundry)},
      {"FAMILY_NAME", Quoted(face.family)},
      {"WEIGHT_NAME", Quoted("Medium")},
      {"SLANT", Quoted("R")},
      {"SETWIDTH_NAME", Quoted("Normal")},
      {"ADD_STYLE_NAME", Quoted("")},
      {"PIXEL_SIZE", px},
      {"POINT_SIZE", pt},
      {"RESOLUTION_X", res},
      {"RESOLUTION_Y", res},
      {"SPACING", Quoted(spacing)},
      {"AVERAGE_WIDTH", Num(average)},
      {"CHARSET_REGISTRY", Quoted("ISO10646")},
      {"CHARSET_ENCODING", Quoted("1")},
      {"FONT_ASCENT", Num(Ascent(s))},
      {"FONT_DESCENT", Num(Descent(s))},
      {"DEFAULT_CHAR", Num(static_cast<long>(CodePointOf(defaultCode, face.language)))},
  };
  AddLine(out, "STARTPROPERTIES", Num(std::size(properties)));
  for (const auto& [key, value] : properties) AddLine(out, key, value);
  out.append("ENDPROPERTIES\n");
  AddLine(out, "CHARS", Num(static_cast<long>(s.glyphs.size())));
  for (const StrikeGlyph& g : s.glyphs) AddGlyph(out, g, s, face.language);
  out.append("ENDFONT\n");
  return out;
}

}  // namespace geos
