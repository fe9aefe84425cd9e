// Little-endian words in byte buffers: the one place the suite reads and
// writes the 16-bit values of GEOS records, converted files, disk blocks and
// PC picture headers, and the 32-bit offsets of G64 files; also the
// high-byte-first words of CMD's partition table. Never a cast of a byte
// pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace geos {

inline uint16_t ReadWord(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// CMD's partition table stores its numbers high byte first.
inline uint16_t ReadWordHighFirst(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}
inline void PutWordHighFirst(std::span<uint8_t> bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

inline uint32_t ReadLong(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint32_t>(ReadWord(bytes, at)) | static_cast<uint32_t>(ReadWord(bytes, at + 2))
                                                          << 16;
}

inline void PutWord(std::span<uint8_t> bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace geos
