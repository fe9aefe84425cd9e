#include "tools/prosin/characters.h"

#include <array>
#include <cstdint>
#include <optional>

namespace geos::prosin {
namespace {

// The German letters and the codes of the German fonts that hold them.
struct GermanLetter {
  char32_t letter;
  char code;
  std::string_view standIn;  // without the German table
};
constexpr std::array<GermanLetter, 8> kGermanLetters{{{U'\u00A7', '@', "S"},
                                                      {U'\u00C4', '[', "Ae"},
                                                      {U'\u00D6', '\\', "Oe"},
                                                      {U'\u00DC', ']', "Ue"},
                                                      {U'\u00E4', '{', "ae"},
                                                      {U'\u00F6', '|', "oe"},
                                                      {U'\u00FC', '}', "ue"},
                                                      {U'\u00DF', '~', "ss"}}};

// Stand-ins of the ASCII characters whose codes the German table gives to letters.
std::string_view GermanTableStandIn(char c) {
  switch (c) {
    case '@':
      return "(at)";
    case '[':
    case '{':
      return "(";
    case ']':
    case '}':
      return ")";
    case '\\':
      return "/";
    case '|':
      return "!";
    case '~':
      return "-";
    default:
      return {};
  }
}

// Latin-1's letters from U+00C0 on, by their base letter ('?' where none).
constexpr std::string_view kLatinLetters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"
    "aaaaaaaceeeeiiiidnooooo/ouuuuyty";

struct StandIn {
  char32_t c;
  std::string_view text;
};
constexpr std::array<StandIn, 30> kStandIns{{
    {U'\u00A0', " "},   {U'\u00A1', "!"},    {U'\u00A2', "c"},  {U'\u00A3', "GBP"},
    {U'\u00A5', "JPY"}, {U'\u00A9', "(C)"},  {U'\u00AB', "<<"}, {U'\u00AE', "(R)"},
    {U'\u00B0', "o"},   {U'\u00B1', "+/-"},  {U'\u00B7', "."},  {U'\u00BB', ">>"},
    {U'\u00BD', "1/2"}, {U'\u00BF', "?"},    {U'\u00C6', "AE"}, {U'\u00E6', "ae"},
    {U'\u0152', "OE"},  {U'\u0153', "oe"},   {U'\u2013', "-"},  {U'\u2014', "--"},
    {U'\u2018', "'"},   {U'\u2019', "'"},    {U'\u201A', "'"},  {U'\u201C', "\""},
    {U'\u201D', "\""},  {U'\u201E', "\""},   {U'\u2022', "*"},  {U'\u2026', "..."},
    {U'\u20AC', "EUR"}, {U'\u2122', "(TM)"},
}};

std::string_view StandInOf(char32_t c) {
  for (const StandIn& s : kStandIns)
    if (s.c == c) return s.text;
  if (c >= 0xC0 && c <= 0xFF) return kLatinLetters.substr(c - 0xC0, 1);
  return "?";
}

// The next UTF-8 character at bytes[at], moving at past it; none when the
// bytes there are no UTF-8 (a lone continuation byte, a short or overlong
// sequence, a surrogate, past U+10FFFF).
std::optional<char32_t> NextUtf8(std::string_view bytes, std::size_t& at) {
  const auto b0 = static_cast<uint8_t>(bytes[at]);
  int extra = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (b0 < 0x80) {
    ++at;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, c = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, c = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, c = b0 & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (bytes.size() - at <= static_cast<std::size_t>(extra)) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (b & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += static_cast<std::size_t>(extra) + 1;
  return c;
}

}  // namespace

int FirstNonUtf8Line(std::string_view bytes) {
  int line = 1;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto b = static_cast<uint8_t>(bytes[at]);
    if (b < 0x80) {
      line += b == '\n';
      ++at;
      continue;
    }
    if (!NextUtf8(bytes, at)) return line;
  }
  return 0;
}

GeosText GeosTextOf(std::string_view bytes, bool latin1, bool german) {
  GeosText out;
  out.text.reserve(bytes.size());
  int line = 1;
  std::size_t at = 0;
  // A byte-order mark at the start says how the text is stored; it is no character.
  if (!latin1 && bytes.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  while (at < bytes.size()) {
    // Printable ASCII, the bulk of a text, as it is (under the German
    // table some of it becomes stand-ins, below).
    if (!german) {
      std::size_t end = at;
      while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x7E) ++end;
      if (end > at) {
        out.text.append(bytes.substr(at, end - at));
        at = end;
        continue;
      }
    }
    char32_t c;
    if (latin1) {
      c = static_cast<uint8_t>(bytes[at++]);
    } else {
      std::optional<char32_t> next = NextUtf8(bytes, at);
      if (!next) {
        out.badLine = line;
        return out;
      }
      c = *next;
    }
    if (c == '\n') ++line;
    if (c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      out.text += static_cast<char>(c);
      continue;
    }
    if (c >= 0x20 && c <= 0x7E) {
      const std::string_view instead = german ? GermanTableStandIn(static_cast<char>(c)) : "";
      if (instead.empty()) {
        out.text += static_cast<char>(c);
      } else {
        out.text += instead;
        ++out.standIns;
      }
      continue;
    }
    bool done = false;
    for (const GermanLetter& g : kGermanLetters) {
      if (g.letter != c) continue;
      if (german) {
        out.text += g.code;
      } else {
        out.text += g.standIn;
        ++out.standIns;
      }
      done = true;
    }
    if (done) continue;
    out.text += StandInOf(c);
    ++out.standIns;
  }
  return out;
}

}  // namespace geos::prosin
