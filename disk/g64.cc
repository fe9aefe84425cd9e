#include "disk/g64.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

#include "disk/geometry.h"
#include "frame/bytes.h"

namespace geos {
namespace {

// The file header: the signature, a version byte, the number of entries of
// the track table (half-tracks from track 1.0 on: entry 2n is track n + 1,
// entry 2n + 1 track n + 1.5) and the largest track size; then the table of
// track offsets and the table of speed zones, four bytes an entry each. An
// offset of 0 means the file holds no data for that track. The speeds only
// tell how fast the bits were written; the bits themselves are all a
// decoder needs.
constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kEntriesOffset = 9;
constexpr std::size_t kMaxTrackSizeOffset = 10;
constexpr std::size_t kTrackTableOffset = 12;
constexpr std::size_t kEntryBytes = 4;
constexpr uint8_t kVersion = 0;
// A 1541 head reaches track 42.5, 84 entries; a G71 holds the entries of
// the second side after the 84 of the first.
constexpr int kEntriesPerSide = 84;
// At the offset: the number of bytes the track holds, then its bits, the
// first bit in bit 7 of the first byte.
constexpr std::size_t kTrackLengthBytes = 2;

// The directory track, whose headers carry the disk's ID.
constexpr uint8_t kDirectoryTrack = 18;

// A sync mark is a run of at least ten one bits; GCR data never holds more
// than eight in a row, so a sync is never data. The block after a sync
// begins at the first zero bit.
constexpr int kSyncBits = 10;
// GCR writes each nibble as five bits: four data bytes as five GCR bytes,
// a group of 40 bits.
constexpr std::size_t kGroupBits = 40;
// The header block: 0x08, a checksum (the exclusive or of the next four
// bytes), the sector, the track, the two ID bytes, two fill bytes; ten GCR
// bytes.
constexpr uint8_t kHeaderMark = 0x08;
constexpr int kHeaderGroups = 2;
constexpr int kHeaderChecksum = 1, kHeaderSector = 2, kHeaderTrack = 3, kHeaderId = 4;
// The data block: 0x07, 256 data bytes, their checksum (exclusive or), two
// fill bytes; 325 GCR bytes.
constexpr uint8_t kDataMark = 0x07;
constexpr int kDataGroups = 65;
constexpr int kDataChecksum = 1 + kBlockSize;
// A sector may run on over the end of the track into its start: the
// decoder reads the track followed by this much of its start again, enough
// for the last sector's data block and the gap before it.
constexpr std::size_t kWrapBytes = 512;
// Reading 40 bits loads eight bytes, the last of them past the group.
constexpr std::size_t kLoadPadding = 8;

// The five-bit codes of the nibbles 0 to F.
constexpr std::array<uint8_t, 16> kGcrCodes{0x0A, 0x0B, 0x12, 0x13, 0x0E, 0x0F, 0x16, 0x17,
                                            0x09, 0x19, 0x1A, 0x1B, 0x0D, 0x1D, 0x1E, 0x15};
constexpr uint16_t kNotGcr = 0x100;

// Ten GCR bits to the byte they write, kNotGcr set when either half is no
// code.
constexpr std::array<uint16_t, 1024> MakePairTable() {
  std::array<uint8_t, 32> nibble{};
  nibble.fill(0xFF);
  for (int n = 0; n < 16; ++n) nibble[kGcrCodes[n]] = static_cast<uint8_t>(n);
  std::array<uint16_t, 1024> table{};
  for (int bits = 0; bits < 1024; ++bits) {
    uint8_t high = nibble[bits >> 5], low = nibble[bits & 0x1F];
    table[bits] = high == 0xFF || low == 0xFF ? kNotGcr : static_cast<uint16_t>(high << 4 | low);
  }
  return table;
}
constexpr std::array<uint16_t, 1024> kGcrPairs = MakePairTable();

// Better reads of a sector replace worse ones when a track holds it twice.
constexpr int Rank(SectorStatus status) {
  switch (status) {
    case SectorStatus::kGood:
      return 0;
    case SectorStatus::kDataChecksum:
      return 1;
    case SectorStatus::kIdMismatch:
    case SectorStatus::kDataNotFound:
      return 2;
    case SectorStatus::kHeaderChecksum:
      return 3;
    case SectorStatus::kHeaderNotFound:
      return 4;
    case SectorStatus::kNoSync:
      return 5;
  }
  return 5;
}

// A header was read with its checksum right: the sector was found.
constexpr bool HeaderRead(SectorStatus status) { return Rank(status) <= 2; }

struct SectorRead {
  SectorStatus status = SectorStatus::kHeaderNotFound;
  std::array<uint8_t, 2> id{};
};

// One track's bits: the track, then kWrapBytes of its start again (or the
// whole track when it is shorter), then zero padding for the loads.
class TrackBits {
 public:
  void Load(std::span<const uint8_t> track) {
    std::size_t wrap = std::min(track.size(), kWrapBytes);
    bytes_.assign(track.size() + wrap + kLoadPadding, 0);
    std::memcpy(bytes_.data(), track.data(), track.size());
    std::memcpy(bytes_.data() + track.size(), track.data(), wrap);
    trackBits_ = track.size() * 8;
    readableBits_ = (track.size() + wrap) * 8;
  }
  std::size_t TrackBitCount() const { return trackBits_; }
  std::size_t ReadableBits() const { return readableBits_; }

