#include "disk/cmd.h"

#include <algorithm>
#include <utility>

#include "frame/bytes.h"
#include "frame/text.h"

namespace geos {
namespace {

// The system partition's entry names its type; a partition of an FD disk
// begins and ends on one of the drive's 512-byte blocks.
constexpr uint8_t kSystemType = static_cast<uint8_t>(PartitionType::kSystem);
constexpr uint8_t kNameFill = 0xA0;
// A native partition holds at least its boot block and its header block.
constexpr int64_t kNativeMinBlocks = 2;
constexpr int32_t kDnpMaxBlocks = kNativeMaxTracks * kNativeSectorsPerTrack;

struct TypeInfo {
  PartitionType type;
  std::string_view name;
  const DiskFormat* format;  // an emulated drive's; null for native
};
const TypeInfo kTypes[] = {
    {PartitionType::kNative, "native", nullptr},
    {PartitionType::k1541, "1541", &FormatOf(DiskKind::k1541)},
    {PartitionType::k1571, "1571", &FormatOf(DiskKind::k1571)},
    {PartitionType::k1581, "1581", &FormatOf(DiskKind::k1581)},
};

const TypeInfo* TypeOf(uint8_t type) {
  for (const TypeInfo& t : kTypes) {
    if (static_cast<uint8_t>(t.type) == type) return &t;
  }
  return nullptr;
}

std::string Number(int64_t n) { return FormatDecimal(static_cast<int32_t>(n), 0); }

// The layout of an FD image of that size, with or without error bytes.
std::optional<CmdLayout> FdLayoutOf(int64_t size) {
  for (const CmdContainer& c : kCmdContainers) {
    const int64_t blocks = c.blocks;
    if (size != blocks * kBlockSize && size != blocks * (kBlockSize + 1)) continue;
    return CmdLayout{c.kind, c.name, c.blocks, size != blocks * kBlockSize,
                     (kFdTracks - 1) * c.blocksPerTrack};
  }
  return std::nullopt;
}

bool NativeMarks(std::span<const uint8_t, kBlockSize> header) {
  const HeaderLayout& h = kNativeHeader;
  if (header[kFormatMarkOffset] != static_cast<uint8_t>(h.formatMark)) return false;
  for (std::size_t i = 0; i < h.dosType.size(); ++i) {
    if (header[static_cast<std::size_t>(h.dosTypeOffset) + i] != static_cast<uint8_t>(h.dosType[i]))
      return false;
  }
  return true;
}

std::string CutName(std::span<const uint8_t> field) {
  std::string name(field.begin(), field.end());
  std::size_t fill = name.find(static_cast<char>(kNameFill));
  if (fill != std::string::npos) name.resize(fill);
  return name;
}

// The fault of an FD disk's partition, empty when it can be read.
std::string FaultOf(const CmdLayout& layout, const CmdPartition& p) {
  const std::string number = "partition " + Number(p.number);
  const TypeInfo* type = TypeOf(p.type);
  if (!type) return number + " not readable [" + PartitionTypeName(p.type) + "]";
  if (p.firstBlock + p.blocks > layout.systemBlock)
    return number + " past the end of the image [blocks " + Number(p.firstBlock) + " to " +
           Number(p.firstBlock + p.blocks - 1) + " of " + Number(layout.systemBlock) + "]";
  const int64_t needed = type->format ? type->format->blocks : kNativeMinBlocks;
  if (p.blocks < needed)
    return number + " too small [" + Number(p.blocks) + " blocks for a " + std::string(type->name) +
           " disk]";
  if (!type->format && p.blocks > kDnpMaxBlocks)
    return number + " too large [more than 255 tracks]";
  return "";
}

}  // namespace

std::string PartitionTypeName(uint8_t type) {
  if (const TypeInfo* t = TypeOf(type)) return std::string(t->name);
  return "type " + FormatDecimal(type, 0);
}

std::optional<CmdLayout> CmdLayoutOf(int64_t size, const CmdBlockReader& read) {
  std::array<uint8_t, kBlockSize> block{};
  if (std::optional<CmdLayout> fd = FdLayoutOf(size)) {
    if (fd->kind != CmdKind::kD1M) return fd;
    // A D1M has the size of an 81-track 1581 image: only its system
    // partition tells it apart.
    const int64_t table = (int64_t{fd->systemBlock} + cmdsys::kTableBlock) * kBlockSize;
    if (read(table, block) && block[cmdsys::kType] == kSystemType) return fd;
    return std::nullopt;
  }
  if (size % kBlockSize != 0 || size / kBlockSize < kNativeMinBlocks ||
      size / kBlockSize > kDnpMaxBlocks)
    return std::nullopt;
  const int64_t header = int64_t{kNativeHeader.sector} * kBlockSize;
  if (!read(header, block) || !NativeMarks(block)) return std::nullopt;
  const auto blocks = static_cast<int32_t>(size / kBlockSize);
  return CmdLayout{CmdKind::kDnp, "DNP", blocks, false, blocks};
}

std::optional<CmdLayout> CmdLayoutOf(std::span<const uint8_t> bytes) {
  return CmdLayoutOf(static_cast<int64_t>(bytes.size()),
                     [bytes](int64_t at, std::span<uint8_t, kBlockSize> block) {
                       if (at < 0 || at + kBlockSize > static_cast<int64_t>(bytes.size()))
                         return false;
                       std::copy_n(bytes.begin() + at, kBlockSize, block.begin());
                       return true;
                     });
}

const CmdPartition* CmdTable::Find(int number) const {
  for (const CmdPartition& p : partitions) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

const CmdPartition* CmdTable::Default() const {
  for (const CmdPartition& p : partitions) {
    if (TypeOf(p.type)) return &p;
  }
  return nullptr;
}

CmdTable ReadCmdTable(const CmdLayout& layout, std::span<const uint8_t> bytes) {
  CmdTable table;
  table.layout = layout;
  if (layout.kind == CmdKind::kDnp) {
    // The one native partition is the whole file; its name is its disk's.
    CmdPartition p;
    p.number = 1;
    p.type = static_cast<uint8_t>(PartitionType::kNative);
    p.blocks = layout.blocks;
    const std::size_t header = std::size_t{kNativeHeader.sector} * kBlockSize;
    if (bytes.size() >= header + kBlockSize)
      p.name = CutName(bytes.subspan(header + kNativeHeader.nameOffset, cmdsys::kNameLength));
    table.partitions.push_back(std::move(p));
    return table;
  }
  const std::size_t first =
      (static_cast<std::size_t>(layout.systemBlock) + cmdsys::kTableBlock) * kBlockSize;
  if (bytes.size() < first + cmdsys::kTableBlocks * kBlockSize) {
    table.fault = "CMD image broken [no partition table]";
    return table;
  }
  std::span<const uint8_t> entries = bytes.subspan(first, cmdsys::kTableBlocks * kBlockSize);
  if (entries[cmdsys::kType] != kSystemType) {
    table.fault = "CMD image broken [partition table without its system entry]";
    return table;
  }
  for (int n = 1; n < cmdsys::kEntries; ++n) {
    std::span<const uint8_t> e =
        entries.subspan(static_cast<std::size_t>(n) * cmdsys::kEntrySize, cmdsys::kEntrySize);
    if (e[cmdsys::kType] == static_cast<uint8_t>(PartitionType::kNone)) continue;
    CmdPartition p;
    p.number = n;
    p.type = e[cmdsys::kType];
    p.name = CutName(e.subspan(cmdsys::kName, cmdsys::kNameLength));
    p.firstBlock = int64_t{ReadWordHighFirst(e, cmdsys::kStart)} * cmdsys::kBlocksPerUnit;
    p.blocks = int64_t{ReadWordHighFirst(e, cmdsys::kSize)} * cmdsys::kBlocksPerUnit;
    p.fault = FaultOf(layout, p);
    table.partitions.push_back(std::move(p));
  }
  return table;
}

DiskArea AreaOf(const CmdTable& table, const CmdPartition& partition) {
  const TypeInfo* type = TypeOf(partition.type);
  DiskArea area;
  area.format = type ? type->format : nullptr;
  area.firstBlock = partition.firstBlock;
  area.blocks = static_cast<int32_t>(std::min<int64_t>(partition.blocks, kDnpMaxBlocks));
  if (table.layout.errorBytes)
    area.errorBytesAt = int64_t{table.layout.blocks} * kBlockSize + partition.firstBlock;
  // A DNP is its one partition: "[CMD native mode]" says it all.
  if (table.layout.kind != CmdKind::kDnp)
    area.label = std::string(table.layout.name) + " partition " + Number(partition.number);
  return area;
}

std::optional<DiskImage> OpenCmdPartition(const std::string& name, std::vector<uint8_t> bytes,
                                          const CmdTable& table, const CmdPartition& partition,
                                          bool readOnly, std::string& fault,
                                          std::unique_ptr<HostFile> origin) {
  fault = partition.fault;
  if (!fault.empty()) return std::nullopt;
  std::optional<DiskImage> image = DiskImage::FromArea(
      name, std::move(bytes), AreaOf(table, partition), readOnly, fault, std::move(origin));
  if (!image) {
    fault = table.layout.kind == CmdKind::kDnp
                ? "DNP image broken [no disk header]"
                : "partition " + Number(partition.number) + " has no disk header";
  }
  return image;
}

}  // namespace geos
