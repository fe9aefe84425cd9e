// The Commodore side of a host file's name: the PETSCII name and the file
// type a plain file gets, chosen so that YANK makes the same host name of
// it again, and the name and ID of a new disk. Reading files is the
// driver's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace geos {

inline constexpr std::size_t kCbmNameLength = 16;

// The PETSCII form of host text: letters of either case as the letters a
// C64 shows in its first character set (0x41-0x5A), "_" as a blank (YANK
// writes a blank as "_"), the other printable ASCII characters as they are
// (0x20-0x7E read the same in the GEOS character set). Nothing when a
// character has no such form.
std::optional<std::string> PetsciiOf(std::string_view host);

struct PlainFileName {
  uint8_t cbmType = 0;  // 0x81 SEQ, 0x82 PRG, 0x83 USR (closed)
  std::string name;     // PETSCII, at most 16 characters
  std::string error;    // why the file is refused, when it is
};
// .PRG, .SEQ and .USR name the type and are not part of the name; any
// other name is a PRG file of the whole name. .REL is refused. With
// wholeName the name is read as YANK /W writes it (tools/common/whole_name.h):
// every byte of the Commodore name, its case kept.
PlainFileName PlainFileNameOf(std::string_view hostName, bool wholeName = false);

// A new disk's name from its image's name (without folder and extension,
// what has no PETSCII form as "-", at most 16 characters), and an ID from
// the same name, so that disks of different names get different IDs (the
// drives and GEOS tell disks apart by it).
std::string DefaultDiskName(std::string_view imageName);
std::string DefaultDiskId(std::string_view imageName);

}  // namespace geos
