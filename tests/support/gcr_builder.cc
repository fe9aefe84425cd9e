#include "tests/support/gcr_builder.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace geos::test {
namespace {

constexpr int kBlock = 256;
constexpr int kSideTracks = 35;
constexpr int kEntriesPerSide = 84;
constexpr uint8_t kSync = 0xFF;
constexpr uint8_t kGap = 0x55;
constexpr int kSyncBytes = 5;
constexpr int kHeaderGapBytes = 9;
constexpr int kTailGapBytes = 8;
constexpr int kHeaderGcrBytes = 10, kDataGcrBytes = 325;

// Nibbles 0 to F as the five bits GCR writes for them.
constexpr uint8_t kFiveBits[16] = {0x0A, 0x0B, 0x12, 0x13, 0x0E, 0x0F, 0x16, 0x17,
                                   0x09, 0x19, 0x1A, 0x1B, 0x0D, 0x1D, 0x1E, 0x15};

// The bytes a 1541 writes on a track of each speed zone (MNIB's sizes).
int TrackSize(int sectors) {
  switch (sectors) {
    case 21:
      return 7692;
    case 19:
      return 7142;
    case 18:
      return 6666;
  }
  return 6250;
}
int SpeedZone(int sectors) { return sectors == 21 ? 3 : sectors == 19 ? 2 : sectors == 18 ? 1 : 0; }

void FlipBit(Bytes& bytes, std::size_t bit) {
  bytes[bit / 8] = static_cast<uint8_t>(bytes[bit / 8] ^ (0x80 >> (bit % 8)));
}

void PutLong(Bytes& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// The header, the track tables and every track, each in a slot of
// 2 + maxTrackSize bytes filled up with 0xFF. tracks[e] is entry e's data
// (empty: no data).
Bytes Assemble(bool doubleSided, int entries, int maxTrackSize, const std::vector<Bytes>& tracks,
               const std::vector<int>& speeds) {
  std::string_view signature = doubleSided ? "GCR-1571" : "GCR-1541";
  Bytes out(signature.begin(), signature.end());
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(entries));
  out.push_back(static_cast<uint8_t>(maxTrackSize & 0xFF));
  out.push_back(static_cast<uint8_t>(maxTrackSize >> 8));
  std::size_t table = out.size();
  out.resize(table + 8 * static_cast<std::size_t>(entries), 0);
  for (int e = 0; e < entries; ++e) {
    PutLong(out, table + 4 * static_cast<std::size_t>(entries + e),
            static_cast<uint32_t>(speeds[static_cast<std::size_t>(e)]));
    const Bytes& t = tracks[static_cast<std::size_t>(e)];
    if (t.empty()) continue;
    PutLong(out, table + 4 * static_cast<std::size_t>(e), static_cast<uint32_t>(out.size()));
    out.push_back(static_cast<uint8_t>(t.size() & 0xFF));
    out.push_back(static_cast<uint8_t>(t.size() >> 8));
    out.insert(out.end(), t.begin(), t.end());
    if (static_cast<int>(t.size()) < maxTrackSize)
      out.insert(out.end(), static_cast<std::size_t>(maxTrackSize) - t.size(), 0xFF);
  }
  return out;
}

}  // namespace

Bytes GcrEncode(const Bytes& bytes) {
  if (bytes.size() % 4 != 0) throw std::invalid_argument("GcrEncode: not groups of four");
  Bytes out;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    uint64_t bits = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      bits = bits << 10 | static_cast<uint64_t>(kFiveBits[bytes[i + k] >> 4]) << 5 |
             kFiveBits[bytes[i + k] & 0xF];
    }
    for (int k = 4; k >= 0; --k) out.push_back(static_cast<uint8_t>(bits >> (8 * k)));
  }
  return out;
}

int GcrBuilder::Sectors(bool doubleSided, int track) {
  if (doubleSided && track > kSideTracks) track -= kSideTracks;
  if (track <= 17) return 21;
  if (track <= 24) return 19;
  if (track <= 30) return 18;
  return 17;
}

