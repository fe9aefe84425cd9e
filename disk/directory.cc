#include "disk/directory.h"

#include <algorithm>

#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"

namespace geos {
namespace {

struct DirectoryWalk {
  std::array<uint8_t, kBlockSize> buffer{};
  int16_t page = -1;
  int16_t index = -1;  // offset of the next slot; -1 when the walk is over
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
  h.name = CutAtChar(RawText(layout.nameOffset, diskhdr::kNameLength), static_cast<char>(dir::kNameFill));
  h.id = RawText(layout.idOffset, diskhdr::kIdLength);
  h.isGeos = RawText(diskhdr::kGeosMark, diskhdr::kGeosFormat.size()) == diskhdr::kGeosFormat;
  if (h.isGeos) {
    h.borderTrack = walk.buffer[diskhdr::kBorderTrack];
    h.borderSector = walk.buffer[diskhdr::kBorderSector];
  }
  diskHeader = h;
}

const DiskHeader& CurrentDiskHeader() { return diskHeader; }

void StartDirectory() {
  if (diskHeader.borderTrack != 0) {
    ReadBlock(diskHeader.borderTrack, diskHeader.borderSector, walk.buffer);
    FatalIfError();
    // The border block's own link is ignored: the walk goes on with the
    // first block of the normal directory.
    walk.buffer[0] = diskHeader.dirTrack;
    walk.buffer[1] = diskHeader.dirSector;
    walk.page = 0;
  } else {
    ReadBlock(diskHeader.dirTrack, diskHeader.dirSector, walk.buffer);
    FatalIfError();
    walk.page = 1;
  }
  walk.index = 0;
}

bool NextDirEntry(DirEntry& entry, int16_t& page) {
  if (walk.index < 0) return false;
  auto from = walk.buffer.begin() + walk.index + kSlotEntry;
  std::copy(from, from + entry.size(), entry.begin());
  page = walk.page;
  walk.index = static_cast<int16_t>(walk.index + kSlotSize);
  if (walk.index < kBlockSize) return true;
  // The next block is read while the last slot of this one is handed out.
  if (walk.buffer[0] == 0) {
    walk.index = -1;
    return true;
  }
  uint8_t track = walk.buffer[0], sector = walk.buffer[1];
  ReadBlock(track, sector, walk.buffer);
  FatalIfError();
  walk.page = static_cast<int16_t>(walk.page + 1);
  if (walk.page > kMaxPage) Fatal("directory too big");
  walk.index = 0;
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
  bool anyFlag = std::any_of(selection.pageFlags.begin(), selection.pageFlags.end(),
                             [](bool f) { return f; });
  return !(h.isGeos && anyFlag);
}

std::string DiskLine(const std::string& imageName) {
  std::string line = diskHeader.isGeos ? "GEOS disk" : "Disk";
  line += " \"" + GeosStringToText(diskHeader.name) + "\", " + GeosStringToText(diskHeader.id) +
          ", " + GeosStringToText(diskHeader.dosType) + " <" + DefaultExtension(imageName, ".D64") +
          ">";
  return line;
}

}  // namespace geos
