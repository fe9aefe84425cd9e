#include "disk/formatting.h"

#include <algorithm>

#include "disk/allocation.h"
#include "disk/bam.h"
#include "disk/directory.h"
#include "frame/failure.h"

namespace geos {
namespace {

constexpr uint8_t kFill = 0xA0;
constexpr uint8_t kDoubleSidedFlag = 0x80;  // 1571 header, offset 3
constexpr int kDoubleSidedOffset = 3;
// Where the 1541 and 1571 header keep the bytes after the name and the
// DOS type: 0xA0 fill at 160-161, 164 and 167-170.
constexpr int k1541NameEnd = 160;
constexpr int k1541IdEnd = 164;
constexpr int k1541AfterDosType = 167;
constexpr int k1541AfterDosTypeEnd = 171;
// The 1581 header: 0xA0 at 20-21, 24, 27-28; its map blocks carry the
// format letter, its complement, the ID and two flag bytes.
constexpr int k1581NameEnd = 20;
constexpr int k1581IdEnd = 24;
constexpr int k1581AfterDosType = 27;
constexpr int k1581AfterDosTypeEnd = 29;
constexpr int kMapFormatComplement = 3;
constexpr int kMapId = 4;
constexpr int kMapFlags = 6;
constexpr uint8_t k1581MapFlag = 0xC0;
constexpr std::string_view kGeosFormatText = "GEOS format V1.0";
// A block that ends a chain after its link: no data byte after it.
constexpr uint8_t kLastBlockLink = 0xFF;

void PutText(std::span<uint8_t> block, int offset, std::string_view text, int length) {
  for (int i = 0; i < length; ++i) {
    block[static_cast<std::size_t>(offset + i)] =
        i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[static_cast<std::size_t>(i)])
                                          : kFill;
  }
}

void FillA0(std::span<uint8_t> block, int from, int to) {
  std::fill(block.begin() + from, block.begin() + to, kFill);
}

void FormatHeader(WritableImage& image, const NewDiskOptions& options) {
  const DiskFormat& f = image.Format();
  const HeaderLayout& h = f.header;
  auto header = image.Block(image.BlockOf(h.track, h.sector));
  header[diskhdr::kDirTrack] = h.track;
  header[diskhdr::kDirSector] = f.kind == DiskKind::k1581 ? 3 : 1;
  header[kFormatMarkOffset] = static_cast<uint8_t>(h.formatMark);
  PutText(header, h.nameOffset, options.name, 16);
  PutText(header, h.idOffset, options.id, diskhdr::kIdLength);
  PutText(header, h.dosTypeOffset, h.dosType, diskhdr::kDosTypeLength);
  if (f.kind == DiskKind::k1581) {
    FillA0(header, k1581NameEnd, h.idOffset);
    FillA0(header, k1581IdEnd, h.dosTypeOffset);
    FillA0(header, k1581AfterDosType, k1581AfterDosTypeEnd);
    for (uint8_t s : {1, 2}) {
      auto map = image.Block(image.BlockOf(h.track, s));
      map[0] = s == 1 ? h.track : 0;
      map[1] = s == 1 ? 2 : kLastBlockLink;
      map[kFormatMarkOffset] = static_cast<uint8_t>(h.formatMark);
      map[kMapFormatComplement] = static_cast<uint8_t>(~static_cast<uint8_t>(h.formatMark));
      PutText(map, kMapId, options.id, diskhdr::kIdLength);
      map[kMapFlags] = k1581MapFlag;
    }
  } else {
    FillA0(header, k1541NameEnd, h.idOffset);
    FillA0(header, k1541IdEnd, h.dosTypeOffset);
    FillA0(header, k1541AfterDosType, k1541AfterDosTypeEnd);
    if (f.kind == DiskKind::k1571) header[kDoubleSidedOffset] = kDoubleSidedFlag;
  }
  auto dir = image.Block(image.BlockOf(header[diskhdr::kDirTrack], header[diskhdr::kDirSector]));
  dir[0] = 0;
  dir[1] = kLastBlockLink;
}

// Every sector free, then the header, the map blocks, the first directory
// block and (1571) the whole of track 53 used.
void FormatMap(WritableImage& image) {
  Bam bam(image);
  for (int32_t b = 0; b < image.Blocks(); ++b) bam.SetFree(b);
  for (uint8_t t = 1; t <= image.LastTrack(); ++t) bam.SetStoredCount(t, image.SectorsOn(t));
  const DiskFormat& f = image.Format();
  uint8_t dir = DirectoryTrack(f);
  int systemSectors = f.kind == DiskKind::k1581 ? 4 : 2;
  for (int s = 0; s < systemSectors; ++s) bam.SetUsed(image.BlockOf(dir, static_cast<uint8_t>(s)));
  for (uint8_t t = 1; t <= image.LastTrack(); ++t) {
    if (t == dir || !IsSystemTrack(f, t)) continue;
    for (int s = 0; s < image.SectorsOn(t); ++s)
      bam.SetUsed(image.BlockOf(t, static_cast<uint8_t>(s)));
  }
}

void MakeGeosDisk(WritableImage& image) {
  Bam bam(image);
  FreeSet available(static_cast<std::size_t>(image.Blocks()));
  for (int32_t b = 0; b < image.Blocks(); ++b)
    available[static_cast<std::size_t>(b)] = bam.IsFree(b);
  std::optional<int32_t> border = PlanBorderBlock(image, available);
  if (!border) RaiseInternal(kRangeFault, kUnitTool, 1);
  bam.SetUsed(*border);
  auto block = image.Block(*border);
  block[0] = 0;
  block[1] = kLastBlockLink;
  const HeaderLayout& h = image.Format().header;
  auto header = image.Block(image.BlockOf(h.track, h.sector));
  TrackSector ts = image.TrackSectorOf(*border);
  header[diskhdr::kBorderTrack] = ts.track;
  header[diskhdr::kBorderSector] = ts.sector;
  std::copy(kGeosFormatText.begin(), kGeosFormatText.end(), header.begin() + diskhdr::kGeosMark);
}

}  // namespace

WritableImage NewDiskImage(const NewDiskOptions& options) {
  const DiskFormat& format = FormatOf(options.kind);
  WritableImage image(
      format, std::vector<uint8_t>(static_cast<std::size_t>(format.blocks) * kBlockSize), false);
  FormatHeader(image, options);
  FormatMap(image);
  if (options.geos) MakeGeosDisk(image);
  return image;
}

}  // namespace geos
