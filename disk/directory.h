// The directory of a disk image: the disk header, the GEOS check, the walk
// over the directory blocks (beginning with the border block on a GEOS disk)
// as a value of its own, names of entries, the page selection and the disk
// line. Reading sectors is image.h; what is done with an entry is the
// caller's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cvt/layout.h"
#include "disk/geometry.h"
#include "disk/image.h"

namespace geos {

// Fields of the header block used here. The disk name, ID and DOS type lie
// where the kind's drive puts them (HeaderLayout in geometry.h); GEOS keeps
// its own fields at the same offsets on every kind.
namespace diskhdr {
inline constexpr int kDirTrack = 0;
inline constexpr int kDirSector = 1;
inline constexpr int kNameLength = 18;
inline constexpr int kIdLength = 2;
inline constexpr int kDosTypeLength = 2;
inline constexpr int kBorderTrack = 171;  // GEOS disks only
inline constexpr int kBorderSector = 172;
inline constexpr int kGeosMark = 173;  // "GEOS format" and a version text
inline constexpr std::string_view kGeosFormat = "GEOS format";
}  // namespace diskhdr

// A directory block: a link and 8 slots of 32 bytes; the 30 bytes from the
// third byte of a slot are one DirEntry.
inline constexpr int kSlotSize = 32;
inline constexpr int kSlotEntry = 2;
// The walk gives up past this page: a longer directory, or one whose links
// loop, cannot be a real one.
inline constexpr int kMaxPage = 40;
inline constexpr int kSelectablePages = 10;  // 0 (border) to 9

struct DiskHeader {
  bool isGeos = false;
  std::string name;
  std::string id;
  std::string dosType;
  uint8_t dirTrack = 18;
  uint8_t dirSector = 1;
  uint8_t borderTrack = 0;  // 0: no border block
  uint8_t borderSector = 0;
};

// The header's fields as the header block of an image of that kind holds
// them.
DiskHeader DiskHeaderOf(const DiskFormat& format, std::span<const uint8_t, kBlockSize> block);
// The same read from the image; fatal when the header block cannot be read.
DiskHeader ReadDiskHeader(const DiskImage& image);

// A walk over the slots of the directory, the border block's first on a
// GEOS disk that has one.
class DirectoryWalk {
 public:
  // The next slot, empty ones included; false when the walk is over.
  bool NextDirEntry(DirEntry& entry, int16_t& page);

 private:
  friend DirectoryWalk StartDirectory(const DiskImage& image, const DiskHeader& header);
  using DirBlock = std::array<uint8_t, kBlockSize>;

  std::vector<DirBlock> blocks_;  // the directory, read whole when the walk starts
  int16_t firstPage_ = -1;        // page of blocks_[0]: 0 for the border block
  std::size_t block_ = 0;         // the block of the next slot
  int16_t index_ = -1;            // offset of the next slot; -1 when the walk is over
};

// Begins a walk at the first directory block: the border block (page 0) on
// a GEOS disk that has one, else the header's first block (page 1). The
// whole directory chain is read here, so that its faults end the run before
// any entry is used: fatal when a block cannot be read, and "directory too
// big" past page 40 and when a block comes round a second time (a loop).
DirectoryWalk StartDirectory(const DiskImage& image, const DiskHeader& header);

// The raw name (GEOS characters, 16 at most) with the shifted letters folded.
std::string DirEntryName(const DirEntry& entry);

struct PageSelection {
  std::array<bool, kSelectablePages> pageFlags{};
  bool allPages = true;
};
bool PageSelected(const PageSelection& selection, int page);
// The page options count only on a GEOS disk; without them every page counts.
bool AllPagesFor(const DiskHeader& header, const PageSelection& selection);

// "GEOS disk "NAME", ID, 2A <IMAGE>" in host text ("Disk ..." for a plain
// disk, whose name and ID show as PETSCII, PetsciiToText); the padding
// after the name and ID is not shown; imageName as typed with ".D64" added
// when it has no extension.
std::string DiskLine(const DiskHeader& header, const std::string& imageName);

}  // namespace geos
