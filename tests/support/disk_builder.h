// Builds 1541 (35 or 40 tracks), 1571 and 1581 disk images for tests and
// samples: plain and GEOS disks (with or without a border block),
// directories of any length, GEOS files taken from converted files, plain
// files, error bytes, and every kind of damage a test needs (links
// anywhere, loops, wrong last-byte indexes) by writing the blocks directly.
// Its geometry is its own, independent of disk/.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cvt_builder.h"

namespace geos::test {

struct Ts {
  uint8_t track = 0;
  uint8_t sector = 0;
  bool operator==(const Ts&) const = default;
};

// Where an entry sits: its directory block and slot (0 to 7).
struct Slot {
  Ts block;
  int slot = 0;
};

enum class DirPlace { kDirectory, kBorder };

enum class Drive { k1541, k1541Forty, k1571, k1581 };

class DiskBuilder {
 public:
  static constexpr int kBlocks1541 = 683;
  static constexpr int kBlocks1571 = 1366;
  static constexpr int kBlocks1541Forty = 768;
  static constexpr int kBlocks1581 = 3200;

  // An empty formatted disk: header at 18/0 and one empty directory block
  // 18/1, on a 1581 header 40/0, the map in 40/1 and 40/2, directory 40/3.
  explicit DiskBuilder(Drive drive);
  explicit DiskBuilder(bool doubleSided = false)
      : DiskBuilder(doubleSided ? Drive::k1571 : Drive::k1541) {}

  DiskBuilder& Name(std::string_view name);  // up to 16 characters, filled with 0xA0
  DiskBuilder& Id(std::string_view id);      // 2 characters
  // Makes it a GEOS disk: the mark at offset 173, and a border block unless
  // withBorder is false (then the border pointer stays 0/0).
  DiskBuilder& Geos(bool withBorder = true, std::string_view mark = "GEOS format V1.0");

  // A GEOS file from the bytes of a converted file (SEQ or VLIR, as its
  // directory entry says): info block, data chain or index and record chains.
  Slot AddConverted(const Bytes& cvt, DirPlace place = DirPlace::kDirectory);
  // A Commodore file of that type byte (0x82 a closed program file, ...).
  Slot AddPlain(std::string_view name, uint8_t cbmType, const Bytes& data,
                DirPlace place = DirPlace::kDirectory);
  // A directory entry exactly as given (30 bytes), in the next free slot.
  Slot AddEntry(const DirEntry& entry, DirPlace place = DirPlace::kDirectory);

  // Writes data as a chain of blocks (at least one) and returns its first block.
  Ts WriteChain(const Bytes& data);
  // Error bytes after the blocks, one per block: all of them fill, one of
  // them code (which also turns them on).
  DiskBuilder& ErrorBytes(uint8_t fill = 1);
  DiskBuilder& ErrorByte(Ts block, uint8_t code);
  // Makes the normal directory at least this many blocks long.
  DiskBuilder& DirectoryBlocks(int count);

  // Direct access for damage and for checks.
  std::span<uint8_t, 256> Block(Ts ts);
  std::span<uint8_t, 30> Entry(const Slot& slot);
  void SetLink(Ts block, Ts next);
  std::vector<Ts> ChainOf(Ts first) const;  // follows links, stops at track 0 or a repeat
  std::vector<Ts> DirectoryChain() const;   // the normal directory blocks in order
  Ts BorderBlock() const { return border_; }
  Ts HeaderBlock() const;
  Ts Allocate();  // a free block (never on the directory track)
  int FreeBlocks() const;

  static int32_t BlockIndex(Drive drive, Ts ts);  // -1 when there is no such block
  static int32_t BlockIndex(bool doubleSided, Ts ts) {
    return BlockIndex(doubleSided ? Drive::k1571 : Drive::k1541, ts);
  }
  static int SectorsOn(Drive drive, int track);
  static int Blocks(Drive drive);
  static int LastTrack(Drive drive);

  Bytes Build() const;  // with the block availability map filled in
  std::string Write(const std::string& path) const;

 private:
  Slot FreeSlot(DirPlace place);
  bool Used(Ts ts) const;
  void MarkUsed(Ts ts);

  Drive drive_;
  Bytes image_;
  Bytes errorBytes_;  // empty: none
  std::vector<bool> used_;
  std::vector<Ts> directory_;
  Ts border_;
};

}  // namespace geos::test