GcrBuilder::GcrBuilder(const Bytes& image, int tracks, bool doubleSided)
    : image_(image),
      tracks_(tracks),
      doubleSided_(doubleSided),
      entries_(doubleSided ? 2 * kEntriesPerSide : kEntriesPerSide) {
  int blocks = 0;
  for (int t = 1; t <= tracks; ++t) blocks += Sectors(doubleSided, t);
  if (image_.size() < static_cast<std::size_t>(blocks) * kBlock)
    throw std::invalid_argument("GcrBuilder: image too small");
  // The ID of the header block 18/0.
  std::size_t header = 357 * kBlock;
  id_[0] = image_[header + 162];
  id_[1] = image_[header + 163];
}

GcrBuilder GcrBuilder::G64(const Bytes& image, int tracks) {
  return GcrBuilder(image, tracks, false);
}
GcrBuilder GcrBuilder::G71(const Bytes& image) { return GcrBuilder(image, 2 * kSideTracks, true); }

GcrBuilder& GcrBuilder::Id(uint8_t first, uint8_t second) {
  id_[0] = first;
  id_[1] = second;
  return *this;
}
GcrBuilder& GcrBuilder::HeaderId(int track, int sector, uint8_t first, uint8_t second) {
  Damage& d = damage_[{track, sector}];
  d.wrongId = true;
  d.id[0] = first;
  d.id[1] = second;
  return *this;
}
GcrBuilder& GcrBuilder::FlipHeaderBit(int track, int sector, int bit) {
  damage_[{track, sector}].headerFlip = bit;
  return *this;
}
GcrBuilder& GcrBuilder::FlipDataBit(int track, int sector, int bit) {
  damage_[{track, sector}].dataFlip = bit;
  return *this;
}
GcrBuilder& GcrBuilder::DropHeader(int track, int sector) {
  damage_[{track, sector}].noHeader = true;
  return *this;
}
GcrBuilder& GcrBuilder::DropData(int track, int sector) {
  damage_[{track, sector}].noData = true;
  return *this;
}
GcrBuilder& GcrBuilder::BadDataChecksum(int track, int sector) {
  damage_[{track, sector}].badChecksum = true;
  return *this;
}
GcrBuilder& GcrBuilder::NoSync(int track) {
  noSync_.insert(track);
  return *this;
}
GcrBuilder& GcrBuilder::Unformatted(int track) {
  unformatted_.insert(track);
  return *this;
}
GcrBuilder& GcrBuilder::ExtraTrack(int track) {
  extra_.insert(track);
  return *this;
}
GcrBuilder& GcrBuilder::Rotate(int bits) {
  rotate_ = bits;
  return *this;
}
GcrBuilder& GcrBuilder::Entries(int entries) {
  entries_ = entries;
  return *this;
}
GcrBuilder& GcrBuilder::MaxTrackSize(int size) {
  maxTrackSize_ = size;
  return *this;
}
GcrBuilder& GcrBuilder::HalfTracks() {
  halfTracks_ = true;
  return *this;
}

int GcrBuilder::Entry(int track) const {
  if (doubleSided_ && track > kSideTracks) return kEntriesPerSide + 2 * (track - kSideTracks - 1);
  return 2 * (track - 1);
}

