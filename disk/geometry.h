// Where each sector of a disk image lies: one table of the image kinds the
// suite reads (1541 with 35 or 40 tracks, 1571, 1581; 41 and 42 tracks and
// the 1581 of 81 in a table beside it; the native partitions of CMD drives,
// whose size is their own, made by NativeFormat), each with its track zones, the sizes its files come
// in and where its header block sits, and the one checked accessor that
// turns a track and sector into a block number. Every chain walk of the
// suite asks this table.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace geos {

inline constexpr int kBlockSize = 256;
inline constexpr int32_t kNoBlock = -1;

// Tracks are laid out zone by zone, sector 0 first within each track; the
// outer zones of the 1541 and 1571 hold more sectors.
struct TrackZone {
  uint8_t firstTrack;
  uint8_t lastTrack;
  uint16_t sectorsPerTrack;  // up to 256 (a native partition's tracks)
  int32_t firstBlock;
};

// One side of a 1541 disk; the 1571 has a second one like it, 683 blocks on.
inline constexpr std::array<TrackZone, 4> k1541Zones{{
    {1, 17, 21, 0},
    {18, 24, 19, 357},
    {25, 30, 18, 490},
    {31, 35, 17, 598},
}};
// The tracks of one side of a 1541 or 1571 disk.
inline constexpr uint8_t k1541SideTracks = 35;
// Drives that step beyond track 35 write tracks 36 to 40 like track 35.
inline constexpr std::array<TrackZone, 5> k1541FortyZones{{
    k1541Zones[0],
    k1541Zones[1],
    k1541Zones[2],
    k1541Zones[3],
    {36, 40, 17, 683},
}};
// Extended DOSes step on to track 41 or 42, again like track 35.
inline constexpr std::array<TrackZone, 5> k1541FortyOneZones{{
    k1541Zones[0],
    k1541Zones[1],
    k1541Zones[2],
    k1541Zones[3],
    {36, 41, 17, 683},
}};
inline constexpr std::array<TrackZone, 5> k1541FortyTwoZones{{
    k1541Zones[0],
    k1541Zones[1],
    k1541Zones[2],
    k1541Zones[3],
    {36, 42, 17, 683},
}};
inline constexpr std::array<TrackZone, 8> k1571Zones{{
    k1541Zones[0],
    k1541Zones[1],
    k1541Zones[2],
    k1541Zones[3],
    {36, 52, 21, 683},
    {53, 59, 19, 683 + 357},
    {60, 65, 18, 683 + 490},
    {66, 70, 17, 683 + 598},
}};
// The 1581 has 80 tracks of 40 sectors each; some images carry an 81st,
// which a 1581 can format too.
inline constexpr std::array<TrackZone, 1> k1581Zones{{{1, 80, 40, 0}}};
inline constexpr std::array<TrackZone, 1> k1581EightyOneZones{{{1, 81, 40, 0}}};
// A native partition of a CMD drive: up to 255 tracks of 256 sectors, the
// last track cut short when the partition's size is not whole tracks.
inline constexpr int kNativeSectorsPerTrack = 256;
inline constexpr int kNativeMaxTracks = 255;

// Where the header block of a kind lies and the marks its drive writes
// there: the format letter at offset 2 and the DOS type, the disk name and
// the disk ID at their offsets. Its first two bytes link to the first
// directory block, which lies on the same track.
struct HeaderLayout {
  uint8_t track;
  uint8_t sector;
  char formatMark;
  std::string_view dosType;
  int dosTypeOffset;
  int nameOffset;  // 18 bytes, cut at the first 0xA0
  int idOffset;
};
inline constexpr int kFormatMarkOffset = 2;
inline constexpr HeaderLayout k1541Header{18, 0, 'A', "2A", 165, 144, 162};
inline constexpr HeaderLayout k1581Header{40, 0, 'D', "3D", 25, 4, 22};
// A native partition's header block is 1/1 (1/0 is kept for a boot block),
// its fields where the 1581 has them.
inline constexpr HeaderLayout kNativeHeader{1, 1, 'H', "1H", 25, 4, 22};

enum class DiskKind : uint8_t {
  k1541,
  k1541Forty,
  k1571,
  k1581,
  k1541FortyOne,
  k1541FortyTwo,
  k1581EightyOne,
  kNative,
};

struct DiskFormat {
  DiskKind kind;
  std::string_view drive;  // the drive's number, as the viewer shows it
  int32_t blocks;
  std::span<const TrackZone> zones;
  HeaderLayout header;
};

inline constexpr std::array<DiskFormat, 4> kDiskFormats{{
    {DiskKind::k1541, "1541", 683, k1541Zones, k1541Header},
    {DiskKind::k1541Forty, "1541", 768, k1541FortyZones, k1541Header},
    {DiskKind::k1571, "1571", 1366, k1571Zones, k1541Header},
    {DiskKind::k1581, "1581", 3200, k1581Zones, k1581Header},
}};

