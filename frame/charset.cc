#include "frame/charset.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "frame/text.h"

namespace geos {
namespace {

// The Unicode character of every code page 437 byte as the PC screen shows
// it; 0 marks the control codes that text uses as controls and that stay
// bytes of their own.
constexpr std::array<char16_t, 256> kCodePoints = {
    // 0x00: the symbols of the control positions
    0x0000,
    0x263A,
    0x263B,
    0x2665,
    0x2666,
    0x2663,
    0x2660,
    0x0000,  // NUL .. BEL
    0x0000,
    0x0000,
    0x0000,
    0x2642,
    0x2640,
    0x0000,
    0x266B,
    0x263C,  // BS TAB LF .. CR
    0x25BA,
    0x25C4,
    0x2195,
    0x203C,
    0x00B6,
    0x00A7,
    0x25AC,
    0x21A8,  // 0x15 is the section sign
    0x2191,
    0x2193,
    0x2192,
    0x0000,
    0x221F,
    0x2194,
    0x25B2,
    0x25BC,  // 0x1B: ESC
    // 0x20 .. 0x7E: ASCII; 0x7F: the house
    0x0020,
    0x0021,
    0x0022,
    0x0023,
    0x0024,
    0x0025,
    0x0026,
    0x0027,
    0x0028,
    0x0029,
    0x002A,
    0x002B,
    0x002C,
    0x002D,
    0x002E,
    0x002F,
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    0x0040,
    0x0041,
    0x0042,
    0x0043,
    0x0044,
    0x0045,
    0x0046,
    0x0047,
    0x0048,
    0x0049,
    0x004A,
    0x004B,
    0x004C,
    0x004D,
    0x004E,
    0x004F,
    0x0050,
    0x0051,
    0x0052,
    0x0053,
    0x0054,
    0x0055,
    0x0056,
    0x0057,
    0x0058,
    0x0059,
    0x005A,
    0x005B,
    0x005C,
    0x005D,
    0x005E,
    0x005F,
    0x0060,
    0x0061,
    0x0062,
    0x0063,
    0x0064,
    0x0065,
    0x0066,
    0x0067,
    0x0068,
    0x0069,
    0x006A,
    0x006B,
    0x006C,
    0x006D,
    0x006E,
    0x006F,
    0x0070,
    0x0071,
    0x0072,
    0x0073,
    0x0074,
    0x0075,
    0x0076,
    0x0077,
    0x0078,
    0x0079,
    0x007A,
    0x007B,
    0x007C,
    0x007D,
    0x007E,
    0x2302,
    // 0x80: accented letters (the German ones among them), currency
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    // 0xB0: shades, box drawing, blocks
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    // 0xE0: Greek letters and mathematics
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x00A0,
};

// A character's UTF-8 bytes packed into one word, first byte lowest, with
// its length in the top byte: copying the whole word and moving on by the
// length converts a byte without a branch.
constexpr uint32_t Pack(char16_t cp, uint8_t byte) {
  uint32_t c = cp;
  if (cp == 0) return byte | 1u << 24;  // a control code: the byte itself
  if (cp < 0x80) return c | 1u << 24;
  if (cp < 0x800) return (0xC0 | c >> 6) | (0x80 | (c & 0x3F)) << 8 | 2u << 24;
  return (0xE0 | c >> 12) | (0x80 | ((c >> 6) & 0x3F)) << 8 | (0x80 | (c & 0x3F)) << 16 | 3u << 24;
}

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    table[b] = Pack(kCodePoints[b], static_cast<uint8_t>(b));
  }
  return table;
}

constexpr std::array<uint32_t, 256> kUtf8 = MakeTable();
constexpr std::size_t kMaxUtf8Length = 3;  // every code point above is below U+10000

std::size_t LengthOf(uint32_t packed) { return packed >> 24; }
static_assert(std::endian::native == std::endian::little, "a packed word is copied as bytes");

// Where text is converted before it is appended; grows to the largest text.
std::unique_ptr<char[]> scratch;
std::size_t scratchSize = 0;

}  // namespace

char16_t Cp437CodePoint(uint8_t byte) { return kCodePoints[byte]; }

std::string_view Cp437CharToUtf8(uint8_t byte) {
  static const std::array<std::array<char, 4>, 256> kBytes = [] {
    std::array<std::array<char, 4>, 256> bytes{};
    for (std::size_t b = 0; b < bytes.size(); ++b) std::memcpy(bytes[b].data(), &kUtf8[b], 4);
    return bytes;
  }();
  return {kBytes[byte].data(), LengthOf(kUtf8[byte])};
}

namespace {

void AppendComposed(std::string& out, std::string_view text, Charset charset) {
  if (charset == Charset::kCp437) {
    out.append(text);
    return;
  }
  // One word more than the longest result: the last copy writes a whole word.
  std::size_t need = text.size() * kMaxUtf8Length + sizeof(uint32_t);
  if (scratchSize < need) {
    scratch = std::make_unique_for_overwrite<char[]>(need);
    scratchSize = need;
  }
  char* to = scratch.get();
  for (char ch : text) {
    uint32_t packed = kUtf8[static_cast<uint8_t>(ch)];
    std::memcpy(to, &packed, sizeof packed);
    to += LengthOf(packed);
  }
  out.append(scratch.get(), static_cast<std::size_t>(to - scratch.get()));
}

}  // namespace

std::string MarkHostBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 2);
  out += kHostBytesBegin;
  out.append(bytes);
  out += kHostBytesEnd;
  return out;
}

void AppendInCharset(std::string& out, std::string_view text, Charset charset) {
  for (;;) {
    std::size_t begin = text.find(kHostBytesBegin);
    if (begin == std::string_view::npos) {
      AppendComposed(out, text, charset);
      return;
    }
    AppendComposed(out, text.substr(0, begin), charset);
    text.remove_prefix(begin + 1);
    // A text cut inside the marks (a message cut to its length) ends there.
    std::size_t end = std::min(text.find(kHostBytesEnd), text.size());
    out.append(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendInCharset(out, text, Charset::kUtf8);
  return out;
}

std::optional<Charset> CharsetNamed(std::string_view value) {
  if (EqualIgnoringCase(value, "utf-8") || EqualIgnoringCase(value, "utf8")) return Charset::kUtf8;
  if (EqualIgnoringCase(value, "cp437")) return Charset::kCp437;
  return std::nullopt;
}

std::optional<Charset> CharsetChoice() {
  const char* value = std::getenv(kCharsetVariable);
  if (value == nullptr) return std::nullopt;
  return CharsetNamed(value);
}

Charset ChooseCharset(std::optional<Charset> choice, bool toTerminal, bool localeUtf8) {
  if (choice) return *choice;
  return toTerminal && localeUtf8 ? Charset::kUtf8 : Charset::kCp437;
}

namespace {

std::optional<Charset> ChoiceFor(const char* streamVariable) {
  if (std::optional<Charset> choice = CharsetChoice()) return choice;
  const char* value = std::getenv(streamVariable);
  if (value == nullptr) return std::nullopt;
  return CharsetNamed(value);
}

}  // namespace

std::optional<Charset> StandardOutputChoice() { return ChoiceFor(kStdoutCharsetVariable); }

std::optional<Charset> StandardErrorChoice() { return ChoiceFor(kStderrCharsetVariable); }

Charset TextFileCharset() { return ChooseCharset(CharsetChoice(), false, false); }

}  // namespace geos
