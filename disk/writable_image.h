// A disk image held whole in memory so that it can be changed: its kind,
// its blocks, its error bytes. Opening and checking a file of outside bytes
// is image.h's; making a new formatted image formatting.h's; where the
// kinds keep their block map is bam.h's; what lies in the blocks is the
// writers' (image_writer.h) and the survey's (survey.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "disk/g64.h"
#include "disk/geometry.h"
#include "frame/failure.h"

namespace geos {

struct TrackSector {
  uint8_t track = 0;
  uint8_t sector = 0;
};

class WritableImage {
 public:
  // The bytes of an image file of that kind (blocks, then the error bytes
  // when it has them, then whatever the file held beyond, kept as it is).
  WritableImage(const DiskFormat& format, std::vector<uint8_t> bytes, bool errorBytes);

  const DiskFormat& Format() const { return *format_; }
  int32_t Blocks() const { return format_->blocks; }
  // Here in the header, as TrackSectorOf and ErrorCode below: the survey
  // and the writer ask them of every block several times a run.
  std::span<uint8_t, kBlockSize> Block(int32_t block) {
    return std::span<uint8_t, kBlockSize>(bytes_.data() + BlockStart(block), kBlockSize);
  }
  std::span<const uint8_t, kBlockSize> Block(int32_t block) const {
    return std::span<const uint8_t, kBlockSize>(bytes_.data() + BlockStart(block), kBlockSize);
  }
  // kNoBlock when the kind has no such sector.
  int32_t BlockOf(uint8_t track, uint8_t sector) const;
  int32_t BlockOf(TrackSector ts) const { return BlockOf(ts.track, ts.sector); }
  TrackSector TrackSectorOf(int32_t block) const {
    if (block < 0 || block >= Blocks()) RaiseInternal(kRangeFault, kUnitTool, 0);
    return places_[static_cast<std::size_t>(block)];
  }
  uint8_t SectorsOn(uint8_t track) const;  // 0 for a track the kind does not have
  uint8_t LastTrack() const;
  // A block whose error byte records a read error: never read, never given out.
  bool IsBad(int32_t block) const { return ErrorCode(block) > kLastGoodErrorByte; }
  // 0 when the image has no error bytes
  uint8_t ErrorCode(int32_t block) const {
    if (!errorBytes_ || block < 0 || block >= Blocks()) return 0;
    return bytes_[static_cast<std::size_t>(Blocks()) * kBlockSize +
                  static_cast<std::size_t>(block)];
  }
  bool HasErrorBytes() const { return errorBytes_; }
  // The number a report gives a bad block: the error byte of an image file
  // as it stands; of an image decoded from a G64 or G71 file, the drive's
  // error number (20-29), as YANK reports it.
  int ReportedError(int32_t block) const {
    uint8_t code = ErrorCode(block);
    return decodedFromGcr_ ? GcrDosError(code) : code;
  }
  // The image's error bytes were made by decoding a G64 or G71 file.
  void SetDecodedFromGcr() { decodedFromGcr_ = true; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // The bytes handed back, the image left empty: a caller that makes one
  // image after another reuses their memory (a 1581 image is 800 KB).
  std::vector<uint8_t> ReleaseBytes() && { return std::move(bytes_); }

 private:
  // Error bytes 0 (none recorded) and 1 (read fine) mark a sound block.
  static constexpr uint8_t kLastGoodErrorByte = 1;

  std::size_t BlockStart(int32_t block) const {
    if (block < 0 || block >= Blocks()) RaiseInternal(kRangeFault, kUnitTool, 0);
    return std::size_t{static_cast<uint32_t>(block)} * kBlockSize;
  }

  const DiskFormat* format_;
  std::vector<uint8_t> bytes_;
  bool errorBytes_;
  bool decodedFromGcr_ = false;
  std::vector<TrackSector> places_;  // of each block: asked for every block many times
};

// The image in the bytes of an image file, checked as the reader checks an
// image it opens; on failure nothing, with the reason in fault (image.h's
// messages).
std::optional<WritableImage> TakeImage(const std::string& name, std::vector<uint8_t> bytes,
                                       std::string& fault);

}  // namespace geos
