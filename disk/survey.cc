#include "disk/survey.h"

#include <algorithm>
#include <map>

#include "disk/bam.h"
#include "disk/directory.h"
#include "frame/bytes.h"
#include "frame/text.h"

namespace geos {
namespace {

constexpr uint8_t kCbmKindMask = 0x07;
constexpr uint8_t kKindRelative = 4;
constexpr uint8_t kKindPartition = 5;  // 1581 only
constexpr int kSizeOffset = 28;        // entry bytes 28-29: the size in blocks
// A 256-byte block less its 2 link bytes leaves 254, or 127 pairs of track and sector.
constexpr int kVlirPairs = 127;
constexpr int kLinkBytes = 2;
// Lost blocks listed by name before the list is cut short.
constexpr int kLostListed = 8;

std::string Ts(TrackSector ts) {
  return FormatDecimal(ts.track, 0) + " " + FormatDecimal(ts.sector, 0);
}

class Walker {
 public:
  explicit Walker(const WritableImage& image) : image_(image), bam_(image) {
    survey_.owner.assign(static_cast<std::size_t>(image.Blocks()), kNoOwner);
  }

  // The order decides who keeps a contested block: the first claimant stays owner and the later
  // one gets the finding. The map comparison must come last, since a block not yet claimed would
  // count as lost.
  DiskSurvey Run() {
    ClaimSystem();
    WalkDirectory();
    for (std::size_t i = 0; i < survey_.entries.size(); ++i) WalkEntry(i);
    CompareWithMap();
    return std::move(survey_);
  }

 private:
  std::string OwnerName(int32_t owner) const {
    switch (owner) {
      case kOwnerSystem:
        return "the header";
      case kOwnerDirectory:
        return "the directory";
      case kOwnerBorder:
        return "the border block";
      default:
        return QuotedEntryName(survey_.EntryOf(owner)->entry);
    }
  }

  void Add(FindingKind kind, std::string text) {
    survey_.findings.push_back({kind, std::move(text)});
  }

  // Claims the block for owner; false (with the finding) when it cannot be.
  bool Claim(int32_t block, int32_t owner) {
    int32_t& current = survey_.owner[static_cast<std::size_t>(block)];
    if (current == owner) {
      Add(FindingKind::kLoop,
          OwnerName(owner) + ": chain loops at " + Ts(image_.TrackSectorOf(block)));
      return false;
    }
    if (current != kNoOwner) {
      Add(FindingKind::kUsedTwice, "block " + Ts(image_.TrackSectorOf(block)) + " used by " +
                                       OwnerName(current) + " and " + OwnerName(owner));
      return false;
    }
    current = owner;
    return true;
  }

  // The block a link names, claimed for owner; kNoBlock when the chain
  // cannot go on there.
  int32_t Follow(TrackSector ts, int32_t owner) {
    int32_t block = image_.BlockOf(ts);
    if (block == kNoBlock) {
      Add(FindingKind::kLeavesImage,
          OwnerName(owner) + ": link to " + Ts(ts) + " leaves the image");
      return kNoBlock;
    }
    if (image_.IsBad(block)) {
      Add(FindingKind::kBadBlock, OwnerName(owner) + ": link to bad block " + Ts(ts) + " [" +
                                      FormatDecimal(image_.ReportedError(block), 0) + "]");
      return kNoBlock;
    }
    if (!Claim(block, owner)) return kNoBlock;
    return block;
  }

  // Walks a chain from its first block; returns the blocks it holds.
  int WalkChain(TrackSector first, int32_t owner) {
    int count = 0;
    TrackSector ts = first;
    // Track 0 marks the last block, and an entry whose first track is 0 counts 0 blocks without a
    // finding. The loop must end, as each pass claims a new block: if the third block links back
    // to the first, the second claim fails and the count is 3.
    while (ts.track != 0) {
      int32_t block = Follow(ts, owner);
      if (block == kNoBlock) break;
      ++count;
      auto b = image_.Block(block);
      ts = {b[0], b[1]};
    }
    return count;
  }

  // A block that must stand alone (an info block, a VLIR index).
  bool WalkOneBlock(TrackSector ts, int32_t owner, const char* what, int32_t& block) {
    block = Follow(ts, owner);
    if (block == kNoBlock) return false;
    if (image_.Block(block)[0] != 0) {
      Add(FindingKind::kNotOneBlock,
          OwnerName(owner) + ": " + what + " " + Ts(ts) + " is not a one-block chain");
    }
    return true;
  }

