#include "tests/support/cmd_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "tests/support/converted_placement.h"

namespace geos::test {
namespace {

constexpr int kBlock = 256;
constexpr int kData = 254;
constexpr int kEntrySize = 30;
constexpr int kSlot = 32;

// A native partition: 1/0 the boot block, 1/1 the header, 1/2 to 1/33 the
// map, 1/34 the root's first directory block; the map covers tracks 1 to
// 255, 32 bytes a track from offset 32 of 1/2 on, bit 7 of a track's first
// byte sector 0, 1 free.
constexpr Ts kHeader{1, 1};
constexpr Ts kFirstMap{1, 2};
constexpr Ts kRootDirectory{1, 34};
constexpr int kSystemBlocks = 35;
constexpr int kMapStart = 32;
constexpr int kTrackMap = 32;
constexpr int kMaxTracks = 255;
constexpr Ts kEndOfDirectory{0, 0xFF};
constexpr std::string_view kGeosMark = "GEOS format V1.0";

// Header block fields.
constexpr int kHdrFormat = 2, kHdrName = 4, kHdrId = 0x16, kHdrDos = 0x19;
constexpr int kHdrSelf = 0x20, kHdrParent = 0x22, kHdrEntryBlock = 0x24, kHdrEntryIndex = 0x26;
constexpr int kHdrBorder = 0xAB, kHdrGeos = 0xAD;

void PutName(std::span<uint8_t> at, std::string_view name, std::size_t length = 16) {
  for (std::size_t i = 0; i < length; ++i)
    at[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0xA0;
}

void PutTs(std::span<uint8_t> at, std::size_t offset, Ts ts) {
  at[offset] = ts.track;
  at[offset + 1] = ts.sector;
}

// The system partition of an FD disk: track 81; its block 5 the device
// block, blocks 8 to 11 the partition table; 81 tracks of 40, 80 or 160
// blocks.
constexpr int kFdTracks = 81;
constexpr int kDeviceBlock = 5;
constexpr int kTableBlock = 8;
constexpr int kTableBlocks = 4;

int FdBlocksPerTrack(CmdFd kind) {
  switch (kind) {
    case CmdFd::kD1M:
      return 40;
    case CmdFd::kD2M:
      return 80;
    case CmdFd::kD4M:
      return 160;
  }
  return 0;
}

}  // namespace

// ---- native partitions ------------------------------------------------------

NativeBuilder::NativeBuilder(int blocks, std::string_view name, std::string_view id)
    : image_(static_cast<std::size_t>(blocks) * kBlock, 0),
      used_(static_cast<std::size_t>(blocks), false),
      id_(id) {
  if (blocks < 64 || blocks > kMaxTracks * kSectors)
    throw std::invalid_argument("NativeBuilder: size");
  for (int b = 0; b < kSystemBlocks; ++b) used_[static_cast<std::size_t>(b)] = true;
  FormatHeader(kHeader, kRootDirectory, name, {0, 0}, {0, 0}, 0);
  PutTs(Block(kRootDirectory), 0, kEndOfDirectory);
}

void NativeBuilder::FormatHeader(Ts at, Ts firstDir, std::string_view name, Ts parent,
                                 Ts entryBlock, int entryOffset) {
  auto b = Block(at);
  std::fill(b.begin(), b.end(), 0);
  PutTs(b, 0, firstDir);
  b[kHdrFormat] = 'H';
  PutName(b.subspan(kHdrName), name, 18);
  b[kHdrId] = static_cast<uint8_t>(id_[0]);
  b[kHdrId + 1] = static_cast<uint8_t>(id_[1]);
  b[kHdrId + 2] = 0xA0;
  b[kHdrDos] = '1';
  b[kHdrDos + 1] = 'H';
  b[kHdrDos + 2] = 0xA0;
  b[kHdrDos + 3] = 0xA0;
  PutTs(b, kHdrSelf, at);
  PutTs(b, kHdrParent, parent);
  PutTs(b, kHdrEntryBlock, entryBlock);
  b[kHdrEntryIndex] = static_cast<uint8_t>(entryOffset);
}

NativeBuilder& NativeBuilder::Geos() {
  Ts border = Allocate();
  PutTs(Block(border), 0, kEndOfDirectory);
  auto h = Block(kHeader);
  PutTs(h, kHdrBorder, border);
  std::copy(kGeosMark.begin(), kGeosMark.end(), h.begin() + kHdrGeos);
  return *this;
}

int32_t NativeBuilder::Index(Ts ts) const {
  int32_t index = (ts.track - 1) * kSectors + ts.sector;
  if (ts.track < 1 || index >= Blocks()) return -1;
  return index;
}

std::span<uint8_t, 256> NativeBuilder::Block(Ts ts) {
  int32_t index = Index(ts);
  if (index < 0) throw std::out_of_range("NativeBuilder: no such block");
  return std::span<uint8_t, 256>(image_.data() + static_cast<std::size_t>(index) * kBlock, 256);
}

std::span<uint8_t, 30> NativeBuilder::Entry(const Slot& slot) {
  return std::span<uint8_t, 30>(Block(slot.block).data() + slot.slot * kSlot + 2, kEntrySize);
}

Ts NativeBuilder::Allocate() {
  for (std::size_t b = 0; b < used_.size(); ++b) {
    if (used_[b]) continue;
    used_[b] = true;
    return {static_cast<uint8_t>(b / kSectors + 1), static_cast<uint8_t>(b % kSectors)};
  }
  throw std::runtime_error("NativeBuilder: partition full");
}

int NativeBuilder::FreeBlocks() const {
  return static_cast<int>(std::count(used_.begin(), used_.end(), false));
}

Ts NativeBuilder::FirstDirectoryBlock(NativeDir dir) {
  auto h = Block(dir.header);
  return {h[0], h[1]};
}

Slot NativeBuilder::FreeSlot(NativeDir dir) {
  Ts block = FirstDirectoryBlock(dir);
  for (;;) {
    auto b = Block(block);
    for (int k = 0; k < 8; ++k) {
      if (b[static_cast<std::size_t>(k * kSlot + 2)] == 0) return {block, k};
    }
    if (b[0] == 0) {
      Ts next = Allocate();
      PutTs(Block(next), 0, kEndOfDirectory);
      PutTs(b, 0, next);
      return {next, 0};
    }
    block = {b[0], b[1]};
  }
}

void NativeBuilder::DirectoryBlocks(NativeDir dir, int count) {
  Ts block = FirstDirectoryBlock(dir);
  for (int n = 1; n < count; ++n) {
    auto b = Block(block);
    if (b[0] == 0) {
      Ts next = Allocate();
      PutTs(Block(next), 0, kEndOfDirectory);
      PutTs(b, 0, next);
    }
    block = {b[0], b[1]};
  }
}

NativeDir NativeBuilder::AddDirectory(NativeDir parent, std::string_view name) {
  Slot slot = FreeSlot(parent);
  Ts header = Allocate();
  Ts first = Allocate();
  FormatHeader(header, first, name, parent.header, slot.block, slot.slot * kSlot + 2);
  PutTs(Block(first), 0, kEndOfDirectory);
  auto e = Entry(slot);
  std::fill(e.begin(), e.end(), 0);
  e[0] = 0x86;
  e[1] = header.track;
  e[2] = header.sector;
  PutName(e.subspan(3), name);
  e[28] = 2;  // the header and the directory block
  return {header};
}

Ts NativeBuilder::WriteChain(const Bytes& data) {
  std::size_t count = std::max<std::size_t>(1, (data.size() + kData - 1) / kData);
  std::vector<Ts> blocks;
  for (std::size_t i = 0; i < count; ++i) blocks.push_back(Allocate());
  for (std::size_t i = 0; i < count; ++i) {
    auto b = Block(blocks[i]);
    std::size_t from = std::min(i * kData, data.size());
    std::size_t n = std::min<std::size_t>(kData, data.size() - from);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(from), n, b.begin() + 2);
    if (i + 1 < count) {
      PutTs(b, 0, blocks[i + 1]);
    } else {
      b[0] = 0;
      b[1] = static_cast<uint8_t>(n + 1);
    }
  }
  return blocks.front();
}

Slot NativeBuilder::AddPlain(NativeDir dir, std::string_view name, uint8_t cbmType,
                             const Bytes& data) {
  Slot slot = FreeSlot(dir);
  Ts first = WriteChain(data);
  auto e = Entry(slot);
  std::fill(e.begin(), e.end(), 0);
  e[0] = cbmType;
  e[1] = first.track;
  e[2] = first.sector;
  PutName(e.subspan(3), name);
  std::size_t blocks = std::max<std::size_t>(1, (data.size() + kData - 1) / kData);
  e[28] = static_cast<uint8_t>(blocks & 0xFF);
  e[29] = static_cast<uint8_t>(blocks >> 8);
  return slot;
}

Slot NativeBuilder::AddConverted(NativeDir dir, const Bytes& cvt) {
  if (cvt.size() < 2 * kData)
    throw std::invalid_argument("NativeBuilder: converted file too short");
  Slot slot = FreeSlot(dir);
  const DirEntry entry =
      PlaceConverted(cvt, {.allocate = [this] { return Allocate(); },
                           .block = [this](Ts ts) { return Block(ts); },
                           .writeChain = [this](const Bytes& data) { return WriteChain(data); }});
  auto e = Entry(slot);
  std::copy(entry.begin(), entry.end(), e.begin());
  return slot;
}

Bytes NativeBuilder::Build() const {
  Bytes image = image_;
  const int tracks = (Blocks() + kSectors - 1) / kSectors;
  std::span<uint8_t> map(image.data() + static_cast<std::size_t>(Index(kFirstMap)) * kBlock,
                         32 * kBlock);
  std::fill(map.begin(), map.end(), 0);
  map[2] = 'H';
  map[3] = static_cast<uint8_t>('H' ^ 0xFF);
  map[4] = static_cast<uint8_t>(id_[0]);
  map[5] = static_cast<uint8_t>(id_[1]);
  map[6] = 0xC0;
  map[8] = static_cast<uint8_t>(tracks);
  for (int t = 1; t <= kMaxTracks; ++t) {
    std::span<uint8_t> bits =
        map.subspan(static_cast<std::size_t>(kMapStart + (t - 1) * kTrackMap), kTrackMap);
    for (int s = 0; s < kSectors; ++s) {
      const int b = (t - 1) * kSectors + s;
      // Tracks beyond the partition are all free in the map, as the
      // drive leaves them.
      bool free = t > tracks || (b < Blocks() && !used_[static_cast<std::size_t>(b)]);
      if (free) bits[static_cast<std::size_t>(s / 8)] |= static_cast<uint8_t>(0x80 >> (s % 8));
    }
  }
  return image;
}

std::string NativeBuilder::Write(const std::string& path) const {
  Bytes bytes = Build();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path;
}

// ---- FD images ----------------------------------------------------------------

int CmdBuilder::Blocks(CmdFd kind) { return kFdTracks * FdBlocksPerTrack(kind); }
int CmdBuilder::SystemBlock(CmdFd kind) { return (kFdTracks - 1) * FdBlocksPerTrack(kind); }

CmdBuilder::CmdBuilder(CmdFd kind)
    : kind_(kind), image_(static_cast<std::size_t>(Blocks(kind)) * kBlock, 0) {
  const int sys = SystemBlock(kind);
  // The device block as the drives write it: 0xFF but for a few words,
  // and the drive's name at its end.
  auto dev = Block(sys + kDeviceBlock);
  std::fill(dev.begin(), dev.end(), 0xFF);
  dev[0x00] = 0x00;
  dev[0x38] = dev[0x39] = 0x00;
  dev[0x70] = 0x00;
  dev[0x71] = 0x0C;
  dev[0xA8] = 0x00;
  dev[0xA9] = 0x80;
  std::fill(dev.begin() + 0xE0, dev.begin() + 0xF0, 0);
  dev[0xE2] = dev[0xE3] = 0x01;
  std::string_view text = "CMD FD SERIES   ";
  std::copy(text.begin(), text.end(), dev.begin() + 0xF0);
  // The table's blocks link as logical 1/1 to 1/3 of the system
  // partition; the last ends the chain.
  for (int k = 0; k < kTableBlocks; ++k) {
    auto b = Block(sys + kTableBlock + k);
    b[0] = k + 1 < kTableBlocks ? 1 : 0;
    b[1] = k + 1 < kTableBlocks ? static_cast<uint8_t>(k + 1) : 0xFF;
  }
  auto system = TableEntry(0);
  system[2] = 0xFF;
  PutName(system.subspan(5), "SYSTEM");
}

std::span<uint8_t, 256> CmdBuilder::Block(int32_t index) {
  if (index < 0 || index >= Blocks(kind_)) throw std::out_of_range("CmdBuilder: no such block");
  return std::span<uint8_t, 256>(image_.data() + static_cast<std::size_t>(index) * kBlock, 256);
}

std::span<uint8_t, 32> CmdBuilder::TableEntry(int number) {
  if (number < 0 || number >= 32) throw std::out_of_range("CmdBuilder: no such entry");
  auto b = Block(SystemBlock(kind_) + kTableBlock + number / 8);
  return std::span<uint8_t, 32>(b.data() + (number % 8) * kSlot, 32);
}

int CmdBuilder::Add(CmdPartitionSpec spec) {
  const int number = spec.number != 0 ? spec.number : nextNumber_;
  nextNumber_ = number + 1;
  int blocks = spec.blocks;
  if (blocks == 0) blocks = static_cast<int>((spec.contents.size() + kBlock - 1) / kBlock);
  blocks += blocks % 2;
  const int first = spec.firstBlock >= 0 ? spec.firstBlock : next_;
  const std::size_t at = static_cast<std::size_t>(first) * kBlock;
  if (at < image_.size()) {
    std::size_t n = std::min(spec.contents.size(), image_.size() - at);
    std::copy_n(spec.contents.begin(), n, image_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  next_ = first + blocks;
  auto e = TableEntry(number);
  std::fill(e.begin() + 2, e.end(), 0);
  e[2] = spec.type;
  PutName(e.subspan(5), spec.name);
  // Places and sizes in the drive's 512-byte blocks, high byte first.
  e[0x16] = static_cast<uint8_t>((first / 2) >> 8);
  e[0x17] = static_cast<uint8_t>((first / 2) & 0xFF);
  e[0x1E] = static_cast<uint8_t>((blocks / 2) >> 8);
  e[0x1F] = static_cast<uint8_t>((blocks / 2) & 0xFF);
  return number;
}

CmdBuilder& CmdBuilder::ErrorBytes(uint8_t fill) {
  errorBytes_.assign(static_cast<std::size_t>(Blocks(kind_)), fill);
  return *this;
}

CmdBuilder& CmdBuilder::ErrorByte(int32_t index, uint8_t code) {
  if (errorBytes_.empty()) ErrorBytes();
  errorBytes_.at(static_cast<std::size_t>(index)) = code;
  return *this;
}

Bytes CmdBuilder::Build() const {
  Bytes bytes = image_;
  bytes.insert(bytes.end(), errorBytes_.begin(), errorBytes_.end());
  return bytes;
}

std::string CmdBuilder::Write(const std::string& path) const {
  Bytes bytes = Build();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace geos::test
