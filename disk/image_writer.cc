#include "disk/image_writer.h"

#include <algorithm>

#include "disk/allocation.h"
#include "disk/directory.h"
#include "frame/bytes.h"

namespace geos {
namespace {

constexpr int kDataBytes = kBlockSize - 2;    // after the link
constexpr int kSizeOffset = 28;               // entry bytes 28-29: the size in blocks
constexpr uint8_t kLastBlockLink = 0xFF;      // a one-block chain: 0x00 0xFF
constexpr uint8_t kEmptyRecordSector = 0xFF;  // a VLIR record without data: (0, 0xFF)

}  // namespace

int ChainBlocks(std::size_t bytes) {
  return std::max<int>(1, static_cast<int>((bytes + kDataBytes - 1) / kDataBytes));
}

ImageWriter::ImageWriter(WritableImage& image) : image_(image), bam_(image) { Resurvey(); }

// After the survey: which blocks a file may take (free in the map, used by
// no chain, not bad, off the system tracks) and which a new directory
// block may take (the same, on the directory track).
void ImageWriter::Resurvey() {
  survey_ = SurveyDisk(image_);
  fileFree_.assign(static_cast<std::size_t>(image_.Blocks()), false);
  directoryFree_.assign(static_cast<std::size_t>(image_.Blocks()), false);
  const bool errorBytes = image_.HasErrorBytes();
  const int32_t* owners = survey_.owner.data();
  // Track by track, as the zones number the blocks: whether a track is a
  // system track, and its map, are read once for all its sectors.
  for (const TrackZone& z : image_.Format().zones) {
    for (int t = z.firstTrack; t <= z.lastTrack; ++t) {
      FreeSet& set =
          IsSystemTrack(image_.Format(), static_cast<uint8_t>(t)) ? directoryFree_ : fileFree_;
      uint64_t freeBits = bam_.FreeSectors(static_cast<uint8_t>(t));
      if (freeBits == 0) continue;  // the set was cleared
      int32_t first = z.firstBlock + (t - z.firstTrack) * z.sectorsPerTrack;
      for (int s = 0; s < z.sectorsPerTrack; ++s) {
        int32_t b = first + s;
        set[static_cast<std::size_t>(b)] =
            (freeBits >> s & 1) != 0 && owners[b] == kNoOwner && !(errorBytes && image_.IsBad(b));
      }
    }
  }
}

std::optional<std::size_t> ImageWriter::FindName(std::span<const uint8_t> name16) const {
  DirEntry probe{};
  std::copy_n(name16.begin(), std::min<std::size_t>(name16.size(), dir::kNameLength),
              probe.begin() + dir::kName);
  std::string wanted = DirEntryName(probe);
  for (std::size_t i = 0; i < survey_.entries.size(); ++i) {
    if (DirEntryName(survey_.entries[i].entry) == wanted) return i;
  }
  return std::nullopt;
}

FreeSet ImageWriter::Available(std::optional<std::size_t> replacing) const {
  FreeSet available = fileFree_;
  if (!replacing) return available;
  // The replaced file's blocks are free for the new one.
  int32_t replaced = kFirstEntryOwner + static_cast<int32_t>(*replacing);
  for (int32_t b = 0; b < image_.Blocks(); ++b) {
    bool its = survey_.owner[static_cast<std::size_t>(b)] == replaced && !image_.IsBad(b) &&
               !IsSystemTrack(image_.Format(), image_.TrackSectorOf(b).track);
    if (its) available[static_cast<std::size_t>(b)] = true;
  }
  return available;
}

void ImageWriter::WriteChain(std::span<const uint8_t> data, std::span<const int32_t> blocks) {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    auto b = image_.Block(blocks[i]);
    std::fill(b.begin(), b.end(), 0);
    std::size_t from = i * kDataBytes;
    std::size_t n = from < data.size() ? std::min<std::size_t>(kDataBytes, data.size() - from) : 0;
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(from), n, b.begin() + 2);
    if (i + 1 < blocks.size()) {
      TrackSector next = image_.TrackSectorOf(blocks[i + 1]);
      b[0] = next.track;
      b[1] = next.sector;
    } else {
      // The last block: byte 1 is the index of its last used byte.
      b[0] = 0;
      b[1] = static_cast<uint8_t>(n + 1);
    }
    bam_.SetUsed(blocks[i]);
  }
}