  void ClaimSystem() {
    const DiskFormat& f = image_.Format();
    const HeaderLayout& h = f.header;
    survey_.owner[static_cast<std::size_t>(image_.BlockOf(h.track, h.sector))] = kOwnerSystem;
    // The map's blocks: on a 1571 with 53/0, the second side's; the rest of
    // track 53 holds nothing, and writers differ in whether the map marks it used.
    for (TrackSector ts : MapBlocksOf(f))
      survey_.owner[static_cast<std::size_t>(image_.BlockOf(ts))] = kOwnerSystem;
  }

  // Appends the block's used slots to the entries. Their position there fixes their owner id, so
  // the order of calls matters.
  void TakeSlots(int32_t block, bool inBorder) {
    auto b = image_.Block(block);
    for (int slot = 0; slot < kBlockSize / kSlotSize; ++slot) {
      int at = slot * kSlotSize + kSlotEntry;
      // Type byte 0 means an empty slot. It is skipped rather than ending the scan, since used
      // slots may follow it.
      if (b[static_cast<std::size_t>(at + dir::kCbmType)] == 0) continue;
      SurveyEntry e{};
      std::copy_n(b.begin() + at, e.entry.size(), e.entry.begin());
      e.slotBlock = block;
      e.slotOffset = at;
      e.inBorder = inBorder;
      survey_.entries.push_back(e);
    }
  }

  void WalkDirectory() {
    const HeaderLayout& h = image_.Format().header;
    DiskHeader header =
        DiskHeaderOf(image_.Format(), image_.Block(image_.BlockOf(h.track, h.sector)));
    survey_.isGeos = header.isGeos;
    if (header.borderTrack != 0) {
      int32_t block = Follow({header.borderTrack, header.borderSector}, kOwnerBorder);
      if (block != kNoBlock) {
        survey_.borderBlock = block;
        TakeSlots(block, true);
      }
    }
    TrackSector ts{header.dirTrack, header.dirSector};
    while (ts.track != 0) {
      int32_t block = Follow(ts, kOwnerDirectory);
      if (block == kNoBlock) break;
      survey_.directoryBlocks.push_back(block);
      TakeSlots(block, false);
      auto b = image_.Block(block);
      ts = {b[0], b[1]};
    }
  }

  void WalkEntry(std::size_t index) {
    // These references stay valid because the walk adds findings but no entries; growing the
    // vector here would leave them dangling.
    SurveyEntry& e = survey_.entries[index];
    const DirEntry& d = e.entry;
    int32_t owner = kFirstEntryOwner + static_cast<int32_t>(index);
    std::size_t findingsBefore = survey_.findings.size();
    TrackSector first{d[dir::kFirstTrack], d[dir::kFirstSector]};
    TrackSector second{d[dir::kInfoTrack], d[dir::kInfoSector]};
    uint8_t kind = d[dir::kCbmType] & kCbmKindMask;
    int blocks = 0;
    // The size is needed before the walk because a partition has no links to follow. On other
    // formats this type falls through to the branches below.
    if (kind == kKindPartition && image_.Format().kind == DiskKind::k1581) {
      // Relative files are tested before the info block case, since both use the same two entry
      // bytes and a side sector would otherwise be taken for an info block.
      blocks = WalkPartition(first, ReadWord(d, kSizeOffset), owner);
    } else if (kind == kKindRelative) {
      // A relative file: its data chain, and its side sectors chained from
      // the entry's bytes 19-20.
      blocks = WalkChain(first, owner) + WalkChain(second, owner);
    } else if (second.track != 0) {
      // A GEOS file: an info block, then the data chain or the VLIR index.
      int32_t info;
      // A failed info block does not stop the walk: the data blocks still need their owner, or
      // they would show up as lost.
      if (WalkOneBlock(second, owner, "info block", info)) ++blocks;
      if (d[dir::kStructure] == 1) {
        int32_t index;
        if (WalkOneBlock(first, owner, "VLIR index block", index)) {
          ++blocks;
          auto b = image_.Block(index);
          for (int k = 0; k < kVlirPairs; ++k) {
            TrackSector record{b[static_cast<std::size_t>(kLinkBytes + 2 * k)],
                               b[static_cast<std::size_t>(kLinkBytes + 2 * k + 1)]};
            // A pair with track 0 holds no chain and is passed over, as later records may exist. A
            // broken record likewise does not keep the next ones from being walked.
            if (record.track != 0) blocks += WalkChain(record, owner);
          }
        }
      } else {
        blocks += WalkChain(first, owner);
      }
    } else {
      blocks = WalkChain(first, owner);
    }
    e.blocks = blocks;
    // Sizes are compared only if this entry raised no finding, since a chain cut short would
    // differ anyway. A relative file with 3 data blocks and 1 side sector counts 4, which must
    // equal its stored size.
    bool walkedWhole = survey_.findings.size() == findingsBefore;
    int size = ReadWord(d, kSizeOffset);
    if (walkedWhole && size != blocks) {
      Add(FindingKind::kSizeDiffers, QuotedEntryName(d) + ": size " + FormatDecimal(size, 0) +
                                         " blocks, its chains hold " + FormatDecimal(blocks, 0));
    }
  }

