// YANK's listing (/L): one line per selected directory entry, as the walk
// finds it, and the disk's free blocks at the end; nothing is written. The
// walk and the selection are driver.h's, the name geos_name.h's.
#pragma once

#include <span>
#include <string>

#include "cvt/layout.h"
#include "disk/cmd.h"
#include "disk/image.h"
#include "tools/yank/geos_name.h"

namespace geos {

// The columns of an entry's line, each as the listing shows it (host text,
// no padding): for a file that is no GEOS file of the image the first three
// only, the others empty.
struct ListingFields {
  std::string name;       // the name in host text, without quotes
  std::string cbmType;    // "PRG", "*SEQ", "USR<"
  std::string blocks;     // the size in blocks
  bool geos = false;      // the columns below are there
  std::string structure;  // "SEQ", "VLIR"
  std::string geosType;   // "APPL", "FONT", ...
  std::string geosClass;  // from the info block
  std::string date;       // empty when the entry holds none
};
ListingFields ListingFieldsOf(const DirEntry& entry, const GeosName& name, const DiskImage* image);
ListingFields ConvertedListingFields(const DirEntry& entry, const GeosName& name,
                                     std::span<const uint8_t> converted);

// The entry's line: its name in quotes, CBM type and size in blocks, and
// for a GEOS file of the image its structure, GEOS type, class (from its
// info block) and date, in columns. A file that lies on no disk image (of
// an archive, a Lynx archive, a PC64 file) has no image, and its line the
// first columns only.
std::string ListingLine(const DirEntry& entry, const GeosName& name, const DiskImage* image);
// A subdirectory of a native partition shows "DIR" as its type. depth
// indents the line by two blanks a level (the tree of subdirectories).
void ListEntry(const DirEntry& entry, const GeosName& name, const DiskImage* image, int depth = 0);
// The line of a converted file held whole (taken from an archive, a Lynx
// archive or a PC64 file): the size, structure, GEOS type and date of its
// own entry and the class of its own info block, as the disk it came from
// listed it, under the name entry gives it.
std::string ConvertedListingLine(const DirEntry& entry, const GeosName& name,
                                 std::span<const uint8_t> converted);
void ListConverted(const DirEntry& entry, const GeosName& name, std::span<const uint8_t> converted);

// "664 blocks free."
void ListBlocksFree(const DiskImage& image);

// The partitions of a CMD image before its directory: a line naming the
// image, then one a partition: its number, name, type and size in blocks,
// "*" before the one read, and why it cannot be read after one that cannot.
void ListPartitions(const CmdTable& table, int chosen, const std::string& shownName);

}  // namespace geos
