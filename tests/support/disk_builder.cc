#include "tests/support/disk_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace geos::test {
namespace {

constexpr int kBlock = 256;
constexpr int kData = 254;
constexpr Ts kHeader{18, 0};
constexpr Ts kFirstDir{18, 1};
constexpr int kSecondBamTrack = 53;  // track 18 of the second side holds its map
constexpr int kEntrySize = 30;

}  // namespace

int DiskBuilder::SectorsOn(int track) {
  if (track > 35) track -= 35;
  if (track <= 17) return 21;
  if (track <= 24) return 19;
  if (track <= 30) return 18;
  return 17;
}

int32_t DiskBuilder::BlockIndex(bool doubleSided, Ts ts) {
  int lastTrack = doubleSided ? 70 : 35;
  if (ts.track < 1 || ts.track > lastTrack || ts.sector >= SectorsOn(ts.track)) return -1;
  int32_t index = 0;
  for (int t = 1; t < ts.track; ++t) index += SectorsOn(t);
  return index + ts.sector;
}

DiskBuilder::DiskBuilder(bool doubleSided)
    : doubleSided_(doubleSided),
      image_(static_cast<std::size_t>(doubleSided ? kBlocks1571 : kBlocks1541) * kBlock, 0),
      used_(doubleSided ? kBlocks1571 : kBlocks1541, false) {
  auto h = Block(kHeader);
  h[0] = kFirstDir.track;
  h[1] = kFirstDir.sector;
  h[2] = 'A';
  h[3] = doubleSided ? 0x80 : 0x00;
  std::fill(h.begin() + 144, h.begin() + 171, 0xA0);
  h[165] = '2';
  h[166] = 'A';
  Name("TEST DISK");
  Id("01");
  MarkUsed(kHeader);
  MarkUsed(kFirstDir);
  if (doubleSided) MarkUsed({kSecondBamTrack, 0});
  auto d = Block(kFirstDir);
  d[0] = 0;
  d[1] = 0xFF;
  directory_.push_back(kFirstDir);
}

DiskBuilder& DiskBuilder::Name(std::string_view name) {
  auto h = Block(kHeader);
  std::fill(h.begin() + 144, h.begin() + 160, 0xA0);
  for (std::size_t i = 0; i < name.size() && i < 18; ++i) h[144 + i] = static_cast<uint8_t>(name[i]);
  return *this;
}

DiskBuilder& DiskBuilder::Id(std::string_view id) {
  auto h = Block(kHeader);
  for (std::size_t i = 0; i < 2; ++i) h[162 + i] = i < id.size() ? static_cast<uint8_t>(id[i]) : 0xA0;
  return *this;
}

DiskBuilder& DiskBuilder::Geos(bool withBorder, std::string_view mark) {
  auto h = Block(kHeader);
  for (std::size_t i = 0; i < mark.size() && 173 + i < 189; ++i) {
    h[173 + i] = static_cast<uint8_t>(mark[i]);
  }
  if (withBorder && border_.track == 0) {
    border_ = Allocate();
    auto b = Block(border_);
    std::fill(b.begin(), b.end(), 0);
    b[0] = 0;
    b[1] = 0xFF;
  }
  h[171] = border_.track;
  h[172] = border_.sector;
  return *this;
}

std::span<uint8_t, 256> DiskBuilder::Block(Ts ts) {
  int32_t index = BlockIndex(doubleSided_, ts);
  if (index < 0) throw std::out_of_range("DiskBuilder: no such block");
  return std::span<uint8_t, 256>(image_.data() + static_cast<std::size_t>(index) * kBlock, kBlock);
}

std::span<uint8_t, 30> DiskBuilder::Entry(const Slot& slot) {
  return std::span<uint8_t, 30>(Block(slot.block).data() + 32 * slot.slot + 2, kEntrySize);
}

void DiskBuilder::SetLink(Ts block, Ts next) {
  auto b = Block(block);
  b[0] = next.track;
  b[1] = next.sector;
}

bool DiskBuilder::Used(Ts ts) const { return used_[BlockIndex(doubleSided_, ts)]; }
void DiskBuilder::MarkUsed(Ts ts) { used_[BlockIndex(doubleSided_, ts)] = true; }

