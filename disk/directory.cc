#include "disk/directory.h"

#include <algorithm>
#include <vector>

#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"

namespace geos {
namespace {

using DirBlock = std::array<uint8_t, kBlockSize>;

struct DirectoryWalk {
  DirBlock buffer{};             // the header block while it is read
  std::vector<DirBlock> blocks;  // the directory, read whole when the walk starts
  int16_t firstPage = -1;        // page of blocks[0]: 0 for the border block
  std::size_t block = 0;         // the block of the next slot
  int16_t index = -1;            // offset of the next slot; -1 when the walk is over
};

DiskHeader diskHeader;
DirectoryWalk walk;

std::string RawText(int offset, int length) {
  return std::string(walk.buffer.begin() + offset, walk.buffer.begin() + offset + length);
}

}  // namespace

void ResetDiskDirectory() {
  diskHeader = DiskHeader{};
  walk = DirectoryWalk{};
}

void ReadDiskHeader() {
  const HeaderLayout& layout = CurrentDiskFormat().header;
  ReadBlock(layout.track, layout.sector, walk.buffer);
  FatalIfError();
  DiskHeader h;
  h.dirTrack = walk.buffer[diskhdr::kDirTrack];
  h.dirSector = walk.buffer[diskhdr::kDirSector];
  h.dosType = RawText(layout.dosTypeOffset, diskhdr::kDosTypeLength);
  h.name = CutAtChar(RawText(layout.nameOffset, diskhdr::kNameLength),
                     static_cast<char>(dir::kNameFill));
  h.id = RawText(layout.idOffset, diskhdr::kIdLength);
  h.isGeos = RawText(diskhdr::kGeosMark, diskhdr::kGeosFormat.size()) == diskhdr::kGeosFormat;
  if (h.isGeos) {
    h.borderTrack = walk.buffer[diskhdr::kBorderTrack];
    h.borderSector = walk.buffer[diskhdr::kBorderSector];
  }
  diskHeader = h;
}

const DiskHeader& CurrentDiskHeader() { return diskHeader; }

// The directory is read to its end before the first entry is handed out,
// so that a directory that cannot be walked ends the run before anything
// is done with its entries: a link to no block, a bad block, more pages
// than a directory has, and a block reached twice (the links loop, and the
// same entries would come round again and again).
void StartDirectory() {
  walk.blocks.clear();
  walk.block = 0;
  walk.index = -1;
  std::vector<bool> seen(static_cast<std::size_t>(CurrentDiskFormat().blocks), false);
  auto read = [&seen](uint8_t track, uint8_t sector) {
    int32_t number = BlockNumber(track, sector);
    if (number != kNoBlock && seen[static_cast<std::size_t>(number)]) Fatal("directory too big");
    DirBlock& block = walk.blocks.emplace_back();
    ReadBlock(track, sector, block);
    FatalIfError();
    seen[static_cast<std::size_t>(number)] = true;
  };
  if (diskHeader.borderTrack != 0) {
    read(diskHeader.borderTrack, diskHeader.borderSector);
    // The border block's own link is ignored: the walk goes on with the
    // first block of the normal directory.
    walk.blocks[0][0] = diskHeader.dirTrack;
    walk.blocks[0][1] = diskHeader.dirSector;
    walk.firstPage = 0;
  } else {
    read(diskHeader.dirTrack, diskHeader.dirSector);
    walk.firstPage = 1;
  }
  while (walk.blocks.back()[0] != 0) {
    DirBlock last = walk.blocks.back();
    read(last[0], last[1]);
    if (walk.firstPage + static_cast<int>(walk.blocks.size()) - 1 > kMaxPage)
      Fatal("directory too big");
  }
  walk.index = 0;
}

bool NextDirEntry(DirEntry& entry, int16_t& page) {
  if (walk.index < 0 || walk.block >= walk.blocks.size()) return false;
  const DirBlock& block = walk.blocks[walk.block];
  auto from = block.begin() + walk.index + kSlotEntry;
  std::copy(from, from + entry.size(), entry.begin());
  page = static_cast<int16_t>(walk.firstPage + static_cast<int>(walk.block));
  walk.index = static_cast<int16_t>(walk.index + kSlotSize);
  if (walk.index >= kBlockSize) {
    walk.index = 0;
    if (++walk.block == walk.blocks.size()) walk.index = -1;
  }
  return true;
}

std::string DirEntryName(const DirEntry& entry) {
  std::string name;
  for (int i = 0; i < dir::kNameLength; ++i) {
    uint8_t c = entry[dir::kName + i];
    if (c == dir::kNameFill) break;
    // Shifted letters and graphics of the directory font fold onto the
    // codes GEOS uses for them.
    if (c == 0xFF) {
      c = 0x7E;
    } else if (c >= 0xE0) {
      c = static_cast<uint8_t>(c - 0x40);
    } else if (c >= 0xC0) {
      c = static_cast<uint8_t>(c - 0x60);
    }
    name += static_cast<char>(c);
  }
  return name;
}

bool PageSelected(const PageSelection& selection, int page) {
  if (selection.allPages) return true;
  return page >= 0 && page < kSelectablePages && selection.pageFlags[page];
}

bool AllPagesFor(const DiskHeader& h, const PageSelection& selection) {
  bool anyFlag =
      std::any_of(selection.pageFlags.begin(), selection.pageFlags.end(), [](bool f) { return f; });
  return !(h.isGeos && anyFlag);
}

std::string DiskLine(const std::string& imageName) {
  std::string line = diskHeader.isGeos ? "GEOS disk" : "Disk";
  line += " \"" + GeosStringToText(diskHeader.name) + "\", " + GeosStringToText(diskHeader.id) +
          ", " + GeosStringToText(diskHeader.dosType) + " <" +
          ShownName(DefaultExtension(imageName, ".D64")) + ">";
  return line;
}

}  // namespace geos
