#include "disk/image.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "frame/failure.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"

namespace geos {
namespace {

// The image is read into memory once when it is opened (at most 1366 blocks,
// 350 KB); every later read of a sector is a copy out of it.
struct DiskImage {
  std::unique_ptr<HostFile> file;
  std::vector<uint8_t> blocks;
  int32_t position = 0;  // block chosen by the last SeekBlock
  bool doubleSided = false;
  bool readOnly = true;
};
DiskImage image;

void Forget() {
  if (image.file) image.file->Close();
  image.file.reset();
  image.blocks.clear();
  image.position = 0;
}

// Loads all whole blocks of the file; a remainder below one block is ignored.
void LoadBlocks(int32_t count) {
  image.blocks.assign(static_cast<std::size_t>(count) * kBlockSize, 0);
  if (!image.file->Seek(0)) Fatal("seek");
  std::size_t got = 0;
  try {
    got = image.file->Read(image.blocks);
  } catch (const InternalFailure&) {
    Fatal("read");
  }
  if (got != image.blocks.size()) Fatal("read");
}

bool HeaderMarksPresent(std::span<const uint8_t> block) {
  return block[header::kFormatMark] == 'A' && block[header::kDosTypeMark] == '2' &&
         block[header::kDosTypeMark + 1] == 'A';
}

// Checks the size and the header marks of the image just opened, and loads it.
void CheckOpenedImage(bool readOnly) {
  if (!image.file) {
    image.readOnly = true;
    ReportError("open file");
    return;
  }
  image.readOnly = readOnly;
  int64_t count = image.file->Size() / kBlockSize;
  image.doubleSided = count == kBlocks1571;
  if (!image.doubleSided && count != kBlocks1541) {
    Forget();
    ReportError("neither c1541 nor c1571 image [size]");
    return;
  }
  LoadBlocks(static_cast<int32_t>(count));
  uint8_t block[kBlockSize];
  ReadBlock(header::kTrack, header::kSector, block);
  FatalIfError();
  if (!HeaderMarksPresent(block)) {
    Forget();
    ReportError("neither c1541 nor c1571 image [BAM]");
  }
}

}  // namespace

void InitDiskImage() {
  Forget();
  image.doubleSided = false;
  image.readOnly = true;
}

void OpenDiskImage(const std::string& name) {
  Forget();
  // An image is only ever read; " RO" says what its permissions say.
  image.file = HostFile::OpenForReading(DefaultExtension(name, ".d64"));
  CheckOpenedImage(image.file && !MayBeWritten(image.file->Name()));
}

void OpenDiskImageBytes(const std::string& name, std::vector<uint8_t> bytes, bool readOnly) {
  Forget();
  image.file = HostFile::InMemory(name, std::move(bytes), readOnly);
  CheckOpenedImage(readOnly);
}

void CloseDiskImage() { Forget(); }
bool DiskImageOpen() { return image.file != nullptr; }
bool IsDoubleSided() { return image.doubleSided; }
bool IsReadOnly() { return image.readOnly; }

int32_t BlockNumber(uint8_t track, uint8_t sector) {
  return BlockNumberOn(image.doubleSided, track, sector);
}

void SeekBlock(uint8_t track, uint8_t sector) {
  int32_t block = BlockNumber(track, sector);
  if (block == kNoBlock) {
    ReportError("illegal track and sector " + FormatDecimal(track, 0) + " " +
                FormatDecimal(sector, 0));
    return;
  }
  if (!image.file || static_cast<std::size_t>(block + 1) * kBlockSize > image.blocks.size()) {
    Fatal("seek");
  }
  image.position = block;
}

void ReadBlock(uint8_t track, uint8_t sector, DiskBlock buffer) {
  SeekBlock(track, sector);
  if (ErrorRaised()) return;
  auto from = image.blocks.begin() + static_cast<std::ptrdiff_t>(image.position) * kBlockSize;
  std::copy(from, from + kBlockSize, buffer.begin());
}

}  // namespace geos
