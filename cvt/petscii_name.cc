#include "cvt/petscii_name.h"

#include <cstdint>

namespace geos {
namespace {

constexpr char kNoForm = '.';

char PetsciiTextChar(uint8_t c) {
  if (c >= 0x20 && c <= 0x40) return static_cast<char>(c);  // blank, digits, punctuation, "@"
  if (c >= 0x41 && c <= 0x5E) return static_cast<char>(c + 0x20);  // a-z and "{|}~" of ASCII
  if (c == 0x60) return '`';                                       // the horizontal line
  if (c >= 0x61 && c <= 0x7F) return static_cast<char>(c - 0x20);  // A-Z, "[\]^_"
  if (c == 0xC0) return '@';
  if (c >= 0xC1 && c <= 0xDF) return static_cast<char>(c - 0x80);  // the shifted capitals again
  if (c == 0xA0 || c == 0xE0) return ' ';
  if (c == 0xA4 || c == 0xE4) return '_';
  return kNoForm;
}

}  // namespace

std::optional<char> PetsciiChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c == '_') return ' ';
  if (c >= 0x20 && c <= 0x7E) return static_cast<char>(c);
  return std::nullopt;
}

std::optional<std::string> PetsciiOf(std::string_view host) {
  std::string out;
  for (char ch : host) {
    std::optional<char> c = PetsciiChar(static_cast<unsigned char>(ch));
    if (!c) return std::nullopt;
    out += *c;
  }
  return out;
}

std::string PetsciiNameOf(std::string_view host) {
  std::string out;
  for (char ch : host) {
    if (out.size() == kCbmNameLength) break;
    out += PetsciiChar(static_cast<unsigned char>(ch)).value_or('-');
  }
  return out;
}

std::string PetsciiToText(std::string_view petscii) {
  std::string text;
  text.reserve(petscii.size());
  for (char c : petscii) text += PetsciiTextChar(static_cast<uint8_t>(c));
  return text;
}

}  // namespace geos
