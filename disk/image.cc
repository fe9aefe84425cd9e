#include "disk/image.h"

#include <algorithm>

#include "frame/failure.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"

namespace geos {
namespace {

// Error bytes 0 (none recorded) and 1 (read fine) let a block be read; any
// other value is the drive's error code for that block.
constexpr uint8_t kLastGoodErrorByte = 1;

constexpr int32_t kWindowBlocks = 64;

std::string TrackAndSector(uint8_t track, uint8_t sector) {
  return FormatDecimal(track, 0) + " " + FormatDecimal(sector, 0);
}

}  // namespace

std::string BlockError::Text() const {
  if (kind == Kind::kNoSuchBlock)
    return "illegal track and sector " + TrackAndSector(track, sector);
  return "bad block " + TrackAndSector(track, sector) + " [" + FormatDecimal(code, 0) + "]";
}

bool DiskImage::Window::Holds(int32_t block) const {
  return first >= 0 && block >= first &&
         block < first + static_cast<int32_t>(blocks.size() / kBlockSize);
}

DiskImage::DiskImage(std::unique_ptr<HostFile> file, bool readOnly)
    : file_(std::move(file)), readOnly_(readOnly) {}
DiskImage::DiskImage(DiskImage&&) noexcept = default;
DiskImage& DiskImage::operator=(DiskImage&&) noexcept = default;
DiskImage::~DiskImage() = default;

std::optional<DiskImage> DiskImage::FromBytes(const std::string& name, std::vector<uint8_t> bytes,
                                              bool readOnly, std::string& fault,
                                              std::unique_ptr<HostFile> origin) {
  std::optional<DiskImage> image =
      Checked(HostFile::InMemory(name, std::move(bytes), readOnly), readOnly, fault);
  if (image) image->origin_ = std::move(origin);
  return image;
}

std::optional<DiskImage> DiskImage::FromGcr(const std::string& name, GcrDisk disk, bool readOnly,
                                            std::string& fault, std::unique_ptr<HostFile> origin) {
  fault.clear();
  if (!disk.fault.empty() || !disk.format) {
    fault = "G64 file broken [" + (disk.fault.empty() ? std::string("format") : disk.fault) + "]";
    return std::nullopt;
  }
  std::optional<DiskImage> image = FromBytes(name, std::move(disk.image), readOnly, fault);
  if (!image) return image;
  image->origin_ = std::move(origin);
  image->gcrKind_ = disk.format->kind == DiskKind::k1571 ? "G71" : "G64";
  return image;
}

int DiskImage::BadBlocks() const {
  return static_cast<int>(std::count_if(errorBytes_.begin(), errorBytes_.end(),
                                        [](uint8_t b) { return b > kLastGoodErrorByte; }));
}

std::optional<DiskImage> DiskImage::FromView(const std::string& name,
                                             std::span<const uint8_t> bytes, bool readOnly,
                                             std::string& fault) {
  return Checked(HostFile::InMemoryView(name, bytes), readOnly, fault);
}

// The size and the header of the image just opened.
std::optional<DiskImage> DiskImage::Checked(std::unique_ptr<HostFile> file, bool readOnly,
                                            std::string& fault) {
  fault.clear();
  std::optional<ImageLayout> layout = ReadableLayoutForSize(file->Size());
  if (!layout) {
    fault = "neither c1541 nor c1571 image [size]";
    return std::nullopt;
  }
  DiskImage image(std::move(file), readOnly);
  image.format_ = layout->format;
  return WithHeader(std::move(image),
                    layout->errorBytes ? int64_t{layout->format->blocks} * kBlockSize : -1, fault);
}

std::optional<DiskImage> DiskImage::FromArea(const std::string& name, std::vector<uint8_t> bytes,
                                             const DiskArea& area, bool readOnly,
                                             std::string& fault, std::unique_ptr<HostFile> origin) {
  fault.clear();
  const int64_t size = static_cast<int64_t>(bytes.size());
  DiskImage image(HostFile::InMemory(name, std::move(bytes), readOnly), readOnly);
  image.origin_ = std::move(origin);
  image.areaLabel_ = area.label;
  if (area.format) {
    image.format_ = area.format;
  } else {
    image.nativeFormat_ = std::make_unique<NativeFormat>();
    MakeNativeFormat(area.blocks, *image.nativeFormat_);
    image.format_ = &image.nativeFormat_->format;
  }
  image.base_ = area.firstBlock * kBlockSize;
  // The caller says where the area lies; one that leaves the bytes is
  // refused here all the same, so that no read goes past them.
  const int64_t blocks = image.format_->blocks;
  if (area.firstBlock < 0 || blocks <= 0 || image.base_ + blocks * kBlockSize > size ||
      (area.errorBytesAt >= 0 && area.errorBytesAt + blocks > size)) {
    fault = "neither c1541 nor c1571 image [size]";
    return std::nullopt;
  }
  return WithHeader(std::move(image), area.errorBytesAt, fault);
}

std::optional<DiskImage> DiskImage::WithHeader(DiskImage image, int64_t errorBytesAt,
                                               std::string& fault) {
  if (errorBytesAt >= 0) {
    image.errorBytes_.resize(static_cast<std::size_t>(image.format_->blocks));
    image.ReadAt(errorBytesAt, image.errorBytes_);
  }
  std::array<uint8_t, kBlockSize> block;
  const HeaderLayout& h = image.format_->header;
  if (std::optional<BlockError> error = image.ReadBlock(h.track, h.sector, block))
    Fatal(error->Text());
  if (!HeaderPassesOn(*image.format_, block)) {
    fault = "neither c1541 nor c1571 image [BAM]";
    return std::nullopt;
  }
  return image;
}

// Reads count bytes at offset of the file; "seek" or "read" is fatal.
void DiskImage::ReadAt(int64_t offset, std::span<uint8_t> bytes) const {
  std::optional<std::size_t> got;
  try {
    got = file_->ReadAt(offset, bytes);
  } catch (const InternalFailure&) {
    Fatal("read");
  }
  if (!got) Fatal("seek");
  if (*got != bytes.size()) Fatal("read");
}

int32_t DiskImage::BlockNumber(uint8_t track, uint8_t sector) const {
  return BlockNumberOn(*format_, track, sector);
}

std::optional<BlockError> DiskImage::CheckBlock(uint8_t track, uint8_t sector) const {
  return FaultOf(BlockNumber(track, sector), track, sector);
}

std::optional<BlockError> DiskImage::FaultOf(int32_t block, uint8_t track, uint8_t sector) const {
  if (block == kNoBlock) return BlockError{BlockError::Kind::kNoSuchBlock, track, sector};
  if (HasErrorBytes()) {
    uint8_t code = errorBytes_[static_cast<std::size_t>(block)];
    if (code > kLastGoodErrorByte)
      return BlockError{BlockError::Kind::kBadBlock, track, sector,
                        gcrKind_.empty() ? code : static_cast<uint8_t>(GcrDosError(code))};
  }
  return std::nullopt;
}

std::optional<BlockError> DiskImage::ReadBlock(uint8_t track, uint8_t sector,
                                               DiskBlock buffer) const {
  const int32_t block = BlockNumber(track, sector);
  if (std::optional<BlockError> error = FaultOf(block, track, sector)) return error;
  // The window that holds the block, else the one used longest ago, moves
  // to the front.
  auto held = std::find_if(windows_.begin(), windows_.end(),
                           [block](const Window& w) { return w.Holds(block); });
  if (held == windows_.end()) held = windows_.end() - 1;
  std::rotate(windows_.begin(), held, held + 1);
  Window& window = windows_[0];
  if (!window.Holds(block)) {
    // Forgotten first: after a failed read the window holds nothing.
    window.first = -1;
    const int32_t first = block / kWindowBlocks * kWindowBlocks;
    const int32_t count = std::min(kWindowBlocks, format_->blocks - first);
    window.blocks.resize(static_cast<std::size_t>(count) * kBlockSize);
    ReadAt(base_ + int64_t{first} * kBlockSize, window.blocks);
    window.first = first;
  }
  auto from =
      window.blocks.begin() + static_cast<std::ptrdiff_t>(block - window.first) * kBlockSize;
  std::copy(from, from + kBlockSize, buffer.begin());
  return std::nullopt;
}

}  // namespace geos
