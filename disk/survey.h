// The survey of a writable image: every chain of every entry walked
// (directory, border block, info blocks, VLIR index blocks and records,
// REL side sectors, 1581 partitions), which block belongs to whom, and the
// findings of the check: blocks used twice, chains that loop or leave the
// image, links to bad blocks, the map against the files, sizes against
// chains. Nothing here changes the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cvt/layout.h"
#include "disk/writable_image.h"

namespace geos {

enum class FindingKind {
  kUsedTwice,     // a block two chains claim
  kLoop,          // a chain that runs into itself
  kLeavesImage,   // a link to a sector the image does not have
  kBadBlock,      // a link to a block whose error byte marks an error
  kFreeInBam,     // blocks a file uses that the map calls free
  kLost,          // blocks the map calls used that no file uses
  kSizeDiffers,   // an entry's block count against its chains
  kNotOneBlock,   // an info or VLIR index block that links on
  kCountDiffers,  // a track's free count against its bitmap
};
// Damage that makes writing unsafe: the chains cannot be told apart.
bool IsChainDamage(FindingKind kind);

struct Finding {
  FindingKind kind;
  std::string text;  // one line in host text
  bool operator==(const Finding&) const = default;
};

inline constexpr int32_t kNoOwner = -1;
// Owners before the entries.
inline constexpr int32_t kOwnerSystem = 0;  // header and map blocks
inline constexpr int32_t kOwnerDirectory = 1;
inline constexpr int32_t kOwnerBorder = 2;
inline constexpr int32_t kFirstEntryOwner = 3;

struct SurveyEntry {
  DirEntry entry;
  int32_t slotBlock;  // the directory block that holds it
  int slotOffset;     // offset of its 30 bytes in that block
  bool inBorder;
  int blocks = 0;  // blocks its chains hold
};

struct DiskSurvey {
  bool isGeos = false;
  int32_t borderBlock = kNoBlock;
  std::vector<int32_t> directoryBlocks;  // the normal directory chain in order
  std::vector<SurveyEntry> entries;      // owner kFirstEntryOwner + index
  std::vector<int32_t> owner;            // per block
  std::vector<Finding> findings;
  int lostBlocks = 0;

  bool ChainsDamaged() const;
  const SurveyEntry* EntryOf(int32_t ownerId) const;
};

DiskSurvey SurveyDisk(const WritableImage& image);

// The entry's name as host text in quotes, as findings and reports show it.
std::string QuotedEntryName(const DirEntry& entry);

}  // namespace geos
