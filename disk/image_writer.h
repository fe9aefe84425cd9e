// Putting files onto a writable image: a GEOS file (info block, data chain
// or VLIR index and records) or a plain file (one chain), with its
// directory entry; replacing a file of the same name. Every block given out
// is one the survey finds free in the map and used by no chain; the only
// blocks ever freed are those of a file that is replaced. Where the files
// come from is the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cvt/layout.h"
#include "disk/allocation.h"
#include "disk/bam.h"
#include "disk/survey.h"
#include "disk/writable_image.h"

namespace geos {

// What goes onto the disk.
struct FileToPut {
  // The entry as it is to read: type, name, GEOS fields, date. The first
  // block, the info block and the size are filled in where the file is put.
  DirEntry entry{};
  bool geos = false;
  bool vlir = false;
  InfoBlock info{};  // GEOS files
  // A plain or sequential file: chains[0]. A VLIR file: one per record,
  // nothing for an absent record, whose pair in storedIndex stays.
  std::vector<std::optional<std::span<const uint8_t>>> chains;
  VlirIndex storedIndex{};
};

// Why a file cannot go onto the disk; nothing has changed then.
enum class PutError { kDiskFull, kDirectoryFull };
// "disk full", "directory full"
std::string_view PutErrorText(PutError error);

class ImageWriter {
 public:
  // Surveys the image; the caller looks at Survey() before putting files
  // (an image whose chains are damaged must not be written).
  explicit ImageWriter(WritableImage& image);

  const DiskSurvey& Survey() const { return survey_; }
  // The entry (index into Survey().entries) whose name equals this one, the
  // shifted letters folded as the directory shows them.
  std::optional<std::size_t> FindName(std::span<const uint8_t> name16) const;
  // Puts the file, replacing the entry `replacing` when given: its place is
  // planned first (blocks, directory slot), and only a plan that holds is
  // carried out, so that a refused file changes nothing.
  std::optional<PutError> Put(const FileToPut& file,
                              std::optional<std::size_t> replacing = std::nullopt);
  // The map marks every block a chain uses, each track's count agrees with
  // its bitmap: done before the image is written.
  void SettleMap();
  int BlocksFree() const;
  bool Changed() const { return changed_; }

 private:
  // Where a file goes, worked out before anything changes.
  struct Placement {
    std::optional<std::size_t> replacing;
    std::vector<int> chainBlocks;  // per chain: 0 for an absent or empty record
    int needed = 0;                // every block, info and index block included
    std::vector<int32_t> blocks;   // in the order they are written
    int32_t slotBlock = kNoBlock;  // kNoBlock: in newDirectoryBlock
    int slotOffset = 0;
    std::optional<int32_t> newDirectoryBlock;
  };

  void Resurvey();
  FreeSet Available(std::optional<std::size_t> replacing) const;
  std::optional<PutError> PlanBlocks(const FileToPut& file, Placement& placement) const;
  std::optional<PutError> PlanSlot(Placement& placement) const;
  void Commit(const FileToPut& file, const Placement& placement);
  void AddDirectoryBlock(int32_t block);
  // Writes the file's blocks; the entry gets its first block, info block and size.
  void WriteFile(const FileToPut& file, const Placement& placement, DirEntry& entry);
  // Writes a one-block chain (an info block, a VLIR index) marked as such.
  int32_t WriteOneBlock(std::span<const uint8_t, kBlockSize - 2> data, int32_t block);
  void WriteChain(std::span<const uint8_t> data, std::span<const int32_t> blocks);
  // What the survey would find after the new entry: it owns the blocks it
  // was given, a new directory block belongs to the directory.
  void RecordNewEntry(const DirEntry& entry, const Placement& placement);
  void Release(std::size_t entryIndex);

  WritableImage& image_;
  Bam bam_;
  DiskSurvey survey_;
  FreeSet fileFree_;
  FreeSet directoryFree_;
  bool changed_ = false;
};

// The blocks a chain of that many bytes takes: one at least, also when empty.
int ChainBlocks(std::size_t bytes);

}  // namespace geos