Ts DiskBuilder::Allocate() {
  int lastTrack = doubleSided_ ? 70 : 35;
  for (int t = 1; t <= lastTrack; ++t) {
    if (t == 18 || t == kSecondBamTrack) continue;
    for (int s = 0; s < SectorsOn(t); ++s) {
      Ts ts{static_cast<uint8_t>(t), static_cast<uint8_t>(s)};
      if (!Used(ts)) {
        MarkUsed(ts);
        return ts;
      }
    }
  }
  throw std::runtime_error("DiskBuilder: disk full");
}

Ts DiskBuilder::WriteChain(const Bytes& data) {
  std::size_t count = std::max<std::size_t>(1, (data.size() + kData - 1) / kData);
  std::vector<Ts> blocks;
  for (std::size_t i = 0; i < count; ++i) blocks.push_back(Allocate());
  for (std::size_t i = 0; i < count; ++i) {
    auto b = Block(blocks[i]);
    std::fill(b.begin(), b.end(), 0);
    std::size_t from = i * kData;
    std::size_t n = std::min<std::size_t>(kData, data.size() - std::min(from, data.size()));
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(std::min(from, data.size())), n, b.begin() + 2);
    if (i + 1 < count) {
      SetLink(blocks[i], blocks[i + 1]);
    } else {
      b[0] = 0;
      b[1] = static_cast<uint8_t>(n + 1);  // index of the last used byte
    }
  }
  return blocks.front();
}

DiskBuilder& DiskBuilder::DirectoryBlocks(int count) {
  while (static_cast<int>(directory_.size()) < count) {
    // The directory grows on track 18 first, then wherever there is room.
    Ts next{};
    for (int s = 2; s < SectorsOn(18); ++s) {
      Ts ts{18, static_cast<uint8_t>(s)};
      if (!Used(ts)) {
        next = ts;
        MarkUsed(ts);
        break;
      }
    }
    if (next.track == 0) next = Allocate();
    auto b = Block(next);
    std::fill(b.begin(), b.end(), 0);
    b[1] = 0xFF;
    SetLink(directory_.back(), next);
    directory_.push_back(next);
  }
  return *this;
}

Slot DiskBuilder::FreeSlot(DirPlace place) {
  std::vector<Ts> blocks = place == DirPlace::kBorder ? std::vector<Ts>{border_} : directory_;
  if (place == DirPlace::kBorder && border_.track == 0) {
    throw std::logic_error("DiskBuilder: no border block");
  }
  for (;;) {
    for (Ts ts : blocks) {
      auto b = Block(ts);
      for (int k = 0; k < 8; ++k) {
        if (b[32 * k + 2] == 0) return {ts, k};
      }
    }
    if (place == DirPlace::kBorder) throw std::length_error("DiskBuilder: border block full");
    DirectoryBlocks(static_cast<int>(directory_.size()) + 1);
    blocks = {directory_.back()};
  }
}

Slot DiskBuilder::AddEntry(const DirEntry& entry, DirPlace place) {
  Slot slot = FreeSlot(place);
  auto e = Entry(slot);
  std::copy(entry.begin(), entry.end(), e.begin());
  return slot;
}

Slot DiskBuilder::AddPlain(std::string_view name, uint8_t cbmType, const Bytes& data,
                           DirPlace place) {
  DirEntry entry{};
  entry[0] = cbmType;
  Ts first = WriteChain(data);
  entry[1] = first.track;
  entry[2] = first.sector;
  std::fill(entry.begin() + 3, entry.begin() + 19, 0xA0);
  for (std::size_t i = 0; i < name.size() && i < 16; ++i) entry[3 + i] = static_cast<uint8_t>(name[i]);
  std::size_t blocks = std::max<std::size_t>(1, (data.size() + kData - 1) / kData);
  entry[28] = static_cast<uint8_t>(blocks & 0xFF);
  entry[29] = static_cast<uint8_t>(blocks >> 8);
  return AddEntry(entry, place);
}

