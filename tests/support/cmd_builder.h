// Builds CMD images for tests, written from the format texts of the CMD
// FD and hard disk images and independent of disk/: native partitions
// (DNP files and the native partitions of FD images) with subdirectories,
// plain and GEOS files, and FD images (D1M, D2M, D4M) with their system
// partition and partition table, their emulated partitions made by
// disk_builder.h. Blocks can be written directly for damage (loops, links
// anywhere, a partition table that lies).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"

namespace geos::test {

// A directory of a native partition: where its header block lies.
struct NativeDir {
  Ts header;
};

class NativeBuilder {
 public:
  static constexpr int kSectors = 256;  // a native track, whatever the disk's own
  // An empty partition of that many blocks (at least 64, at most 255
  // tracks): boot block 1/0, header 1/1, the map 1/2 to 1/33, the root's
  // first directory block 1/34.
  explicit NativeBuilder(int blocks, std::string_view name = "NATIVE", std::string_view id = "CM");

  // The GEOS mark in the root's header and a border block of its own.
  NativeBuilder& Geos();

  NativeDir Root() const { return {{1, 1}}; }
  // A subdirectory of parent: its entry (type 0x86, first block its header
  // block), the header and one directory block.
  NativeDir AddDirectory(NativeDir parent, std::string_view name);
  Slot AddPlain(NativeDir dir, std::string_view name, uint8_t cbmType, const Bytes& data);
  // A GEOS file from the bytes of a converted file (SEQ or VLIR).
  Slot AddConverted(NativeDir dir, const Bytes& cvt);
  // The directory's chain grows to this many blocks.
  void DirectoryBlocks(NativeDir dir, int count);

  std::span<uint8_t, 256> Block(Ts ts);
  std::span<uint8_t, 30> Entry(const Slot& slot);
  Ts FirstDirectoryBlock(NativeDir dir);
  int Blocks() const { return static_cast<int>(image_.size() / 256); }
  int FreeBlocks() const;

  Bytes Build() const;  // with the map filled in
  std::string Write(const std::string& path) const;

 private:
  int32_t Index(Ts ts) const;
  Ts Allocate();
  Ts WriteChain(const Bytes& data);
  Slot FreeSlot(NativeDir dir);
  void FormatHeader(Ts at, Ts firstDir, std::string_view name, Ts parent, Ts entryBlock,
                    int entryOffset);

  Bytes image_;
  std::vector<bool> used_;
  std::string id_;
};

enum class CmdFd { kD1M, kD2M, kD4M };

struct CmdPartitionSpec {
  uint8_t type = 1;  // 1 native, 2 1541, 3 1571, 4 1581; anything else for damage
  std::string name;
  Bytes contents;       // the partition's blocks (a D64/D71/D81 or a native partition)
  int blocks = 0;       // 256-byte blocks; 0: the contents' size, made even
  int firstBlock = -1;  // -1: after the partition before; any value for damage
  int number = 0;       // table entry 1 to 31; 0: the next one
};

class CmdBuilder {
 public:
  explicit CmdBuilder(CmdFd kind);
  static int Blocks(CmdFd kind);       // 3240, 6480, 12960
  static int SystemBlock(CmdFd kind);  // the first block of track 81

  // Adds the partition; returns its number.
  int Add(CmdPartitionSpec spec);
  CmdBuilder& ErrorBytes(uint8_t fill = 1);
  // The table entry of that number (32 bytes, the first two the block's
  // link for entry 0 of a block), for damage.
  std::span<uint8_t, 32> TableEntry(int number);
  std::span<uint8_t, 256> Block(int32_t index);
  // The error byte of the block index of the whole image.
  CmdBuilder& ErrorByte(int32_t index, uint8_t code);

  Bytes Build() const;
  std::string Write(const std::string& path) const;

 private:
  CmdFd kind_;
  Bytes image_;
  Bytes errorBytes_;
  int next_ = 0;        // first block after the last partition
  int nextNumber_ = 1;  // table entry of the next partition
};

}  // namespace geos::test