void ImageWriter::Release(std::size_t entryIndex) {
  const SurveyEntry& e = survey_.entries[entryIndex];
  int32_t owner = kFirstEntryOwner + static_cast<int32_t>(entryIndex);
  for (int32_t b = 0; b < image_.Blocks(); ++b) {
    if (survey_.owner[static_cast<std::size_t>(b)] == owner) bam_.SetFree(b);
  }
  image_.Block(e.slotBlock)[static_cast<std::size_t>(e.slotOffset + dir::kCbmType)] = 0;
}

std::string_view PutErrorText(PutError error) {
  switch (error) {
    case PutError::kDiskFull:
      return "disk full";
    case PutError::kDirectoryFull:
      return "directory full";
  }
  return "";
}

std::optional<PutError> ImageWriter::Put(const FileToPut& file,
                                         std::optional<std::size_t> replacing) {
  Placement placement;
  placement.replacing = replacing;
  if (std::optional<PutError> error = PlanBlocks(file, placement)) return error;
  if (std::optional<PutError> error = PlanSlot(placement)) return error;
  // Nothing has changed up to here; from here on the file goes on whole.
  Commit(file, placement);
  return std::nullopt;
}

// How many blocks: the chains, and for a GEOS file its info block and, for
// a VLIR file, the index block; then which ones.
std::optional<PutError> ImageWriter::PlanBlocks(const FileToPut& file, Placement& placement) const {
  placement.needed = file.geos ? 1 + (file.vlir ? 1 : 0) : 0;
  for (const auto& chain : file.chains) {
    int n = 0;
    if (chain && (!file.vlir || !chain->empty())) n = ChainBlocks(chain->size());
    placement.chainBlocks.push_back(n);
    placement.needed += n;
  }
  std::optional<std::vector<int32_t>> blocks =
      PlanFileBlocks(image_, Available(placement.replacing), placement.needed,
                     InterleaveFor(image_.Format(), file.geos));
  if (!blocks) return PutError::kDiskFull;
  placement.blocks = std::move(*blocks);
  return std::nullopt;
}

// The slot: the replaced file's own when it is in the directory, else the
// first free one, else one in a new directory block.
std::optional<PutError> ImageWriter::PlanSlot(Placement& placement) const {
  if (placement.replacing && !survey_.entries[*placement.replacing].inBorder) {
    placement.slotBlock = survey_.entries[*placement.replacing].slotBlock;
    placement.slotOffset = survey_.entries[*placement.replacing].slotOffset;
    return std::nullopt;
  }
  for (int32_t directoryBlock : survey_.directoryBlocks) {
    auto b = image_.Block(directoryBlock);
    for (int slot = 0; slot < kBlockSize / kSlotSize; ++slot) {
      int at = slot * kSlotSize + kSlotEntry;
      if (b[static_cast<std::size_t>(at + dir::kCbmType)] == 0) {
        placement.slotBlock = directoryBlock;
        placement.slotOffset = at;
        return std::nullopt;
      }
    }
  }
  if (survey_.directoryBlocks.empty()) return PutError::kDirectoryFull;
  placement.newDirectoryBlock = PlanDirectoryBlock(image_, directoryFree_);
  if (!placement.newDirectoryBlock) return PutError::kDirectoryFull;
  placement.slotOffset = kSlotEntry;
  return std::nullopt;
}

void ImageWriter::Commit(const FileToPut& file, const Placement& placement) {
  if (placement.replacing) Release(*placement.replacing);
  if (placement.newDirectoryBlock) AddDirectoryBlock(*placement.newDirectoryBlock);
  DirEntry entry = file.entry;
  WriteFile(file, placement, entry);
  int32_t slotBlock = placement.newDirectoryBlock.value_or(placement.slotBlock);
  auto slot = image_.Block(slotBlock);
  std::copy(entry.begin(), entry.end(), slot.begin() + placement.slotOffset);
  changed_ = true;
  if (placement.replacing) {
    // The replaced entry's blocks and slot change hands: walked again.
    Resurvey();
  } else {
    RecordNewEntry(entry, placement);
  }
}

// Linked to from the last block of the directory chain.
void ImageWriter::AddDirectoryBlock(int32_t block) {
  auto last = image_.Block(survey_.directoryBlocks.back());
  TrackSector ts = image_.TrackSectorOf(block);
  last[0] = ts.track;
  last[1] = ts.sector;
  auto b = image_.Block(block);
  std::fill(b.begin(), b.end(), 0);
  b[1] = kLastBlockLink;
  bam_.SetUsed(block);
}

