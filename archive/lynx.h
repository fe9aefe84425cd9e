// Lynx archives (.LNX): Commodore files one after another in 254-byte
// blocks, behind a directory of text fields that a small BASIC program
// starts. Reads the directory from bytes in memory and says where each
// file's data lies, or why an entry or the directory is refused; what the
// files are, and where they go, is the caller's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace geos {

namespace lynx {
inline constexpr std::size_t kBlock = 254;  // data bytes of a disk block
inline constexpr std::size_t kNameLength = 16;
// A relative file keeps one side-sector block for every 120 data blocks
// before its data, counted in its size.
inline constexpr std::size_t kRecordsPerSideSector = 120;
}  // namespace lynx

struct LynxEntry {
  std::array<uint8_t, lynx::kNameLength> name{};  // PETSCII, filled with 0xA0
  uint8_t cbmType = 0;                            // 0 DEL, 1 SEQ, 2 PRG, 3 USR, 4 REL
  std::size_t offset = 0;  // of the file's data (a relative file's without its side sectors)
  std::size_t size = 0;
  std::string fault;  // why the entry is refused; empty when it is sound
};

struct LynxDirectory {
  std::vector<LynxEntry> entries;  // as far as the directory could be read
  std::string fault;               // a fault of the directory itself, after the entries listed
};

// True when the bytes begin as a Lynx archive does: the BASIC program
// (when there is one) followed by a field with the number of directory
// blocks and a signature that holds "LYNX".
bool IsLynx(std::span<const uint8_t> bytes);

// Faults: "damaged Lynx directory [...]" (its blocks, the count, or the
// number of the entry whose fields are broken), "Lynx archive not aligned
// [blocks]" for files packed without their blocks' padding, and for an
// entry "damaged Lynx entry [...]" (type, size, last block) or "[past the
// end]" for a file that runs past the end of the archive.
LynxDirectory ReadLynx(std::span<const uint8_t> bytes);

}  // namespace geos
