#include "tests/support/disk_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "tests/support/converted_placement.h"

namespace geos::test {
namespace {

constexpr int kBlock = 256;
// What a block holds after its two link bytes (track and sector of the next block).
constexpr int kData = 254;
constexpr int kSecondBamTrack = 53;  // track 18 of the second side holds its map
// A directory slot is 32 bytes, but its first two are left out of an entry, because in slot 0 they
// are the link of the block.
constexpr int kEntrySize = 30;

// Where each drive keeps its header and the fields of it.
struct HeaderPlace {
  Ts header;
  Ts firstDir;
  // Offsets within the header block. The constructor fills from the name through the DOS type with
  // 0xA0, so the three must stay in ascending order.
  int nameOffset, idOffset, dosTypeOffset;
  char format;
  const char* dosType;
};
constexpr HeaderPlace k1541Place{{18, 0}, {18, 1}, 144, 162, 165, 'A', "2A"};
constexpr HeaderPlace k1581Place{{40, 0}, {40, 3}, 4, 22, 25, 'D', "3D"};

// The 40-track 1541 and the 1571 share the 1541's places; their differences lie in the track count
// and the map.
const HeaderPlace& PlaceOf(Drive drive) { return drive == Drive::k1581 ? k1581Place : k1541Place; }

}  // namespace

int DiskBuilder::LastTrack(Drive drive) {
  switch (drive) {
    case Drive::k1541:
      return 35;
    case Drive::k1541Forty:
      return 40;
    case Drive::k1571:
      return 70;
    case Drive::k1581:
      return 80;
  }
  return 0;
}

int DiskBuilder::Blocks(Drive drive) {
  int blocks = 0;
  for (int t = 1; t <= LastTrack(drive); ++t) blocks += SectorsOn(drive, t);
  return blocks;
}

// The 1541 has four speed zones, with fewer sectors towards the inner tracks. The second side of a
// 1571 repeats them, so track 53 is looked up as 18 and has 19 sectors. Tracks 36 to 40 of the
// long 1541 fall into the last zone. The track is not checked here; BlockIndex does that.
int DiskBuilder::SectorsOn(Drive drive, int track) {
  if (drive == Drive::k1581) return 40;
  if (drive == Drive::k1571 && track > 35) track -= 35;
  if (track <= 17) return 21;
  if (track <= 24) return 19;
  if (track <= 30) return 18;
  return 17;
}

int32_t DiskBuilder::BlockIndex(Drive drive, Ts ts) {
  if (ts.track < 1 || ts.track > LastTrack(drive) || ts.sector >= SectorsOn(drive, ts.track))
    return -1;
  int32_t index = 0;
  for (int t = 1; t < ts.track; ++t) index += SectorsOn(drive, t);
  return index + ts.sector;
}

DiskBuilder::DiskBuilder(Drive drive)
    : drive_(drive),
      image_(static_cast<std::size_t>(Blocks(drive)) * kBlock, 0),
      used_(static_cast<std::size_t>(Blocks(drive)), false) {
  const HeaderPlace& place = PlaceOf(drive);
  auto h = Block(place.header);
  h[0] = place.firstDir.track;
  h[1] = place.firstDir.sector;
  h[2] = static_cast<uint8_t>(place.format);
  // Bit 7 here tells a 1571 that the disk is double-sided.
  h[3] = drive == Drive::k1571 ? 0x80 : 0x00;
  // The fill runs over the name, id and DOS type fields, so it has to come before they are
  // written. On a 1541 it covers offsets 144 to 168.
  std::fill(h.begin() + place.nameOffset, h.begin() + place.dosTypeOffset + 4, 0xA0);
  h[place.dosTypeOffset] = static_cast<uint8_t>(place.dosType[0]);
  h[place.dosTypeOffset + 1] = static_cast<uint8_t>(place.dosType[1]);
  if (drive == Drive::k1581) h[place.dosTypeOffset + 4] = 0;
  Name("TEST DISK");
  Id("01");
  MarkUsed(place.header);
  MarkUsed(place.firstDir);
  if (drive == Drive::k1571) MarkUsed({kSecondBamTrack, 0});
  if (drive == Drive::k1581) {
    // The map of the 1581 fills sectors 1 and 2 of the directory track.
    for (uint8_t s = 1; s <= 2; ++s) {
      MarkUsed({40, s});
      auto bam = Block({40, s});
      // The two map sectors form a chain of their own: 40/1 links to 40/2, which ends it with
      // 0/0xFF.
      bam[0] = s == 1 ? 40 : 0;
      bam[1] = s == 1 ? 2 : 0xFF;
      bam[2] = 'D';
      bam[3] = 0xBB;  // the complement of the format letter
      bam[6] = 0xC0;
    }
  }
  auto d = Block(place.firstDir);
  // Track 0 ends a chain, and the second byte is then the index of the last used byte, here the
  // whole block.
  d[0] = 0;
  d[1] = 0xFF;
  directory_.push_back(place.firstDir);
}

Ts DiskBuilder::HeaderBlock() const { return PlaceOf(drive_).header; }

DiskBuilder& DiskBuilder::Name(std::string_view name) {
  auto h = Block(HeaderBlock());
  int at = PlaceOf(drive_).nameOffset;
  std::fill(h.begin() + at, h.begin() + at + 16, 0xA0);
  // The 16 name bytes are refilled first, so a shorter name leaves no rest of the old one there.
  // The limit of 18 ends right before the id: 144 + 18 = 162 on a 1541, 4 + 18 = 22 on a 1581.
  for (std::size_t i = 0; i < name.size() && i < 18; ++i) h[at + i] = static_cast<uint8_t>(name[i]);
  return *this;
}

DiskBuilder& DiskBuilder::Id(std::string_view id) {
  auto h = Block(HeaderBlock());
  int at = PlaceOf(drive_).idOffset;
  for (std::size_t i = 0; i < 2; ++i)
    h[at + i] = i < id.size() ? static_cast<uint8_t>(id[i]) : 0xA0;
  if (drive_ == Drive::k1581) {
    for (uint8_t s = 1; s <= 2; ++s) {
      auto bam = Block({40, s});
      bam[4] = h[at];
      bam[5] = h[at + 1];
    }
  }
  return *this;
}

DiskBuilder& DiskBuilder::ErrorBytes(uint8_t fill) {
  errorBytes_.assign(used_.size(), fill);
  return *this;
}

DiskBuilder& DiskBuilder::ErrorByte(Ts block, uint8_t code) {
  // Without error bytes so far, the other blocks get the default fill of ErrorBytes, since the
  // image carries either one byte per block or none.
  if (errorBytes_.empty()) ErrorBytes();
  int32_t index = BlockIndex(drive_, block);
  if (index < 0) throw std::out_of_range("DiskBuilder: no such block");
  errorBytes_[static_cast<std::size_t>(index)] = code;
  return *this;
}

DiskBuilder& DiskBuilder::Geos(bool withBorder, std::string_view mark) {
  auto h = Block(HeaderBlock());
  // The mark may take offsets 173 to 188, 16 bytes; a longer one is cut.
  for (std::size_t i = 0; i < mark.size() && 173 + i < 189; ++i) {
    h[173 + i] = static_cast<uint8_t>(mark[i]);
  }
  // A second call keeps the border block of the first, along with the entries in it. Without a
  // border, border_ is still 0/0, and that is what goes into the pointer.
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

// The span points into image_, which keeps its size after construction, so it stays valid while
// other blocks are allocated or written. A block that does not exist throws.
std::span<uint8_t, 256> DiskBuilder::Block(Ts ts) {
  int32_t index = BlockIndex(drive_, ts);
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

// Used and MarkUsed take the index unchecked, so the caller must pass a block that exists on this
// drive.
bool DiskBuilder::Used(Ts ts) const { return used_[BlockIndex(drive_, ts)]; }
void DiskBuilder::MarkUsed(Ts ts) { used_[BlockIndex(drive_, ts)] = true; }

// Leaves out the tracks that Allocate skips, so an empty 1541 disk gives 683 - 19 = 664.
int DiskBuilder::FreeBlocks() const {
  int dirTrack = HeaderBlock().track;
  int free = 0;
  for (int t = 1; t <= LastTrack(drive_); ++t) {
    if (t == dirTrack || (drive_ == Drive::k1571 && t == kSecondBamTrack)) continue;
    for (int s = 0; s < SectorsOn(drive_, t); ++s) {
      free += Used({static_cast<uint8_t>(t), static_cast<uint8_t>(s)}) ? 0 : 1;
    }
  }
  return free;
}

// Takes the first free block, counting up from 1/0 without any interleave, which makes block
// positions predictable for tests. The directory track and track 53 of a 1571 are skipped even
// when they have room.
Ts DiskBuilder::Allocate() {
  int dirTrack = HeaderBlock().track;
  for (int t = 1; t <= LastTrack(drive_); ++t) {
    if (t == dirTrack || (drive_ == Drive::k1571 && t == kSecondBamTrack)) continue;
    for (int s = 0; s < SectorsOn(drive_, t); ++s) {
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
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(std::min(from, data.size())), n,
                b.begin() + 2);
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
    // The directory grows on its own track first, then wherever there is room.
    Ts next{};
    uint8_t dirTrack = HeaderBlock().track;
    for (int s = 0; s < SectorsOn(drive_, dirTrack); ++s) {
      Ts ts{dirTrack, static_cast<uint8_t>(s)};
      if (!Used(ts)) {
        next = ts;
        MarkUsed(ts);
        break;
      }
    }
    // Track 0 means the directory track is full. On a 1541 that happens after 18 directory blocks,
    // as the header takes one of its 19 sectors.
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
        // A zero type byte marks a free slot, so an entry added with type 0 leaves its slot to be
        // handed out again.
        if (b[32 * k + 2] == 0) return {ts, k};
      }
    }
    if (place == DirPlace::kBorder) throw std::length_error("DiskBuilder: border block full");
    // A full directory grows by one block, and just that block is searched on the next round. The
    // border block cannot grow, so its ninth entry throws instead.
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
  for (std::size_t i = 0; i < name.size() && i < 16; ++i)
    entry[3 + i] = static_cast<uint8_t>(name[i]);
  std::size_t blocks = std::max<std::size_t>(1, (data.size() + kData - 1) / kData);
  entry[28] = static_cast<uint8_t>(blocks & 0xFF);
  entry[29] = static_cast<uint8_t>(blocks >> 8);
  return AddEntry(entry, place);
}

Slot DiskBuilder::AddConverted(const Bytes& cvt, DirPlace place) {
  if (cvt.size() < 2 * kData) throw std::invalid_argument("DiskBuilder: converted file too short");
  const DirEntry entry =
      PlaceConverted(cvt, {.allocate = [this] { return Allocate(); },
                           .block = [this](Ts ts) { return Block(ts); },
                           .writeChain = [this](const Bytes& data) { return WriteChain(data); }});
  return AddEntry(entry, place);
}

// Follows the links in the image, so it shows damage made with SetLink or Block. It also stops at
// a link to a block that does not exist, and the repeat test ends loops: 1/0 to 1/1 and back gives
// two blocks.
std::vector<Ts> DiskBuilder::ChainOf(Ts first) const {
  std::vector<Ts> chain;
  Ts ts = first;
  while (ts.track != 0 && BlockIndex(drive_, ts) >= 0 &&
         std::find(chain.begin(), chain.end(), ts) == chain.end()) {
    chain.push_back(ts);
    const uint8_t* b = image_.data() + static_cast<std::size_t>(BlockIndex(drive_, ts)) * kBlock;
    ts = {b[0], b[1]};
  }
  return chain;
}

// The builder's own list, which does not change when a test damages the links; ChainOf on the
// first block reads those.
std::vector<Ts> DiskBuilder::DirectoryChain() const { return directory_; }

// The map entries are overwritten here from used_, so changes a test makes to them through Block
// do not survive; a wrong map has to be made in the returned bytes.
Bytes DiskBuilder::Build() const {
  Bytes out = image_;
  auto blockAt = [&](Ts ts) {
    return out.data() + static_cast<std::size_t>(BlockIndex(drive_, ts)) * kBlock;
  };
  auto freeBits = [&](int t, int& free) {
    // 64 bits, since a 1581 track has 40 sectors.
    uint64_t bits = 0;
    free = 0;
    for (int s = 0; s < SectorsOn(drive_, t); ++s) {
      if (!used_[BlockIndex(drive_, {static_cast<uint8_t>(t), static_cast<uint8_t>(s)})]) {
        bits |= uint64_t{1} << s;
        ++free;
      }
    }
    return bits;
  };
  // The block availability map: per track a count of free blocks and a bit
  // per sector, set when free. On a 1571 track 53 holds the bits of the
  // second side; on a 1581 sectors 1 and 2 of track 40 hold 40 tracks each.
  for (int t = 1; t <= LastTrack(drive_); ++t) {
    int free = 0;
    uint64_t bits = freeBits(t, free);
    uint8_t* e = nullptr;
    int bytes = 3;
    if (drive_ == Drive::k1581) {
      // Six bytes per track, a count and five of bits, so track 40 ends at offset 255 of sector 1
      // and track 41 starts sector 2 at offset 16.
      e = blockAt({40, static_cast<uint8_t>(t <= 40 ? 1 : 2)}) + 16 + 6 * ((t - 1) % 40);
      bytes = 5;
    } else if (t <= 35) {
      // Track 1 starts at offset 4 and track 35 ends at 143, right before the disk name.
      e = blockAt(HeaderBlock()) + 4 * t;
    } else if (drive_ == Drive::k1541Forty) {
      // Tracks 36 to 40 in the places the common 40-track DOS keeps them.
      e = blockAt(HeaderBlock()) + 192 + 4 * (t - 36);
    } else {
      // The second side is split: the counts are in the header block from offset 221, the bits in
      // 53/0 with three bytes per track, so the common layout below does not fit.
      blockAt(HeaderBlock())[221 + (t - 36)] = static_cast<uint8_t>(free);
      uint8_t* side2 = blockAt({kSecondBamTrack, 0}) + 3 * (t - 36);
      for (int i = 0; i < 3; ++i) side2[i] = static_cast<uint8_t>(bits >> (8 * i));
      continue;
    }
    e[0] = static_cast<uint8_t>(free);
    // Sector 0 is the lowest bit of the first byte. Track 18 of an empty 1541 disk, with sectors 0
    // and 1 used, gets the count 17 and the bytes FC FF 07.
    for (int i = 0; i < bytes; ++i) e[1 + i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  out.insert(out.end(), errorBytes_.begin(), errorBytes_.end());
  return out;
}

std::string DiskBuilder::Write(const std::string& path) const {
  Bytes bytes = Build();
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this one test catches it as well as a
  // failed write.
  if (!f) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace geos::test