Bytes GcrBuilder::Track(int track) const {
  int sectors = Sectors(doubleSided_, track);
  bool inImage = track <= tracks_;
  std::size_t first = 0;
  for (int t = 1; t < track && inImage; ++t)
    first += static_cast<std::size_t>(Sectors(doubleSided_, t));
  uint8_t sync = noSync_.count(track) ? kGap : kSync;
  Bytes out;
  for (int s = 0; s < sectors; ++s) {
    auto found = damage_.find({track, s});
    Damage d = found == damage_.end() ? Damage{} : found->second;
    // The header: 0x08, checksum, sector, track, the ID's second byte,
    // its first, two fill bytes 0x0F.
    uint8_t id0 = d.wrongId ? d.id[0] : id_[0], id1 = d.wrongId ? d.id[1] : id_[1];
    Bytes header{0x08, 0,   static_cast<uint8_t>(s), static_cast<uint8_t>(track), id1, id0,
                 0x0F, 0x0F};
    header[1] = static_cast<uint8_t>(header[2] ^ header[3] ^ header[4] ^ header[5]);
    Bytes headerGcr = GcrEncode(header);
    if (d.headerFlip >= 0) FlipBit(headerGcr, static_cast<std::size_t>(d.headerFlip));
    // The data block: 0x07, the 256 bytes, their checksum, two zero bytes.
    Bytes data{0x07};
    uint8_t sum = 0;
    for (int i = 0; i < kBlock; ++i) {
      uint8_t b =
          inImage
              ? image_[(first + static_cast<std::size_t>(s)) * kBlock + static_cast<std::size_t>(i)]
              : 0;
      data.push_back(b);
      sum ^= b;
    }
    data.push_back(static_cast<uint8_t>(d.badChecksum ? sum ^ 1 : sum));
    data.push_back(0);
    data.push_back(0);
    Bytes dataGcr = GcrEncode(data);
    if (d.dataFlip >= 0) FlipBit(dataGcr, static_cast<std::size_t>(d.dataFlip));

    if (d.noHeader) {
      out.insert(out.end(), kSyncBytes + kHeaderGcrBytes, kGap);
    } else {
      out.insert(out.end(), kSyncBytes, sync);
      out.insert(out.end(), headerGcr.begin(), headerGcr.end());
    }
    out.insert(out.end(), kHeaderGapBytes, kGap);
    if (d.noData) {
      out.insert(out.end(), kSyncBytes + kDataGcrBytes, kGap);
    } else {
      out.insert(out.end(), kSyncBytes, sync);
      out.insert(out.end(), dataGcr.begin(), dataGcr.end());
    }
    out.insert(out.end(), kTailGapBytes, kGap);
  }
  out.resize(
      static_cast<std::size_t>(std::max<int>(TrackSize(sectors), static_cast<int>(out.size()))),
      kGap);
  // Bit i of the result is bit i - rotate of the track, around the end.
  long bits = static_cast<long>(out.size() * 8);
  long shift = (rotate_ % bits + bits) % bits;
  if (shift == 0) return out;
  std::size_t n = static_cast<std::size_t>(bits), r = static_cast<std::size_t>(shift);
  Bytes turned(out.size(), 0);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t from = (i + n - r) % n;
    if (out[from / 8] & (0x80 >> (from % 8)))
      turned[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return turned;
}

Bytes GcrBuilder::Build() const {
  std::vector<Bytes> tracks(static_cast<std::size_t>(entries_));
  std::vector<int> speeds(static_cast<std::size_t>(entries_), 0);
  int last = doubleSided_ ? 2 * kSideTracks : 42;
  for (int t = 1; t <= last; ++t) {
    int e = Entry(t);
    if (e >= entries_) continue;
    int sectors = Sectors(doubleSided_, t);
    speeds[static_cast<std::size_t>(e)] = SpeedZone(sectors);
    if (e + 1 < entries_) speeds[static_cast<std::size_t>(e + 1)] = SpeedZone(sectors);
    if (unformatted_.count(t) || (t > tracks_ && !extra_.count(t))) continue;
    tracks[static_cast<std::size_t>(e)] = Track(t);
    if (halfTracks_ && e + 1 < entries_)
      tracks[static_cast<std::size_t>(e + 1)] = tracks[static_cast<std::size_t>(e)];
  }
  return Assemble(doubleSided_, entries_, maxTrackSize_, tracks, speeds);
}

Bytes G64OfTracks(const std::vector<Bytes>& tracks, bool doubleSided, int maxTrackSize) {
  int entries = doubleSided ? 2 * kEntriesPerSide : kEntriesPerSide;
  std::vector<Bytes> byEntry(static_cast<std::size_t>(entries));
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    int track = static_cast<int>(t) + 1;
    int e = doubleSided && track > kSideTracks ? kEntriesPerSide + 2 * (track - kSideTracks - 1)
                                               : 2 * (track - 1);
    if (e < entries) byEntry[static_cast<std::size_t>(e)] = tracks[t];
  }
  return Assemble(doubleSided, entries, maxTrackSize, byEntry,
                  std::vector<int>(static_cast<std::size_t>(entries), 3));
}

uint32_t G64EntryOffset(const Bytes& g64, int entry) {
  std::size_t at = 12 + 4 * static_cast<std::size_t>(entry);
  return static_cast<uint32_t>(g64[at] | g64[at + 1] << 8 | g64[at + 2] << 16 |
                               static_cast<uint32_t>(g64[at + 3]) << 24);
}

void SetG64EntryOffset(Bytes& g64, int entry, uint32_t offset) {
  PutLong(g64, 12 + 4 * static_cast<std::size_t>(entry), offset);
}

}  // namespace geos::test