// Images of 41 and 42 tracks (G64 files hold them too), read as the
// 40-track kind is, and 1581 images of 81 tracks; the writer refuses them
// as it refuses 40 tracks. An 81-track 1581 image has the size of a CMD
// FD image of a double-density disk (D1M): the CMD reader tells them
// apart first (disk/cmd.h).
inline constexpr std::array<DiskFormat, 3> kExtendedDiskFormats{{
    {DiskKind::k1541FortyOne, "1541", 785, k1541FortyOneZones, k1541Header},
    {DiskKind::k1541FortyTwo, "1541", 802, k1541FortyTwoZones, k1541Header},
    {DiskKind::k1581EightyOne, "1581", 3240, k1581EightyOneZones, k1581Header},
}};

// A native partition of that many blocks: its format, and the zones it
// points to, kept together (a DiskImage holds one of its own).
// It is never copied: its format's zones are its own.
struct NativeFormat {
  NativeFormat() = default;
  NativeFormat(const NativeFormat&) = delete;
  NativeFormat& operator=(const NativeFormat&) = delete;
  std::array<TrackZone, 2> zones{};
  DiskFormat format{};
};
// blocks from 2 (header block included) to 255 whole tracks.
inline void MakeNativeFormat(int32_t blocks, NativeFormat& out) {
  const int32_t whole = blocks / kNativeSectorsPerTrack;
  const int32_t rest = blocks % kNativeSectorsPerTrack;
  std::size_t n = 0;
  if (whole > 0) out.zones[n++] = {1, static_cast<uint8_t>(whole), kNativeSectorsPerTrack, 0};
  if (rest > 0)
    out.zones[n++] = {static_cast<uint8_t>(whole + 1), static_cast<uint8_t>(whole + 1),
                      static_cast<uint16_t>(rest), whole * kNativeSectorsPerTrack};
  out.format = {DiskKind::kNative, "CMD native", blocks,
                std::span<const TrackZone>(out.zones.data(), n), kNativeHeader};
}

constexpr const DiskFormat& FormatOf(DiskKind kind) {
  for (const DiskFormat& f : kDiskFormats) {
    if (f.kind == kind) return f;
  }
  for (const DiskFormat& f : kExtendedDiskFormats) {
    if (f.kind == kind) return f;
  }
  return kDiskFormats[0];
}

// An image file holds the blocks one after the other, optionally followed
// by one error byte per block as a copying program read it from the disk.
struct ImageLayout {
  const DiskFormat* format;
  bool errorBytes;
};

// The layout of an image file of that many bytes among the kinds: the
// exact size with error bytes, or the blocks with a remainder of less than
// one block (ignored).
constexpr std::optional<ImageLayout> LayoutForSize(int64_t size,
                                                   std::span<const DiskFormat> formats) {
  for (const DiskFormat& f : formats) {
    if (size == int64_t{f.blocks} * (kBlockSize + 1)) return ImageLayout{&f, true};
  }
  for (const DiskFormat& f : formats) {
    if (size / kBlockSize == f.blocks) return ImageLayout{&f, false};
  }
  return std::nullopt;
}
constexpr std::optional<ImageLayout> LayoutForSize(int64_t size) {
  return LayoutForSize(size, kDiskFormats);
}

// The layout of an image file among every kind the suite reads: the
// drives' own first, then the extended DOSes' 41 and 42 tracks (no size
// of one is a size of another).
constexpr std::optional<ImageLayout> ReadableLayoutForSize(int64_t size) {
  if (std::optional<ImageLayout> layout = LayoutForSize(size)) return layout;
  return LayoutForSize(size, kExtendedDiskFormats);
}

// The sectors of that track, 0 for a track the kind does not have.
constexpr int SectorsOnTrack(const DiskFormat& format, uint8_t track) {
  for (const TrackZone& zone : format.zones) {
    if (track >= zone.firstTrack && track <= zone.lastTrack) return zone.sectorsPerTrack;
  }
  return 0;
}

constexpr uint8_t LastTrackOf(const DiskFormat& format) { return format.zones.back().lastTrack; }

// The block of that sector, or kNoBlock when the kind has no such sector.
constexpr int32_t BlockNumberOn(const DiskFormat& format, uint8_t track, uint8_t sector) {
  for (const TrackZone& zone : format.zones) {
    if (track < zone.firstTrack || track > zone.lastTrack) continue;
    if (sector >= zone.sectorsPerTrack) return kNoBlock;
    return zone.firstBlock + (track - zone.firstTrack) * zone.sectorsPerTrack + sector;
  }
  return kNoBlock;
}

// The header block passes with its drive's marks, and also when it links to
// the directory track at a sector the image has: protected disks and disks
// written by other drives' tools carry other marks, but a real header
// always points to its directory.
constexpr bool HeaderPassesOn(const DiskFormat& format, std::span<const uint8_t> block) {
  const HeaderLayout& h = format.header;
  if (block.size() < kBlockSize) return false;
  bool marks = block[kFormatMarkOffset] == static_cast<uint8_t>(h.formatMark) &&
               std::equal(h.dosType.begin(), h.dosType.end(), block.begin() + h.dosTypeOffset);
  bool linksToDirectory =
      block[0] == h.track && BlockNumberOn(format, block[0], block[1]) != kNoBlock;
  return marks || linksToDirectory;
}

}  // namespace geos
