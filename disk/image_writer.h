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

class ImageWriter {
 public:
  // Surveys the image; the caller looks at Survey() before putting files
  // (an image whose chains are damaged must not be written).
  explicit ImageWriter(WritableImage& image);

  const DiskSurvey& Survey() const { return survey_; }
  // The entry (index into Survey().entries) whose name equals this one, the
  // shifted letters folded as the directory shows them.
  std::optional<std::size_t> FindName(std::span<const uint8_t> name16) const;
  // Puts the file, replacing the entry `replacing` when given. Returns the
  // error text ("disk full", "directory full") and changes nothing then.
  std::string Put(const FileToPut& file, std::optional<std::size_t> replacing = std::nullopt);
  // The map marks every block a chain uses, each track's count agrees with
  // its bitmap: done before the image is written.
  void SettleMap();
  int BlocksFree() const;
  bool Changed() const { return changed_; }

 private:
  void Resurvey();
  FreeSet Available(std::optional<std::size_t> replacing) const;
  void WriteChain(std::span<const uint8_t> data, std::span<const int32_t> blocks);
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
