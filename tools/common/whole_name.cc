#include "tools/common/whole_name.h"

#include <cstdint>

namespace geos {
namespace {

constexpr char kEscape = '%';
constexpr char kBlankStandIn = '_';  // YANK's 8-character names write a blank so too
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kPadding = 0xA0;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Where the set keeps its small letters ('a' is this byte).
uint8_t SmallLetters(NameCharset charset) { return charset == NameCharset::kPetscii ? 0xC1 : 0x61; }

// The host character a name byte stands as, or 0 when it is escaped.
char HostCharOf(uint8_t b, NameCharset charset) {
  if (b == kBlank) return kBlankStandIn;
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b);
  const uint8_t small = SmallLetters(charset);
  if (b >= small && b < small + 26) return static_cast<char>('a' + (b - small));
  // Digits and the ASCII punctuation that both sets share, but for what a
  // Linux name cannot hold and the escape itself.
  if ((b >= 0x21 && b <= 0x40) || (b >= 0x5B && b <= 0x5E)) {
    return b == '/' || b == kEscape ? 0 : static_cast<char>(b);
  }
  // GEOS ASCII also has the ASCII braces, bar and tilde.
  if (charset == NameCharset::kGeos && b >= 0x7B && b <= 0x7E) return static_cast<char>(b);
  return 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string WholeHostName(std::string_view nameBytes, NameCharset charset) {
  if (nameBytes.empty()) nameBytes = "\xA0";  // no characters: an empty host name is no name
  std::string host;
  for (std::size_t i = 0; i < nameBytes.size(); ++i) {
    auto b = static_cast<uint8_t>(nameBytes[i]);
    char c = HostCharOf(b, charset);
    // A leading "." would hide the file.
    if (c != 0 && !(i == 0 && c == '.')) {
      host += c;
    } else {
      host += kEscape;
      host += kHexDigits[b >> 4];
      host += kHexDigits[b & 0x0F];
    }
  }
  return host;
}

std::optional<std::string> NameOfWholeHostName(std::string_view hostName, NameCharset charset) {
  std::string name;
  for (std::size_t i = 0; i < hostName.size(); ++i) {
    char c = hostName[i];
    if (c == kEscape) {
      if (i + 2 >= hostName.size()) return std::nullopt;
      int high = HexValue(hostName[i + 1]), low = HexValue(hostName[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      name += static_cast<char>(high * 16 + low);
      i += 2;
      continue;
    }
    if (c == kBlankStandIn) {
      name += static_cast<char>(kBlank);
      continue;
    }
    // The byte whose host character this is, if any.
    std::optional<uint8_t> byte;
    auto u = static_cast<uint8_t>(c);
    if (u >= 'a' && u <= 'z') {
      byte = static_cast<uint8_t>(SmallLetters(charset) + (u - 'a'));
    } else if (HostCharOf(u, charset) == c) {
      byte = u;
    }
    if (!byte) return std::nullopt;
    name += static_cast<char>(*byte);
  }
  // The padding that ends a name stands for no character.
  while (!name.empty() && static_cast<uint8_t>(name.back()) == kPadding) name.pop_back();
  return name;
}

}  // namespace geos
