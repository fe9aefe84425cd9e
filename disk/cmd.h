// CMD images: the FD drives' disks (D1M, D2M, D4M), whose last track holds
// the system partition with the table of the disk's partitions, and DNP
// files, one native partition of a CMD hard disk. This unit tells them
// apart by their size (and a D1M from a 1581 image of 81 tracks by its
// system partition), reads the partition table and says where each
// partition's blocks lie. Reading a partition as a disk is image.h's
// (DiskImage::FromArea); native directories are native.h's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/geometry.h"
#include "disk/image.h"

namespace geos {

enum class CmdKind : uint8_t { kD1M, kD2M, kD4M, kDnp };

// An FD disk has 81 tracks of 40 (double density, D1M), 80 (high density,
// D2M) or 160 (enhanced density, D4M) blocks; track 81 is the system
// partition. Inside a partition every track has 256 sectors, whatever the
// disk's own tracks are.
struct CmdContainer {
  CmdKind kind;
  std::string_view name;  // "D2M"
  int32_t blocks;
  int32_t blocksPerTrack;
};
inline constexpr int kFdTracks = 81;
inline constexpr std::array<CmdContainer, 3> kCmdContainers{{
    {CmdKind::kD1M, "D1M", kFdTracks * 40, 40},
    {CmdKind::kD2M, "D2M", kFdTracks * 80, 80},
    {CmdKind::kD4M, "D4M", kFdTracks * 160, 160},
}};

// The system partition, from the first block of track 81: block 5 is the
// device block (the text "CMD FD SERIES" at its end), blocks 8 to 11 the
// partition table, 32 entries of 32 bytes; entry 0 is the system
// partition's own (type 255), entries 1 to 31 are partitions 1 to 31.
namespace cmdsys {
inline constexpr int kDeviceBlock = 5;
inline constexpr int kTableBlock = 8;
inline constexpr int kTableBlocks = 4;
inline constexpr int kEntrySize = 32;
inline constexpr int kEntries = kTableBlocks * kBlockSize / kEntrySize;
// Within an entry: the type, the name (16 bytes padded with 0xA0), the
// first block and the size, both high byte first and counted in the
// drive's 512-byte blocks.
inline constexpr int kType = 2;
inline constexpr int kName = 5;
inline constexpr int kNameLength = 16;
inline constexpr int kStart = 0x16;
inline constexpr int kSize = 0x1E;
inline constexpr int kBlocksPerUnit = 2;
}  // namespace cmdsys

enum class PartitionType : uint8_t {
  kNone = 0,
  kNative = 1,
  k1541 = 2,
  k1571 = 3,
  k1581 = 4,
  kSystem = 255,
};

// How the type is listed ("native", "1541", ...; "type 7" for another).
std::string PartitionTypeName(uint8_t type);

struct CmdPartition {
  int number = 0;          // 1 to 31; 1 for a DNP's one partition
  uint8_t type = 0;        // PartitionType, or what else the table holds
  std::string name;        // raw PETSCII, cut at the first 0xA0
  int64_t firstBlock = 0;  // 256-byte blocks from the image's start
  int64_t blocks = 0;      // 256-byte blocks
  std::string fault;       // why it cannot be read; empty when it can
};

// A CMD image told apart by its size (and, for a D1M, its system
// partition).
struct CmdLayout {
  CmdKind kind;
  std::string_view name;  // "D1M", "D2M", "D4M", "DNP"
  int32_t blocks;         // of the image, error bytes not counted
  bool errorBytes;
  int32_t systemBlock;  // first block of track 81; the image's blocks for a DNP
};

// Reads the 256 bytes at a position of the image; false when they are not
// there.
using CmdBlockReader = std::function<bool(int64_t at, std::span<uint8_t, kBlockSize> block)>;

// The layout of an image of that size: a D2M or D4M by its size alone, a
// D1M when its system partition's table begins with the system entry (else
// it is a 1581 image of 81 tracks), a DNP when its size is whole blocks of
// at most 255 tracks and its header block 1/1 carries the native marks.
std::optional<CmdLayout> CmdLayoutOf(int64_t size, const CmdBlockReader& read);
std::optional<CmdLayout> CmdLayoutOf(std::span<const uint8_t> bytes);

struct CmdTable {
  CmdLayout layout{};
  std::vector<CmdPartition> partitions;  // in table order, empty entries left out
  // The table as a whole cannot be read ("[no system partition]"); no
  // partitions then.
  std::string fault;

  const CmdPartition* Find(int number) const;
  // The partition read when none is chosen: the first of the table whose
  // type the suite reads (its faults, if any, are reported when it is
  // opened); null when there is none.
  const CmdPartition* Default() const;
};

// The table of the image's bytes, each partition checked against the
// image: its type, its size against its type's, its place before the
// system partition.
CmdTable ReadCmdTable(const CmdLayout& layout, std::span<const uint8_t> bytes);

// Where the partition's disk lies, for DiskImage::FromArea; the partition
// has no fault.
DiskArea AreaOf(const CmdTable& table, const CmdPartition& partition);

// The partition read as a disk, its bytes not copied; nothing, with the
// reason in fault, when it cannot be read (its own fault, or "partition 2
// has no disk header").
std::optional<DiskImage> OpenCmdPartition(const std::string& name, std::vector<uint8_t> bytes,
                                          const CmdTable& table, const CmdPartition& partition,
                                          bool readOnly, std::string& fault,
                                          std::unique_ptr<HostFile> origin = nullptr);

}  // namespace geos