  // The one bits the track ends with, which run on into its start.
  int TrailingOnes() const {
    int ones = 0;
    for (std::size_t i = trackBits_ / 8; i-- > 0;) {
      if (bytes_[i] != 0xFF) return ones + std::countr_one(bytes_[i]);
      ones += 8;
    }
    return ones;
  }

  // The first bit after the next sync mark that ends at from or later and
  // before end; run is the number of one bits just before from (only for
  // a byte boundary). npos when there is none.
  std::size_t NextSync(std::size_t from, std::size_t end, int run) const {
    std::size_t i = from / 8, stop = (end + 7) / 8;
    if (i >= stop) return npos;
    // Bits before from count as zeros.
    uint8_t b = static_cast<uint8_t>(bytes_[i] & (0xFFu >> (from % 8)));
    for (;;) {
      if (b == 0xFF) {
        run += 8;
      } else {
        int lead = std::countl_one(b);
        if (run + lead >= kSyncBits) {
          std::size_t at = i * 8 + static_cast<std::size_t>(lead);
          return at < end ? at : npos;
        }
        run = std::countr_one(b);
      }
      if (++i >= stop) return npos;
      b = bytes_[i];
    }
  }

  // Decodes groups of 40 bits from bit on, four values each: the byte, or
  // kNotGcr set when the bits are no GCR. The caller keeps bit +
  // groups * 40 within ReadableBits.
  void Decode(std::size_t bit, int groups, uint16_t* out) const {
    for (int g = 0; g < groups; ++g, bit += kGroupBits) {
      const uint8_t* p = bytes_.data() + bit / 8;
      uint64_t word = 0;
      for (std::size_t k = 0; k < 8; ++k) word = word << 8 | p[k];
      word = (word << (bit % 8)) >> 24;
      for (int k = 0; k < 4; ++k) *out++ = kGcrPairs[(word >> (30 - 10 * k)) & 0x3FF];
    }
  }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  std::vector<uint8_t> bytes_;
  std::size_t trackBits_ = 0, readableBits_ = 0;
};

// Reads every sector of one track from its bits as the drive does: a sync,
// a header block naming the sector, the next sync, its data block.
class TrackReader {
 public:
  TrackReader(uint8_t track, std::span<SectorRead> reads, std::span<uint8_t> data)
      : track_(track), reads_(reads), data_(data) {}

  void Read(const TrackBits& bits) {
    const std::size_t trackEnd = bits.TrackBitCount(), readable = bits.ReadableBits();
    std::size_t pos = 0;
    int run = bits.TrailingOnes();
    bool synced = false;
    for (;;) {
      // Past the end of the track only the data block of the last header
      // is looked for: everything else there was read at the start.
      std::size_t at = bits.NextSync(pos, pending_ >= 0 ? readable : trackEnd, run);
      run = 0;
      if (at == TrackBits::npos || at + kGroupBits > readable) break;
      synced = true;
      bits.Decode(at, 1, block_.data());
      uint16_t mark = block_[0];
      if (mark == kHeaderMark) {
        EndPending(SectorStatus::kDataNotFound);
        if (at >= trackEnd || at + kHeaderGroups * kGroupBits > readable) break;
        ReadHeader(bits, at);
        pos = at + kHeaderGroups * kGroupBits;
      } else if (mark == kDataMark && pending_ >= 0) {
        if (at + kDataGroups * kGroupBits > readable) break;
        ReadData(bits, at);
        pos = at + kDataGroups * kGroupBits;
        if (pos >= trackEnd) break;
      } else {
        EndPending(SectorStatus::kDataNotFound);
        if (at >= trackEnd) break;
        pos = at + 1;
      }
    }
    EndPending(SectorStatus::kDataNotFound);
    if (!synced) {
      for (SectorRead& r : reads_) r.status = SectorStatus::kNoSync;
    }
  }

