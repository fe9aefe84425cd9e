// PC64 files (.P00, .S00, .U00, .R00, the digits counting up to 99): one
// Commodore file behind a 26-byte header that holds its name. Told by the
// header's text, read from bytes in memory; what the data is, and where
// it goes, is the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace geos {

namespace pc64 {
inline constexpr char kMagic[8] = {'C', '6', '4', 'F', 'i', 'l', 'e', '\0'};
inline constexpr std::size_t kName = 8;         // 16 bytes of PETSCII
inline constexpr std::size_t kNameLength = 16;  // padded with 0x00 (PC64) or 0xA0 (others)
inline constexpr std::size_t kRecordSize = 25;  // of a relative file, else 0
inline constexpr std::size_t kHeaderSize = 26;
}  // namespace pc64

bool IsPc64(std::span<const uint8_t> bytes);

struct Pc64File {
  // The name as a directory entry holds it: cut at the first 0x00 and
  // filled up with 0xA0.
  std::array<uint8_t, pc64::kNameLength> name{};
  uint8_t recordSize = 0;
  std::span<const uint8_t> data;  // within the bytes read
};
std::optional<Pc64File> ReadPc64(std::span<const uint8_t> bytes);

// The CBM file type (1 SEQ, 2 PRG, 3 USR, 4 REL, 0 DEL) that the first
// letter of the extension names (".P00": PRG), read past a final ".GZ";
// PRG for a name whose extension names none.
uint8_t Pc64CbmType(const std::string& fileName);

}  // namespace geos
