// A disk image opened for reading: a 1541, 1571 or 1581 image (with or
// without error bytes) checked for its size and header, and read a sector
// at a time by track and sector. Nothing here writes to an image (that is
// writable_image.h's); the directory is directory.h's, where each sector
// lies geometry.h's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/g64.h"
#include "disk/geometry.h"
#include "host/files.h"

namespace geos {

using DiskBlock = std::span<uint8_t, kBlockSize>;

// Why a block was not read: the image has no such sector, or its error byte
// records a read error.
struct BlockError {
  enum class Kind { kNoSuchBlock, kBadBlock };
  Kind kind;
  uint8_t track;
  uint8_t sector;
  // kBadBlock: the error byte of an image file; of a G64 or G71, the
  // drive's error number for it (20-29), as its decoding found the sector.
  uint8_t code = 0;
  // "illegal track and sector T S" or "bad block T S [CODE]"
  std::string Text() const;
};

// A part of an image file read as a disk of its own: an emulated drive's
// partition of a CMD image, or a native partition (disk/cmd.h finds them).
struct DiskArea {
  const DiskFormat* format = nullptr;  // the emulated drive's kind; null: a native partition
  int64_t firstBlock = 0;              // where its blocks begin among the file's
  int32_t blocks = 0;                  // a native partition's size
  int64_t errorBytesAt = -1;           // offset of its first error byte; -1: none
  std::string label;                   // how the viewer names it ("D4M partition 2")
};

class DiskImage {
 public:
  // Each opener checks the size and the header and gives nothing, with the
  // reason in fault ("neither c1541 nor c1571 image [size]", "[BAM]"), when
  // they do not pass. A header block that cannot be read is fatal, as every
  // read of a block of the file that fails ("read"). An image file is
  // opened by name through the front door (input/open_image.h), which
  // hands its bytes here.
  //
  // The bytes of an image held in memory; origin, the host file they were
  // read from, is kept open as long as the image: no output replaces an
  // input.
  static std::optional<DiskImage> FromBytes(const std::string& name, std::vector<uint8_t> bytes,
                                            bool readOnly, std::string& fault,
                                            std::unique_ptr<HostFile> origin = nullptr);
  // A G64 or G71 file decoded (disk/g64.h): its blocks with their error
  // bytes, the sectors that could not be read bad blocks with the drive's
  // error numbers. A decoding fault is the fault ("G64 file broken
  // [track table]").
  static std::optional<DiskImage> FromGcr(const std::string& name, GcrDisk disk, bool readOnly,
                                          std::string& fault,
                                          std::unique_ptr<HostFile> origin = nullptr);
  // The blocks of an area of the bytes, read in place: the partition is
  // not copied out of them. fault as for an image file ("[BAM]" when the
  // area's header block does not pass).
  static std::optional<DiskImage> FromArea(const std::string& name, std::vector<uint8_t> bytes,
                                           const DiskArea& area, bool readOnly, std::string& fault,
                                           std::unique_ptr<HostFile> origin = nullptr);
  // Bytes that stay the caller's and must outlive the image.
  static std::optional<DiskImage> FromView(const std::string& name, std::span<const uint8_t> bytes,
                                           bool readOnly, std::string& fault);

  DiskImage(DiskImage&&) noexcept;
  DiskImage& operator=(DiskImage&&) noexcept;
  ~DiskImage();

  const DiskFormat& Format() const { return *format_; }
  bool IsDoubleSided() const { return format_->kind == DiskKind::k1571; }
  bool IsReadOnly() const { return readOnly_; }
  bool HasErrorBytes() const { return !errorBytes_.empty(); }
  // Decoded from a G64 or G71 file: "G64" or "G71"; empty for an image file.
  const std::string& GcrKind() const { return gcrKind_; }
  // A partition of a CMD image: how it is named ("D4M partition 2",
  // "DNP"); empty for a whole image.
  const std::string& AreaLabel() const { return areaLabel_; }
  // The blocks whose error byte records a read error.
  int BadBlocks() const;

  // The block of that sector, or kNoBlock.
  int32_t BlockNumber(uint8_t track, uint8_t sector) const;
  // Whether that block can be read: nothing, or why not.
  std::optional<BlockError> CheckBlock(uint8_t track, uint8_t sector) const;
  // Reads one block into buffer; when it cannot be read (CheckBlock), the
  // buffer keeps what it held and the reason is returned.
  [[nodiscard]] std::optional<BlockError> ReadBlock(uint8_t track, uint8_t sector,
                                                    DiskBlock buffer) const;

 private:
  // Sectors are read from the file a window of blocks at a time when asked
  // for: chains mostly run through neighbouring blocks, so one read serves
  // many sectors, and even a 1581 image costs only the windows' memory.
  struct Window {
    std::vector<uint8_t> blocks;  // blocks first on, as read
    int32_t first = -1;
    bool Holds(int32_t block) const;
  };

  DiskImage(std::unique_ptr<HostFile> file, bool readOnly);
  static std::optional<DiskImage> Checked(std::unique_ptr<HostFile> file, bool readOnly,
                                          std::string& fault);
  // The header of the image just laid out; fault when it does not pass.
  static std::optional<DiskImage> WithHeader(DiskImage image, int64_t errorBytesAt,
                                             std::string& fault);
  // CheckBlock for the block of that track and sector (kNoBlock: none).
  std::optional<BlockError> FaultOf(int32_t block, uint8_t track, uint8_t sector) const;
  void ReadAt(int64_t offset, std::span<uint8_t> bytes) const;

  std::unique_ptr<HostFile> file_;
  std::unique_ptr<HostFile> origin_;  // the host file of the bytes, kept open
  const DiskFormat* format_ = &kDiskFormats[0];
  std::unique_ptr<NativeFormat> nativeFormat_;  // a native partition's, which format_ is
  int64_t base_ = 0;                            // file offset of block 0
  std::string areaLabel_;
  std::vector<uint8_t> errorBytes_;  // empty when the file has none
  bool readOnly_ = true;
  std::string gcrKind_;
  // Three windows are kept, the ones used last (the one used last first),
  // so that a walk that turns from the directory to a file and back reads
  // neither again, also when the file's chain runs on from one window into
  // the next. Reading fills them: a cache, not a change of the image.
  mutable std::array<Window, 3> windows_;
};

}  // namespace geos