 private:
  void ReadHeader(const TrackBits& bits, std::size_t at) {
    bits.Decode(at, kHeaderGroups, block_.data());
    const uint16_t* h = block_.data();
    // A header that does not say which sector of this track it is, is no
    // header this track's sectors are looked for by.
    if (h[kHeaderTrack] != track_ || h[kHeaderSector] >= reads_.size()) return;
    int sector = h[kHeaderSector];
    if (reads_[static_cast<std::size_t>(sector)].status == SectorStatus::kGood) return;
    uint16_t check = h[kHeaderChecksum] | h[kHeaderId] | h[kHeaderId + 1];
    if ((check & kNotGcr) != 0 || h[kHeaderChecksum] != (h[kHeaderSector] ^ h[kHeaderTrack] ^
                                                         h[kHeaderId] ^ h[kHeaderId + 1])) {
      Note(sector, SectorStatus::kHeaderChecksum, {}, false);
      return;
    }
    pending_ = sector;
    pendingId_ = {static_cast<uint8_t>(h[kHeaderId]), static_cast<uint8_t>(h[kHeaderId + 1])};
  }

  void ReadData(const TrackBits& bits, std::size_t at) {
    bits.Decode(at, kDataGroups, block_.data());
    uint16_t flags = 0, sum = 0;
    for (int i = 1; i <= kBlockSize; ++i) {
      flags |= block_[static_cast<std::size_t>(i)];
      sum ^= block_[static_cast<std::size_t>(i)];
    }
    flags |= block_[kDataChecksum];
    bool good = (flags & kNotGcr) == 0 && sum == block_[kDataChecksum];
    int sector = pending_;
    pending_ = -1;
    Note(sector, good ? SectorStatus::kGood : SectorStatus::kDataChecksum, pendingId_, true);
  }

  void EndPending(SectorStatus status) {
    if (pending_ < 0) return;
    Note(pending_, status, pendingId_, false);
    pending_ = -1;
  }

  void Note(int sector, SectorStatus status, std::array<uint8_t, 2> id, bool withData) {
    SectorRead& r = reads_[static_cast<std::size_t>(sector)];
    if (Rank(status) >= Rank(r.status)) return;
    r.status = status;
    r.id = id;
    if (!withData) return;
    uint8_t* out = data_.data() + static_cast<std::size_t>(sector) * kBlockSize;
    for (int i = 0; i < kBlockSize; ++i) out[i] = static_cast<uint8_t>(block_[1 + i]);
  }

