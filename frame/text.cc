#include "frame/text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "frame/ascii_scan.h"
#include "frame/charset.h"

namespace geos {
namespace {

int language = kEnglish;

// DIN 66003, the German 7-bit set: these ASCII positions hold the umlauts,
// the sharp s and the section sign. The values are their code page 437 bytes.
struct GermanChar {
  uint8_t geos;
  uint8_t host;
};
constexpr std::array<GermanChar, 8> kGermanChars{{
    {0x40, 0x15},  // section sign
    {0x5B, 0x8E},  // A umlaut
    {0x5C, 0x99},  // O umlaut
    {0x5D, 0x9A},  // U umlaut
    {0x7B, 0x84},  // a umlaut
    {0x7C, 0x94},  // o umlaut
    {0x7D, 0x81},  // u umlaut
    {0x7E, 0xE1},  // sharp s
}};

// Each GEOS character as host text: "^^" and the letter for a control code,
// the character (moved by the German table) for 32 to 126, "{c}" in decimal
// from 127 on. At most five bytes.
struct CharText {
  std::array<char, 5> bytes{};
  uint8_t size = 0;
};
using CharTables = std::array<std::array<CharText, 256>, 2>;

constexpr CharTables MakeCharTables() {
  CharTables tables{};
  for (int lang = 0; lang < 2; ++lang) {
    for (int c = 0; c < 256; ++c) {
      CharText& t = tables[lang][c];
      if (c < 32) {
        t.bytes = {'^', '^', static_cast<char>(c + 64)};
        t.size = 3;
      } else if (c <= 126) {
        t.bytes[0] = static_cast<char>(c);
        t.size = 1;
        if (lang == kGerman) {
          for (const GermanChar& g : kGermanChars) {
            if (g.geos == c) t.bytes[0] = static_cast<char>(g.host);
          }
        }
      } else {
        t.bytes = {'{', static_cast<char>('0' + c / 100), static_cast<char>('0' + c / 10 % 10),
                   static_cast<char>('0' + c % 10), '}'};
        t.size = 5;
      }
    }
  }
  return tables;
}

}  // namespace

FileNameParts SplitFileName(std::string_view full) {
  // Only "/" separates folders on this host: "\" and ":" are ordinary
  // characters of a file name (a DOS split would cut "back\slash.CVT" to
  // "slash" and write over an unrelated file).
  std::size_t dirEnd = full.rfind('/');
  dirEnd = dirEnd == std::string_view::npos ? 0 : dirEnd + 1;
  std::string_view rest = full.substr(dirEnd);
  std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) dot = rest.size();
  return {full.substr(0, dirEnd), rest.substr(0, dot), rest.substr(dot)};
}

void StartLanguage() { language = DefaultLanguage(); }
void SetLanguage(int newLanguage) { language = newLanguage == kGerman ? kGerman : kEnglish; }
int CurrentLanguage() { return language; }
int DefaultLanguage() { return kEnglish; }
std::string LanguageMark() { return "uk"; }

std::string CutText(std::string s) {
  if (s.size() > kMaxText) s.resize(kMaxText);
  return s;
}

namespace {
constexpr CharTables kTables = MakeCharTables();
}  // namespace

std::string GeosCharToText(uint8_t c) { return std::string(GeosCharToTextView(c)); }

std::string_view GeosCharToTextView(uint8_t c) {
  const CharText& t = kTables[language == kGerman ? 1 : 0][c];
  return {t.bytes.data(), t.size};
}

uint8_t GeosCharInTable(uint8_t c, int tableLanguage) {
  if (c < 32 || c > 126) return c;
  return static_cast<uint8_t>(kTables[tableLanguage == kGerman ? 1 : 0][c].bytes[0]);
}

std::string GeosStringToText(std::string_view geos) {
  std::string out;
  const bool german = language == kGerman;
  std::size_t i = 0;
  while (i < geos.size() && out.size() < kMaxText) {
    // Printable ASCII stands for itself, a run of it at a time, except
    // where the German table moves a character.
    const std::size_t run = german ? i : PrintableEnd(geos.data(), i, geos.size());
    if (run > i) {
      out.append(geos.substr(i, run - i));
      i = run;
      continue;
    }
    out += GeosCharToText(static_cast<uint8_t>(geos[i++]));
  }
  return CutText(std::move(out));
}

std::string CutAtChar(std::string_view s, char c) {
  std::size_t at = s.find(c);
  return std::string(at == std::string_view::npos ? s : s.substr(0, at));
}

std::string BytesToString(std::span<const uint8_t> bytes) {
  std::size_t n = std::min(bytes.size(), kMaxText);
  return std::string(reinterpret_cast<const char*>(bytes.data()), n);
}

void StringToBytes(std::span<uint8_t> memory, std::string_view s) {
  std::size_t n = std::min(memory.size(), s.size());
  std::copy_n(s.begin(), n, memory.begin());
}

std::string DefaultExtension(std::string_view name, std::string_view extension) {
  FileNameParts split = SplitFileName(name);
  std::string out(name);
  if (split.extension.empty()) out += extension;
  return out;
}

std::string BaseName(std::string_view name) { return std::string(SplitFileName(name).name); }

std::string UpperExtension(std::string_view name) {
  return AsciiUpper(SplitFileName(name).extension);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string_view s) {
  std::string upper(s);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string InputBaseName(std::string_view input) {
  constexpr std::string_view kGzip = ".gz";
  const FileNameParts parts = SplitFileName(input);
  std::string_view whole = input.substr(parts.directory.size());
  // A name that is only ".gz" keeps it: nothing would be left to name.
  if (whole.size() > kGzip.size()) {
    std::string_view tail = whole.substr(whole.size() - kGzip.size());
    if (EqualIgnoringCase(tail, kGzip)) whole.remove_suffix(kGzip.size());
  }
  return BaseName(whole);
}

std::string ShownName(std::string_view name) {
  constexpr unsigned char kDelete = 0x7F;
  constexpr unsigned char kFirstNonAscii = 0x80;
  std::string shown(name);
  bool ascii = true;
  for (char& ch : shown) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == kDelete) ch = '?';
    ascii = ascii && c < kFirstNonAscii;
  }
  // ASCII is the same in every set the output may have; other bytes are
  // the host's (UTF-8 here), not code page 437.
  return ascii ? shown : MarkHostBytes(shown);
}

std::string FormatDecimal(int32_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

std::string FormatHex(uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // No leading zeros of its own: the value 0 is as many zeros as asked for.
  std::string out;
  for (; value != 0; value >>= 4) out.insert(out.begin(), kDigits[value & 15]);
  if (static_cast<int>(out.size()) < digits) out.insert(0, digits - out.size(), '0');
  return out;
}

std::string FormatReal(double value, int width, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  return buffer;
}

}  // namespace geos