  // A 1581 partition owns its run of consecutive blocks.
  int WalkPartition(TrackSector first, int size, int32_t owner) {
    int32_t start = image_.BlockOf(first);
    // The end is exclusive, so a run that stops at the image's last block passes. A run from 60/0
    // of 80 blocks covers 60/0 to 61/39. Nothing is claimed when the run does not fit.
    if (start == kNoBlock || start + size > image_.Blocks()) {
      Add(FindingKind::kLeavesImage, OwnerName(owner) + ": partition from " + Ts(first) + " of " +
                                         FormatDecimal(size, 0) + " blocks leaves the image");
      return 0;
    }
    int count = 0;
    for (int32_t b = start; b < start + size; ++b) {
      if (!Claim(b, owner)) break;
      ++count;
    }
    return count;
  }

  void CompareWithMap() {
    std::map<int32_t, int> freeButUsed;
    int lost = 0;
    std::vector<int32_t> listed;  // the first kLostListed of them
    const bool errorBytes = image_.HasErrorBytes();
    const int32_t* owners = survey_.owner.data();
    // Track by track, as the zones number the blocks: the map of a track is
    // read once for all its sectors.
    const DiskFormat& f = image_.Format();
    for (const TrackZone& z : f.zones) {
      for (int t = z.firstTrack; t <= z.lastTrack; ++t) {
        uint64_t freeBits = bam_.FreeSectors(static_cast<uint8_t>(t));
        bool reserved = f.kind == DiskKind::k1571 && t == k1571MapTrack;
        int32_t first = z.firstBlock + (t - z.firstTrack) * z.sectorsPerTrack;
        for (int s = 0; s < z.sectorsPerTrack; ++s) {
          int32_t b = first + s;
          int32_t owner = owners[b];
          bool free = (freeBits >> s & 1) != 0;
          if (owner != kNoOwner) {
            if (free) ++freeButUsed[owner];
          } else if (!free && !reserved && !(errorBytes && image_.IsBad(b))) {
            if (++lost <= kLostListed) listed.push_back(b);
          }
        }
      }
    }
    for (auto [owner, count] : freeButUsed) {
      Add(FindingKind::kFreeInBam, OwnerName(owner) + ": " + FormatDecimal(count, 0) +
                                       (count == 1 ? " block" : " blocks") + " free in the BAM");
    }
    survey_.lostBlocks = lost;
    if (lost > 0) {
      std::string text = FormatDecimal(lost, 0) + (lost == 1 ? " block" : " blocks") +
                         " used in the BAM by no file:";
      for (std::size_t i = 0; i < listed.size(); ++i) {
        text += (i == 0 ? " " : ", ") + Ts(image_.TrackSectorOf(listed[i]));
      }
      if (lost > kLostListed) text += ", ...";
      Add(FindingKind::kLost, text);
    }
    for (uint8_t t = 1; t <= image_.LastTrack(); ++t) {
      int stored = bam_.StoredCount(t), counted = bam_.BitmapCount(t);
      if (stored != counted) {
        Add(FindingKind::kCountDiffers, "track " + FormatDecimal(t, 0) + ": free count " +
                                            FormatDecimal(stored, 0) + ", bitmap " +
                                            FormatDecimal(counted, 0));
      }
    }
  }

  const WritableImage& image_;
  BamView bam_;
  DiskSurvey survey_;
};

}  // namespace

bool IsChainDamage(FindingKind kind) {
  return kind == FindingKind::kUsedTwice || kind == FindingKind::kLoop ||
         kind == FindingKind::kLeavesImage;
}

bool DiskSurvey::ChainsDamaged() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return IsChainDamage(f.kind); });
}

const SurveyEntry* DiskSurvey::EntryOf(int32_t ownerId) const {
  if (ownerId < kFirstEntryOwner ||
      ownerId - kFirstEntryOwner >= static_cast<int32_t>(entries.size())) {
    return nullptr;
  }
  return &entries[static_cast<std::size_t>(ownerId - kFirstEntryOwner)];
}

DiskSurvey SurveyDisk(const WritableImage& image) { return Walker(image).Run(); }

std::string QuotedEntryName(const DirEntry& entry) {
  return "\"" + GeosStringToText(DirEntryName(entry)) + "\"";
}

}  // namespace geos
