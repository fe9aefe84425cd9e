// Runs of printable ASCII (32 to 126) found eight bytes at a time: GEOS text
// is nearly all such runs, and each goes on whole (a document's text in
// PROSOUT's decoder, a name or a string in GeosStringToText).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace geos {

inline constexpr uint64_t kEveryByte = 0x0101010101010101u;

inline uint64_t LoadWord(const char* bytes) {
  uint64_t w;
  std::memcpy(&w, bytes, sizeof w);
  return w;
}

// Every byte of the word in 32 to 126: none below 32, none above 126.
inline bool AllPrintable(uint64_t w) {
  const uint64_t below = (w - kEveryByte * 32) & ~w & (kEveryByte * 0x80);
  const uint64_t above = ((w + kEveryByte * (127 - 126)) | w) & (kEveryByte * 0x80);
  return (below | above) == 0;
}

// The first position from `at` on, up to `end`, whose byte is not printable ASCII.
inline std::size_t PrintableEnd(const char* bytes, std::size_t at, std::size_t end) {
  while (at + 8 <= end && AllPrintable(LoadWord(bytes + at))) at += 8;
  while (at < end && static_cast<uint8_t>(bytes[at]) >= 32 &&
         static_cast<uint8_t>(bytes[at]) <= 126)
    ++at;
  return at;
}

}  // namespace geos
