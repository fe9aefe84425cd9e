// The letters by which Lynx directories and PC64 file extensions name a
// Commodore file's type, and the type each stands for.
#pragma once

#include <cstdint>
#include <optional>

namespace geos {

// 0 DEL, 1 SEQ, 2 PRG, 3 USR, 4 REL for D, S, P, U, R (upper case); nothing
// for any other letter.
constexpr std::optional<uint8_t> CbmTypeOfLetter(char letter) {
  constexpr struct {
    char letter;
    uint8_t cbmType;
  } kLetters[] = {{'D', 0}, {'S', 1}, {'P', 2}, {'U', 3}, {'R', 4}};
  for (const auto& l : kLetters) {
    if (l.letter == letter) return l.cbmType;
  }
  return std::nullopt;
}

}  // namespace geos
