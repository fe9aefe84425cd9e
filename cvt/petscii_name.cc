#include "cvt/petscii_name.h"

namespace geos {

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

}  // namespace geos
