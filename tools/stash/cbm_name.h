// The Commodore side of a host file's name: the PETSCII name and the file
// type a plain file gets, chosen so that YANK makes the same host name of
// it again, and the name and ID of a new disk. Reading files is the
// driver's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cvt/petscii_name.h"

namespace geos {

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
