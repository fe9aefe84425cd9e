#include "cvt/reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "cvt/parts.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "host/memory.h"

namespace geos {
namespace {

struct ChainEntry {
  int32_t offset = -1;
  int32_t size = -1;
};

// The chain buffer: zero pages from the system, taken at the first chain
// loaded (or the first look at the buffer), so that a run touches only the
// pages its chains fill, and a tool that loads none takes none. A start
// gives them back, and the next run begins with zero pages again.
class ChainBytes {
 public:
  void Start() { bytes_.reset(); }
  bool Taken() const { return bytes_ != nullptr; }
  uint8_t* Reserve() {
    if (!bytes_) bytes_ = AllocateZeroedPages(kChainBufferSize);
    return bytes_.get();
  }
  std::span<uint8_t> Whole() { return {Reserve(), std::size_t{kChainBufferSize}}; }
  uint8_t& operator[](std::size_t i) { return bytes_[i]; }

 private:
  SystemPages bytes_;
};

struct Reader {
  std::unique_ptr<HostFile> file;
  // The host file the bytes were read from, kept open with them: an input
  // is never replaced by an output.
  std::unique_ptr<HostFile> origin;
  std::string name;
  DirEntry dirEntry{};
  InfoBlock infoBlock{};
  std::array<ChainEntry, cvt::kChains> chains{};
  ChainBytes buffer;       // kChainBufferSize bytes from the first chain loaded on
  int64_t extraBytes = 0;  // after the last chain's last block
  int32_t chainSize = -1;
  int32_t chainEnd = -1;
  uint32_t cursor = 0;
};

Reader reader;

void ForgetChain() {
  reader.chainSize = -1;
  reader.chainEnd = -1;
  reader.cursor = 0;
}

// Reads a whole block; false when the file ends before it is complete.
bool ReadBlock(std::span<uint8_t> block) { return reader.file->Read(block) == block.size(); }

constexpr const char* kCorrupted = "corrupted converted file [size]";

// False when the index is damaged or the file too short for its chains.
bool BuildVlirTable(const VlirIndex& index, int64_t fileSize) {
  VlirChainTable table = ChainTableOf(index, fileSize);
  reader.extraBytes = table.extraBytes;
  for (int k = 0; k < cvt::kChains; ++k)
    reader.chains[k] = {table.chains[k].offset, table.chains[k].size};
  return !table.damaged && !table.blockWithoutData && fileSize >= table.requiredSize;
}

// What the chain table cannot be built from (an incomplete VLIR index, a
// damaged one, chains cut off) after the first two blocks were sound: the
// tool's end, or, for a tool that reads only those blocks, a fault it
// reports itself with no chain present.
enum class AfterInfo { kFatal, kTolerate };
std::string layoutFault;

void LayoutFault(AfterInfo after) {
  if (after == AfterInfo::kFatal) Fatal(kCorrupted);
  layoutFault = kCorrupted;
  reader.chains.fill({});
}

// Checks the signature and builds the chain table of the file just opened.
void ReadLayout(AfterInfo after = AfterInfo::kFatal) {
  layoutFault.clear();
  std::array<uint8_t, kCvtBlock> block0{};
  if (!ReadBlock(block0)) Fatal("not a converted file [size]");
  if (!HasCvtSignature(block0)) Fatal(kNoSignatureMessage);
  std::copy_n(block0.begin(), reader.dirEntry.size(), reader.dirEntry.begin());
  if (!ReadBlock(reader.infoBlock)) Fatal(kCorrupted);

  reader.chains.fill({});
  reader.extraBytes = 0;
  int64_t fileSize = reader.file->Size();
  if (reader.dirEntry[dir::kStructure] == 0) {
    int64_t size = fileSize - cvt::kSeqDataOffset;
    // Sizes are 32-bit in the chain table; LoadChain refuses what the buffer cannot hold.
    reader.chains[0] = {cvt::kSeqDataOffset,
                        static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX))};
  } else {
    VlirIndex index{};
    if (!ReadBlock(index) || !BuildVlirTable(index, fileSize)) LayoutFault(after);
  }
  ForgetChain();
}

}  // namespace

void StartReader() {
  reader.file.reset();
  reader.origin.reset();
  reader.name.clear();
  reader.chains.fill({});
  reader.buffer.Start();
  ForgetChain();
}

void OpenConvertedBytes(const std::string& name, std::vector<uint8_t> bytes,
                        std::unique_ptr<HostFile> origin) {
  reader.origin = std::move(origin);
  reader.file = HostFile::InMemory(name, std::move(bytes), true);
  reader.name = name;
  ReadLayout();
}

std::string OpenConvertedHeaderBytes(const std::string& name, std::vector<uint8_t> bytes,
                                     std::unique_ptr<HostFile> origin) {
  reader.origin = std::move(origin);
  reader.file = HostFile::InMemory(name, std::move(bytes), true);
  reader.name = name;
  ReadLayout(AfterInfo::kTolerate);
  return layoutFault;
}

namespace {

bool HoldsConvertedFile(const std::string& name) {
  if (!EntryExists(name)) return false;
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(name);
  if (!file) return false;
  std::array<uint8_t, kCvtBlock> block0{};
  std::size_t got = file->Read(block0);
  return HasCvtSignature(std::span(block0).first(got));
}

}  // namespace

