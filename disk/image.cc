#include "disk/image.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "frame/failure.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"

namespace geos {
namespace {

// Error bytes 0 (none recorded) and 1 (read fine) let a block be read; any
// other value is the drive's error code for that block.
constexpr uint8_t kLastGoodErrorByte = 1;

// Sectors are read from the file a window of blocks at a time when asked
// for: chains mostly run through neighbouring blocks, so one read serves
// many sectors, and even a 1581 image costs only the windows' memory.
// Three windows are kept, the ones used last, so that a walk that turns
// from the directory to a file and back reads neither again, also when
// the file's chain runs on from one window into the next.
// The error bytes (one per block) are kept from the start.
constexpr int32_t kWindowBlocks = 64;

struct Window {
  std::vector<uint8_t> blocks;  // blocks first on, as read
  int32_t first = -1;
  bool Holds(int32_t block) const {
    return first >= 0 && block >= first &&
           block < first + static_cast<int32_t>(blocks.size() / kBlockSize);
  }
};

struct DiskImage {
  std::unique_ptr<HostFile> file;
  // The host file the bytes were read from, kept open with them: an input
  // is never replaced by an output.
  std::unique_ptr<HostFile> origin;
  const DiskFormat* format = &kDiskFormats[0];
  std::vector<uint8_t> errorBytes;  // empty when the file has none
  int32_t position = 0;             // block chosen by the last SeekBlock
  bool readOnly = true;
  std::array<Window, 3> windows;  // the one used last first
};
DiskImage image;

void Forget() {
  if (image.file) image.file->Close();
  image.file.reset();
  if (image.origin) image.origin->Close();
  image.origin.reset();
  image.errorBytes.clear();
  image.position = 0;
  image.windows = {};
}

std::string TrackAndSector(uint8_t track, uint8_t sector) {
  return FormatDecimal(track, 0) + " " + FormatDecimal(sector, 0);
}

// Reads count bytes at offset of the file; "seek" or "read" is fatal.
void ReadAt(int64_t offset, std::span<uint8_t> bytes) {
  std::optional<std::size_t> got;
  try {
    got = image.file->ReadAt(offset, bytes);
  } catch (const InternalFailure&) {
    Fatal("read");
  }
  if (!got) Fatal("seek");
  if (*got != bytes.size()) Fatal("read");
}

// Checks the size and the header of the image just opened.
void CheckOpenedImage(bool readOnly) {
  if (!image.file) {
    image.readOnly = true;
    ReportError("open file");
    return;
  }
  image.readOnly = readOnly;
  std::optional<ImageLayout> layout = LayoutForSize(image.file->Size());
  if (!layout) {
    Forget();
    ReportError("neither c1541 nor c1571 image [size]");
    return;
  }
  image.format = layout->format;
  if (layout->errorBytes) {
    image.errorBytes.resize(static_cast<std::size_t>(image.format->blocks));
    ReadAt(int64_t{image.format->blocks} * kBlockSize, image.errorBytes);
  }
  uint8_t block[kBlockSize];
  ReadBlock(image.format->header.track, image.format->header.sector, block);
  FatalIfError();
  if (!HeaderPassesOn(*image.format, block)) {
    Forget();
    ReportError("neither c1541 nor c1571 image [BAM]");
  }
}

}  // namespace

void InitDiskImage() {
  Forget();
  image.format = &kDiskFormats[0];
  image.readOnly = true;
}

void OpenDiskImageBytes(const std::string& name, std::vector<uint8_t> bytes, bool readOnly,
                        std::unique_ptr<HostFile> origin) {
  Forget();
  image.origin = std::move(origin);
  image.file = HostFile::InMemory(name, std::move(bytes), readOnly);
  CheckOpenedImage(readOnly);
}

void OpenDiskImageView(const std::string& name, std::span<const uint8_t> bytes, bool readOnly) {
  Forget();
  image.file = HostFile::InMemoryView(name, bytes);
  CheckOpenedImage(readOnly);
}

void CloseDiskImage() { Forget(); }
bool DiskImageOpen() { return image.file != nullptr; }
bool IsDoubleSided() { return image.format->kind == DiskKind::k1571; }
bool IsReadOnly() { return image.readOnly; }
const DiskFormat& CurrentDiskFormat() { return *image.format; }
bool HasErrorBytes() { return !image.errorBytes.empty(); }

int32_t BlockNumber(uint8_t track, uint8_t sector) {
  return BlockNumberOn(*image.format, track, sector);
}

void SeekBlock(uint8_t track, uint8_t sector) {
  int32_t block = BlockNumber(track, sector);
  if (block == kNoBlock) {
    ReportError("illegal track and sector " + TrackAndSector(track, sector));
    return;
  }
  if (!image.file) Fatal("seek");
  image.position = block;
}

void ReadBlock(uint8_t track, uint8_t sector, DiskBlock buffer) {
  SeekBlock(track, sector);
  if (ErrorRaised()) return;
  if (HasErrorBytes()) {
    uint8_t code = image.errorBytes[static_cast<std::size_t>(image.position)];
    if (code > kLastGoodErrorByte) {
      ReportError("bad block " + TrackAndSector(track, sector) + " [" + FormatDecimal(code, 0) +
                  "]");
      return;
    }
  }
  const int32_t block = image.position;
  // The window that holds the block, else the one used longest ago, moves
  // to the front.
  auto held = std::find_if(image.windows.begin(), image.windows.end(),
                           [block](const Window& w) { return w.Holds(block); });
  if (held == image.windows.end()) held = image.windows.end() - 1;
  std::rotate(image.windows.begin(), held, held + 1);
  Window& window = image.windows[0];
  if (!window.Holds(block)) {
    // Forgotten first: after a failed read the window holds nothing.
    window.first = -1;
    const int32_t first = block / kWindowBlocks * kWindowBlocks;
    const int32_t count = std::min(kWindowBlocks, image.format->blocks - first);
    window.blocks.resize(static_cast<std::size_t>(count) * kBlockSize);
    ReadAt(int64_t{first} * kBlockSize, window.blocks);
    window.first = first;
  }
  auto from =
      window.blocks.begin() + static_cast<std::ptrdiff_t>(block - window.first) * kBlockSize;
  std::copy(from, from + kBlockSize, buffer.begin());
}

}  // namespace geos
