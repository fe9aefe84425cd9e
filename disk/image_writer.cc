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
  for (int32_t b = 0; b < image_.Blocks(); ++b) {
    bool free = !image_.IsBad(b) && survey_.owner[static_cast<std::size_t>(b)] == kNoOwner &&
                bam_.IsFree(b);
    bool system = IsSystemTrack(image_.Format(), image_.TrackSectorOf(b).track);
    (system ? directoryFree_ : fileFree_)[static_cast<std::size_t>(b)] = free;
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

std::string ImageWriter::Put(const FileToPut& file, std::optional<std::size_t> replacing) {
  // How many blocks: the chains, and for a GEOS file its info block and,
  // for a VLIR file, the index block.
  std::vector<int> chainBlocks;
  int needed = file.geos ? 1 + (file.vlir ? 1 : 0) : 0;
  for (const auto& chain : file.chains) {
    int n = 0;
    if (chain && (!file.vlir || !chain->empty())) n = ChainBlocks(chain->size());
    chainBlocks.push_back(n);
    needed += n;
  }
  FreeSet available = Available(replacing);
  std::optional<std::vector<int32_t>> blocks =
      PlanFileBlocks(image_, available, needed, InterleaveFor(image_.Format(), file.geos));
  if (!blocks) return "disk full";

  // The slot: the replaced file's own when it is in the directory, else the
  // first free one, else one in a new directory block.
  int32_t slotBlock = kNoBlock;
  int slotOffset = 0;
  if (replacing && !survey_.entries[*replacing].inBorder) {
    slotBlock = survey_.entries[*replacing].slotBlock;
    slotOffset = survey_.entries[*replacing].slotOffset;
  }
  for (std::size_t i = 0; i < survey_.directoryBlocks.size() && slotBlock == kNoBlock; ++i) {
    auto b = image_.Block(survey_.directoryBlocks[i]);
    for (int slot = 0; slot < kBlockSize / kSlotSize; ++slot) {
      int at = slot * kSlotSize + kSlotEntry;
      if (b[static_cast<std::size_t>(at + dir::kCbmType)] == 0) {
        slotBlock = survey_.directoryBlocks[i];
        slotOffset = at;
        break;
      }
    }
  }
  std::optional<int32_t> newDirectoryBlock;
  if (slotBlock == kNoBlock) {
    if (survey_.directoryBlocks.empty()) return "directory full";
    newDirectoryBlock = PlanDirectoryBlock(image_, directoryFree_);
    if (!newDirectoryBlock) return "directory full";
  }

  // Nothing has changed up to here; from here on the file goes on whole.
  if (replacing) Release(*replacing);
  if (newDirectoryBlock) {
    auto last = image_.Block(survey_.directoryBlocks.back());
    TrackSector ts = image_.TrackSectorOf(*newDirectoryBlock);
    last[0] = ts.track;
    last[1] = ts.sector;
    auto b = image_.Block(*newDirectoryBlock);
    std::fill(b.begin(), b.end(), 0);
    b[1] = kLastBlockLink;
    bam_.SetUsed(*newDirectoryBlock);
    slotBlock = *newDirectoryBlock;
    slotOffset = kSlotEntry;
  }

  DirEntry entry = file.entry;
  std::span<const int32_t> next(*blocks);
  auto take = [&next](int n) {
    std::span<const int32_t> taken = next.first(static_cast<std::size_t>(n));
    next = next.subspan(static_cast<std::size_t>(n));
    return taken;
  };
  if (file.geos) {
    int32_t info = take(1)[0];
    std::array<uint8_t, kDataBytes> infoData;
    std::copy(file.info.begin(), file.info.end(), infoData.begin());
    WriteChain(infoData, std::span(&info, 1));
    image_.Block(info)[1] = kLastBlockLink;
    TrackSector ts = image_.TrackSectorOf(info);
    entry[dir::kInfoTrack] = ts.track;
    entry[dir::kInfoSector] = ts.sector;
  }
  if (file.vlir) {
    int32_t index = take(1)[0];
    std::array<uint8_t, kDataBytes> pairs = file.storedIndex;
    for (std::size_t k = 0; k < file.chains.size() && k < cvt::kChains; ++k) {
      // An absent record keeps its pair, which names no block: (0, 0xFF)
      // for an empty record, (0, 0) after the last. A pair with a count
      // but no data (last-byte index 0) is an empty record too.
      bool noData = !file.chains[k] || chainBlocks[k] == 0;
      if (noData && (file.chains[k] || pairs[2 * k] != 0)) {
        pairs[2 * k] = 0;
        pairs[2 * k + 1] = kEmptyRecordSector;
      }
      if (noData) continue;
      std::span<const int32_t> chain = take(chainBlocks[k]);
      WriteChain(*file.chains[k], chain);
      TrackSector ts = image_.TrackSectorOf(chain[0]);
      pairs[2 * k] = ts.track;
      pairs[2 * k + 1] = ts.sector;
    }
    WriteChain(pairs, std::span(&index, 1));
    image_.Block(index)[1] = kLastBlockLink;
    TrackSector ts = image_.TrackSectorOf(index);
    entry[dir::kFirstTrack] = ts.track;
    entry[dir::kFirstSector] = ts.sector;
  } else {
    std::span<const int32_t> chain = take(chainBlocks.empty() ? 0 : chainBlocks[0]);
    WriteChain(
        file.chains.empty() || !file.chains[0] ? std::span<const uint8_t>() : *file.chains[0],
        chain);
    TrackSector ts = chain.empty() ? TrackSector{} : image_.TrackSectorOf(chain[0]);
    entry[dir::kFirstTrack] = ts.track;
    entry[dir::kFirstSector] = ts.sector;
  }
  PutWord(entry, kSizeOffset, static_cast<uint16_t>(needed));
  auto slot = image_.Block(slotBlock);
  std::copy(entry.begin(), entry.end(), slot.begin() + slotOffset);
  changed_ = true;
  if (replacing) {
    // The replaced entry's blocks and slot change hands: walked again.
    Resurvey();
    return "";
  }
  // What the survey would find now: the new entry owns the blocks it was
  // given, a new directory block belongs to the directory.
  int32_t owner = kFirstEntryOwner + static_cast<int32_t>(survey_.entries.size());
  survey_.entries.push_back({entry, slotBlock, slotOffset, false, needed});
  for (int32_t b : *blocks) {
    survey_.owner[static_cast<std::size_t>(b)] = owner;
    fileFree_[static_cast<std::size_t>(b)] = false;
  }
  if (newDirectoryBlock) {
    survey_.owner[static_cast<std::size_t>(*newDirectoryBlock)] = kOwnerDirectory;
    directoryFree_[static_cast<std::size_t>(*newDirectoryBlock)] = false;
    survey_.directoryBlocks.push_back(*newDirectoryBlock);
  }
  return "";
}

void ImageWriter::SettleMap() {
  for (int32_t b = 0; b < image_.Blocks(); ++b) {
    if (survey_.owner[static_cast<std::size_t>(b)] != kNoOwner) bam_.SetUsed(b);
  }
  bam_.Recount();
}

int ImageWriter::BlocksFree() const { return bam_.BlocksFree(); }

}  // namespace geos
