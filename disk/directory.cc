#include "disk/directory.h"

#include <algorithm>
#include <vector>

#include "cvt/petscii_name.h"
#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"

namespace geos {
namespace {

std::string RawText(std::span<const uint8_t, kBlockSize> block, int offset, int length) {
  return std::string(block.begin() + offset, block.begin() + offset + length);
}

}  // namespace

DiskHeader DiskHeaderOf(const DiskFormat& format, std::span<const uint8_t, kBlockSize> block) {
  const HeaderLayout& layout = format.header;
  DiskHeader h;
  h.dirTrack = block[diskhdr::kDirTrack];
  h.dirSector = block[diskhdr::kDirSector];
  h.dosType = RawText(block, layout.dosTypeOffset, diskhdr::kDosTypeLength);
  h.name = CutAtChar(RawText(block, layout.nameOffset, diskhdr::kNameLength),
                     static_cast<char>(dir::kNameFill));
  h.id = RawText(block, layout.idOffset, diskhdr::kIdLength);
  h.isGeos =
      RawText(block, diskhdr::kGeosMark, diskhdr::kGeosFormat.size()) == diskhdr::kGeosFormat;
  if (h.isGeos) {
    h.borderTrack = block[diskhdr::kBorderTrack];
    h.borderSector = block[diskhdr::kBorderSector];
  }
  return h;
}

DiskHeader ReadDiskHeader(const DiskImage& image) {
  const HeaderLayout& layout = image.Format().header;
  std::array<uint8_t, kBlockSize> block{};
  if (std::optional<BlockError> error = image.ReadBlock(layout.track, layout.sector, block))
    Fatal(error->Text());
  return DiskHeaderOf(image.Format(), block);
}

namespace {

// A native partition's directories grow as long as the partition has
// room: only a loop ends their walk (the check of blocks seen).
int MaxPageOf(const DiskFormat& format) {
  return format.kind == DiskKind::kNative ? format.blocks : kMaxPage;
}

}  // namespace

// The directory is read to its end before the first entry is handed out,
// so that a directory that cannot be walked ends the run before anything
// is done with its entries: a link to no block, a bad block, more pages
// than a directory has, and a block reached twice (the links loop, and the
// same entries would come round again and again).
DirectoryWalk StartDirectory(const DiskImage& image, const DiskHeader& header) {
  DirectoryWalk walk;
  std::vector<bool> seen(static_cast<std::size_t>(image.Format().blocks), false);
  auto read = [&](uint8_t track, uint8_t sector) {
    int32_t number = image.BlockNumber(track, sector);
    if (number != kNoBlock && seen[static_cast<std::size_t>(number)]) Fatal("directory too big");
    DirectoryWalk::DirBlock& block = walk.blocks_.emplace_back();
    if (std::optional<BlockError> error = image.ReadBlock(track, sector, block))
      Fatal(error->Text());
    seen[static_cast<std::size_t>(number)] = true;
  };
  if (header.borderTrack != 0) {
    read(header.borderTrack, header.borderSector);
    // The border block's own link is ignored: the walk goes on with the
    // first block of the normal directory.
    walk.blocks_[0][0] = header.dirTrack;
    walk.blocks_[0][1] = header.dirSector;
    walk.firstPage_ = 0;
  } else {
    read(header.dirTrack, header.dirSector);
    walk.firstPage_ = 1;
  }
  while (walk.blocks_.back()[0] != 0) {
    DirectoryWalk::DirBlock last = walk.blocks_.back();
    read(last[0], last[1]);
    if (walk.firstPage_ + static_cast<int>(walk.blocks_.size()) - 1 > MaxPageOf(image.Format()))
      Fatal("directory too big");
  }
  walk.index_ = 0;
  return walk;
}

bool DirectoryWalk::NextDirEntry(DirEntry& entry, int16_t& page) {
  if (index_ < 0 || block_ >= blocks_.size()) return false;
  const DirBlock& block = blocks_[block_];
  auto from = block.begin() + index_ + kSlotEntry;
  std::copy(from, from + entry.size(), entry.begin());
  page = static_cast<int16_t>(firstPage_ + static_cast<int>(block_));
  index_ = static_cast<int16_t>(index_ + kSlotSize);
  if (index_ >= kBlockSize) {
    index_ = 0;
    if (++block_ == blocks_.size()) index_ = -1;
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

namespace {

// A header field without the padding after it: the drive fills the disk
// name and the ID with shifted blanks (0xA0), some formatters with zeros.
std::string_view WithoutPadding(std::string_view field) {
  while (!field.empty() && (field.back() == '\xA0' || field.back() == '\0')) {
    field.remove_suffix(1);
  }
  return field;
}

}  // namespace

std::string DiskLine(const DiskHeader& header, const std::string& imageName) {
  // GEOS writes its disk's name in its own ASCII; a plain disk's name and
  // ID are PETSCII, as the drive wrote them. The DOS type shows as it
  // always did ("2A", "3D"), which scripts match.
  auto shown = [&header](std::string_view field) {
    return header.isGeos ? GeosStringToText(WithoutPadding(field))
                         : PetsciiToText(WithoutPadding(field));
  };
  std::string line = header.isGeos ? "GEOS disk" : "Disk";
  line += " \"" + shown(header.name) + "\", " + shown(header.id) + ", " +
          GeosStringToText(header.dosType) + " <" + ShownName(DefaultExtension(imageName, ".D64")) +
          ">";
  return line;
}

}  // namespace geos