void ImageWriter::WriteFile(const FileToPut& file, const Placement& placement, DirEntry& entry) {
  std::span<const int32_t> next(placement.blocks);
  auto take = [&next](int n) {
    std::span<const int32_t> taken = next.first(static_cast<std::size_t>(n));
    next = next.subspan(static_cast<std::size_t>(n));
    return taken;
  };
  auto setFirst = [&](int trackAt, int sectorAt, int32_t block) {
    TrackSector ts = block == kNoBlock ? TrackSector{} : image_.TrackSectorOf(block);
    entry[static_cast<std::size_t>(trackAt)] = ts.track;
    entry[static_cast<std::size_t>(sectorAt)] = ts.sector;
  };
  if (file.geos) {
    std::array<uint8_t, kDataBytes> infoData;
    std::copy(file.info.begin(), file.info.end(), infoData.begin());
    setFirst(dir::kInfoTrack, dir::kInfoSector, WriteOneBlock(infoData, take(1)[0]));
  }
  if (file.vlir) {
    int32_t index = take(1)[0];
    std::array<uint8_t, kDataBytes> pairs = file.storedIndex;
    for (std::size_t k = 0; k < file.chains.size() && k < cvt::kChains; ++k) {
      // An absent record keeps its pair, which names no block: (0, 0xFF)
      // for an empty record, (0, 0) after the last. A pair with a count
      // but no data (last-byte index 0) is an empty record too.
      bool noData = !file.chains[k] || placement.chainBlocks[k] == 0;
      if (noData && (file.chains[k] || pairs[2 * k] != 0)) {
        pairs[2 * k] = 0;
        pairs[2 * k + 1] = kEmptyRecordSector;
      }
      if (noData) continue;
      std::span<const int32_t> chain = take(placement.chainBlocks[k]);
      WriteChain(*file.chains[k], chain);
      TrackSector ts = image_.TrackSectorOf(chain[0]);
      pairs[2 * k] = ts.track;
      pairs[2 * k + 1] = ts.sector;
    }
    setFirst(dir::kFirstTrack, dir::kFirstSector, WriteOneBlock(pairs, index));
  } else {
    std::span<const int32_t> chain =
        take(placement.chainBlocks.empty() ? 0 : placement.chainBlocks[0]);
    WriteChain(
        file.chains.empty() || !file.chains[0] ? std::span<const uint8_t>() : *file.chains[0],
        chain);
    setFirst(dir::kFirstTrack, dir::kFirstSector, chain.empty() ? kNoBlock : chain[0]);
  }
  PutWord(entry, kSizeOffset, static_cast<uint16_t>(placement.needed));
}

int32_t ImageWriter::WriteOneBlock(std::span<const uint8_t, kDataBytes> data, int32_t block) {
  WriteChain(data, std::span(&block, 1));
  image_.Block(block)[1] = kLastBlockLink;
  return block;
}

void ImageWriter::RecordNewEntry(const DirEntry& entry, const Placement& placement) {
  int32_t owner = kFirstEntryOwner + static_cast<int32_t>(survey_.entries.size());
  int32_t slotBlock = placement.newDirectoryBlock.value_or(placement.slotBlock);
  survey_.entries.push_back({entry, slotBlock, placement.slotOffset, false, placement.needed});
  for (int32_t b : placement.blocks) {
    survey_.owner[static_cast<std::size_t>(b)] = owner;
    fileFree_[static_cast<std::size_t>(b)] = false;
  }
  if (placement.newDirectoryBlock) {
    int32_t b = *placement.newDirectoryBlock;
    survey_.owner[static_cast<std::size_t>(b)] = kOwnerDirectory;
    directoryFree_[static_cast<std::size_t>(b)] = false;
    survey_.directoryBlocks.push_back(b);
  }
}

void ImageWriter::SettleMap() {
  for (int32_t b = 0; b < image_.Blocks(); ++b) {
    if (survey_.owner[static_cast<std::size_t>(b)] != kNoOwner) bam_.SetUsed(b);
  }
  bam_.Recount();
}

int ImageWriter::BlocksFree() const { return bam_.BlocksFree(); }

}  // namespace geos