std::unique_ptr<OutputFile> CreateConverterOutput(const std::string& name, OutputFile::Mode mode) {
  if (mode == OutputFile::Mode::kKeepSame) {
    // The old file is open for comparing already: its first block is read
    // from there. Dropping the output then leaves the old file as it was.
    std::unique_ptr<OutputFile> out = OutputFile::Create(name, mode);
    if (!out) return nullptr;
    std::array<uint8_t, kCvtBlock> block0{};
    if (std::optional<std::size_t> got = out->ReadOld(block0))
      return HasCvtSignature(std::span(block0).first(*got)) ? nullptr : std::move(out);
    return HoldsConvertedFile(name) ? nullptr : std::move(out);
  }
  if (HoldsConvertedFile(name)) return nullptr;
  return OutputFile::Create(name, mode);
}

void CloseConverted() {
  ForgetChain();
  if (reader.file) {
    auto file = std::move(reader.file);
    file->Close();
  }
  if (reader.origin) {
    auto origin = std::move(reader.origin);
    origin->Close();
  }
}

bool ConvertedOpen() { return reader.file != nullptr; }
const std::string& ConvertedFileName() { return reader.name; }

int32_t ChainSize(int chain) {
  if (chain < 0 || chain >= cvt::kChains) return -1;
  return reader.chains[chain].size;
}

void LoadChain(int chain) {
  reader.cursor = 0;
  int32_t size = ChainSize(chain);
  if (size < 0) {
    ForgetChain();
    return;
  }
  if (!reader.file) RaiseInternal(kFileNotOpen, kUnitFiles, 0);
  // The buffer is never grown: a chain it cannot hold is refused as unreadable.
  if (size > kChainBufferSize) Fatal("read");
  std::span<uint8_t> into(reader.buffer.Reserve(), static_cast<std::size_t>(size));
  // One positioned read per chain: a document reads every page in turn.
  const std::optional<std::size_t> got = reader.file->ReadAt(reader.chains[chain].offset, into);
  if (!got) Fatal("seek");
  if (*got != into.size()) Fatal("read");
  reader.chainSize = reader.chainEnd = size;
  reader.cursor = 0;
}

std::vector<uint8_t> CopyChain(int chain) {
  const int32_t size = ChainSize(chain);
  if (size < 0) return {};
  if (!reader.file) RaiseInternal(kFileNotOpen, kUnitFiles, 0);
  if (size > kChainBufferSize) Fatal("read");
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  const std::optional<std::size_t> got = reader.file->ReadAt(reader.chains[chain].offset, bytes);
  if (!got) Fatal("seek");
  if (*got != bytes.size()) Fatal("read");
  return bytes;
}

std::span<uint8_t> ChainBuffer() { return reader.buffer.Whole(); }
bool ChainBufferTaken() { return reader.buffer.Taken(); }
int32_t LoadedChainSize() { return reader.chainSize; }
int32_t ChainEnd() { return reader.chainEnd; }
uint32_t ChainCursor() { return reader.cursor; }
void SetChainCursor(uint32_t offset) { reader.cursor = offset; }

std::size_t ReadChainBytes(std::span<uint8_t> destination) {
  int64_t remaining = int64_t{reader.chainEnd} - reader.cursor;
  if (remaining <= 0) return 0;
  std::size_t got = std::min<std::size_t>(destination.size(), static_cast<std::size_t>(remaining));
  std::copy_n(&reader.buffer[reader.cursor], got, destination.begin());
  reader.cursor += static_cast<uint32_t>(got);
  return got;
}

std::optional<uint8_t> ReadChainByte() {
  if (AtChainEnd()) return std::nullopt;
  return reader.buffer[reader.cursor++];
}

bool AtChainEnd() { return int64_t{reader.cursor} >= int64_t{reader.chainEnd}; }

void SetChainLimit(int32_t limit) {
  if (limit < 0) limit = 0;
  if (limit > reader.chainSize) limit = reader.chainSize;
  reader.chainEnd = limit;
}

ClassName ReadClassName() { return SplitClassName(InfoBlockClass(reader.infoBlock)); }

std::string ReadGeosFileName() {
  std::string name =
      BytesToString(std::span(reader.dirEntry).subspan(dir::kName, dir::kNameLength));
  return GeosStringToText(CutAtChar(name, static_cast<char>(dir::kNameFill)));
}

InfoBlock GetInfoBlock() { return reader.infoBlock; }
DirEntry GetDirEntry() { return reader.dirEntry; }

int64_t BytesAfterLastChain() { return reader.extraBytes; }

VlirIndex ReadVlirIndex() {
  VlirIndex index{};
  if (reader.dirEntry[dir::kStructure] == 0) return index;
  if (!reader.file) RaiseInternal(kFileNotOpen, kUnitFiles, 0);
  if (!reader.file->Seek(cvt::kVlirOffset)) RaiseInternal(kReadFault, kUnitFiles, 0);
  if (reader.file->Read(index) != index.size()) Fatal("read");
  return index;
}

}  // namespace geos