  uint8_t track_;
  std::span<SectorRead> reads_;
  std::span<uint8_t> data_;
  std::array<uint16_t, kDataGroups * 4> block_{};
  int pending_ = -1;  // the sector whose header was read last, waiting for its data
  std::array<uint8_t, 2> pendingId_{};
};

// Where the sectors of each track lie: the 1571's layout for a G71, the
// 1541's of 42 tracks for a G64, which as far as it goes is every 1541's.
struct Layout {
  const DiskFormat& full;
  bool DoubleSided() const { return full.kind == DiskKind::k1571; }
  uint8_t Sectors(uint8_t track) const { return SectorsOnTrack(full, track); }
  std::size_t FirstBlock(uint8_t track) const {
    return static_cast<std::size_t>(BlockNumberOn(full, track, 0));
  }
  // The table entry of a track's whole-track bits.
  int Entry(uint8_t track) const {
    if (DoubleSided() && track > k1541SideTracks)
      return kEntriesPerSide + 2 * (track - k1541SideTracks - 1);
    return 2 * (track - 1);
  }
};

// The bits of a track, or nothing when the file has none for it: no entry,
// an offset of 0, or data that would lie beyond the end of the file or be
// longer than the largest track the header allows.
std::span<const uint8_t> TrackData(std::span<const uint8_t> file, int entry, int entries) {
  if (entry >= entries) return {};
  uint32_t offset =
      ReadLong(file, kTrackTableOffset + kEntryBytes * static_cast<std::size_t>(entry));
  if (offset == 0 || offset > file.size() || file.size() - offset < kTrackLengthBytes) return {};
  std::size_t length = ReadWord(file, offset);
  if (length > ReadWord(file, kMaxTrackSizeOffset)) return {};
  if (file.size() - offset - kTrackLengthBytes < length) return {};
  return file.subspan(offset + kTrackLengthBytes, length);
}

// The disk's ID: the one most headers of the directory track carry, or of
// all tracks when none of the directory track could be read.
std::array<uint8_t, 2> DiskId(const std::vector<SectorRead>& reads, const Layout& layout) {
  auto majority = [&](std::size_t first, std::size_t end) -> std::optional<std::array<uint8_t, 2>> {
    std::vector<std::pair<std::array<uint8_t, 2>, int>> counts;
    for (std::size_t b = first; b < end; ++b) {
      const SectorRead& r = reads[b];
      if (!HeaderRead(r.status)) continue;
      auto it =
          std::find_if(counts.begin(), counts.end(), [&](auto& c) { return c.first == r.id; });
      if (it == counts.end())
        counts.push_back({r.id, 1});
      else
        ++it->second;
    }
    if (counts.empty()) return std::nullopt;
    return std::max_element(counts.begin(), counts.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
  };
  std::size_t dir = layout.FirstBlock(kDirectoryTrack);
  if (auto id = majority(dir, dir + layout.Sectors(kDirectoryTrack))) return *id;
  return majority(0, reads.size()).value_or(std::array<uint8_t, 2>{});
}

// The kind of a G64's disk: 35 tracks, unless a drive formatted tracks
// beyond (a header of such a track was read); nibblers store tracks 36 to
// 42 of every disk, formatted or not.
const DiskFormat& FormatRead(const std::vector<SectorRead>& reads, const Layout& layout) {
  if (layout.DoubleSided()) return layout.full;
  uint8_t last = k1541SideTracks;
  for (uint8_t t = k1541SideTracks + 1; t <= LastTrackOf(layout.full); ++t) {
    std::size_t first = layout.FirstBlock(t);
    for (std::size_t s = 0; s < layout.Sectors(t); ++s) {
      if (Rank(reads[first + s].status) < Rank(SectorStatus::kHeaderNotFound)) last = t;
    }
  }
  for (const DiskFormat* f : {&FormatOf(DiskKind::k1541), &FormatOf(DiskKind::k1541Forty),
                              &FormatOf(DiskKind::k1541FortyOne)}) {
    if (last <= LastTrackOf(*f)) return *f;
  }
  return layout.full;
}

}  // namespace

bool IsGcrImage(std::span<const uint8_t> bytes) {
  auto starts = [&](std::string_view signature) {
    return bytes.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin());
  };
  return starts(kG64Signature) || starts(kG71Signature);
}

GcrDisk DecodeGcrImage(std::span<const uint8_t> bytes) {
  GcrDisk disk;
  if (!IsGcrImage(bytes)) {
    disk.fault = "signature";
    return disk;
  }
  if (bytes.size() < kTrackTableOffset) {
    disk.fault = "track table";
    return disk;
  }
  if (bytes[kVersionOffset] != kVersion) {
    disk.fault = "version";
    return disk;
  }
  bool doubleSided = std::equal(kG71Signature.begin(), kG71Signature.end(), bytes.begin());
  Layout layout{FormatOf(doubleSided ? DiskKind::k1571 : DiskKind::k1541FortyTwo)};
  int entries = bytes[kEntriesOffset];
  if (entries == 0 || entries > (doubleSided ? 2 : 1) * kEntriesPerSide) {
    disk.fault = "track count";
    return disk;
  }
  if (bytes.size() < kTrackTableOffset + 2 * kEntryBytes * static_cast<std::size_t>(entries)) {
    disk.fault = "track table";
    return disk;
  }

  std::vector<SectorRead> reads(static_cast<std::size_t>(layout.full.blocks));
  std::vector<uint8_t> data(reads.size() * kBlockSize, 0);
  TrackBits bits;
  for (uint8_t t = 1; t <= LastTrackOf(layout.full); ++t) {
    std::size_t first = layout.FirstBlock(t), sectors = layout.Sectors(t);
    std::span<SectorRead> trackReads(reads.data() + first, sectors);
    std::span<const uint8_t> track = TrackData(bytes, layout.Entry(t), entries);
    if (track.empty()) {
      for (SectorRead& r : trackReads) r.status = SectorStatus::kNoSync;
      continue;
    }
    bits.Load(track);
    TrackReader(t, trackReads, std::span(data).subspan(first * kBlockSize, sectors * kBlockSize))
        .Read(bits);
  }

  disk.format = &FormatRead(reads, layout);
  disk.id = DiskId(reads, layout);
  std::size_t blocks = static_cast<std::size_t>(disk.format->blocks);
  disk.image.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(blocks * kBlockSize));
  disk.image.resize(blocks * (kBlockSize + 1));
  uint8_t* errorBytes = disk.image.data() + blocks * kBlockSize;
  for (std::size_t b = 0; b < blocks; ++b) {
    SectorStatus status = reads[b].status;
    if (HeaderRead(status) && reads[b].id != disk.id) status = SectorStatus::kIdMismatch;
    errorBytes[b] = static_cast<uint8_t>(status);
    if (status != SectorStatus::kGood) ++disk.badBlocks;
  }
  return disk;
}

}  // namespace geos