Slot DiskBuilder::AddConverted(const Bytes& cvt, DirPlace place) {
  if (cvt.size() < 2 * kData) throw std::invalid_argument("DiskBuilder: converted file too short");
  DirEntry entry{};
  std::copy_n(cvt.begin(), kEntrySize, entry.begin());
  std::size_t blocks = 1;
  Ts info = Allocate();
  {
    auto b = Block(info);
    b[0] = 0;
    b[1] = 0xFF;
    std::copy_n(cvt.begin() + kData, kData, b.begin() + 2);
  }
  auto rest = [&](std::size_t from) {
    return from >= cvt.size() ? Bytes{} : Bytes(cvt.begin() + static_cast<std::ptrdiff_t>(from), cvt.end());
  };
  Ts first;
  if (entry[21] == 0) {
    Bytes data = rest(2 * kData);
    first = WriteChain(data);
    blocks += std::max<std::size_t>(1, (data.size() + kData - 1) / kData);
  } else {
    Bytes index = rest(2 * kData);
    index.resize(kData, 0);
    first = Allocate();
    ++blocks;
    std::size_t at = 3 * kData;
    std::array<uint8_t, 254> pairs{};
    for (int k = 0; k < 127; ++k) {
      uint8_t count = index[2 * k], lastByte = index[2 * k + 1];
      pairs[2 * k] = 0;
      pairs[2 * k + 1] = lastByte;
      if (count == 0) continue;
      std::size_t size = static_cast<std::size_t>(count - 1) * kData + (lastByte > 0 ? lastByte - 1 : 0);
      Bytes all = rest(at);
      all.resize(std::min(all.size(), size));
      Ts chain = WriteChain(all);
      pairs[2 * k] = chain.track;
      pairs[2 * k + 1] = chain.sector;
      blocks += count;
      at += static_cast<std::size_t>(count) * kData;
    }
    auto b = Block(first);
    b[0] = 0;
    b[1] = 0xFF;
    std::copy(pairs.begin(), pairs.end(), b.begin() + 2);
  }
  entry[1] = first.track;
  entry[2] = first.sector;
  entry[19] = info.track;
  entry[20] = info.sector;
  entry[28] = static_cast<uint8_t>(blocks & 0xFF);
  entry[29] = static_cast<uint8_t>(blocks >> 8);
  return AddEntry(entry, place);
}

std::vector<Ts> DiskBuilder::ChainOf(Ts first) const {
  std::vector<Ts> chain;
  Ts ts = first;
  while (ts.track != 0 && BlockIndex(doubleSided_, ts) >= 0 &&
         std::find(chain.begin(), chain.end(), ts) == chain.end()) {
    chain.push_back(ts);
    const uint8_t* b = image_.data() + static_cast<std::size_t>(BlockIndex(doubleSided_, ts)) * kBlock;
    ts = {b[0], b[1]};
  }
  return chain;
}

std::vector<Ts> DiskBuilder::DirectoryChain() const { return directory_; }

Bytes DiskBuilder::Build() const {
  Bytes out = image_;
  // The block availability map: per track a count of free blocks and a bit
  // per sector, set when free. Track 53 holds the bits of the second side.
  uint8_t* h = out.data() + static_cast<std::size_t>(BlockIndex(doubleSided_, kHeader)) * kBlock;
  uint8_t* side2 = doubleSided_
                       ? out.data() + static_cast<std::size_t>(BlockIndex(true, {kSecondBamTrack, 0})) * kBlock
                       : nullptr;
  int lastTrack = doubleSided_ ? 70 : 35;
  for (int t = 1; t <= lastTrack; ++t) {
    uint32_t bits = 0;
    int free = 0;
    for (int s = 0; s < SectorsOn(t); ++s) {
      if (!used_[BlockIndex(doubleSided_, {static_cast<uint8_t>(t), static_cast<uint8_t>(s)})]) {
        bits |= 1u << s;
        ++free;
      }
    }
    if (t <= 35) {
      uint8_t* e = h + 4 * t;
      e[0] = static_cast<uint8_t>(free);
      e[1] = bits & 0xFF;
      e[2] = (bits >> 8) & 0xFF;
      e[3] = (bits >> 16) & 0xFF;
    } else {
      h[221 + (t - 36)] = static_cast<uint8_t>(free);
      uint8_t* e = side2 + 3 * (t - 36);
      e[0] = bits & 0xFF;
      e[1] = (bits >> 8) & 0xFF;
      e[2] = (bits >> 16) & 0xFF;
    }
  }
  return out;
}

std::string DiskBuilder::Write(const std::string& path) const {
  Bytes bytes = Build();
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace geos::test
