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

constexpr const char* kCorrupted = "corrupted converted file [size]";

}  // namespace

ConvertedFile::ConvertedFile(const std::string& name, std::vector<uint8_t> bytes,
                             std::unique_ptr<HostFile> origin) {
  Take(name, std::move(bytes), std::move(origin), AfterInfo::kFatal);
}

ConvertedFile::ConvertedFile(ConvertedFile&&) noexcept = default;
ConvertedFile& ConvertedFile::operator=(ConvertedFile&&) noexcept = default;
ConvertedFile::~ConvertedFile() = default;

ConvertedFile ConvertedFile::OpenHeader(const std::string& name, std::vector<uint8_t> bytes,
                                        std::unique_ptr<HostFile> origin) {
  ConvertedFile file;
  file.Take(name, std::move(bytes), std::move(origin), AfterInfo::kTolerate);
  return file;
}

ConvertedFile ConvertedFile::OpenKept(const std::string& name, std::vector<uint8_t> bytes,
                                      std::unique_ptr<HostFile> origin) {
  ConvertedFile file;
  file.Take(name, std::move(bytes), std::move(origin), AfterInfo::kFatal, Signature::kMayLack);
  return file;
}

void ConvertedFile::Take(const std::string& name, std::vector<uint8_t> bytes,
                         std::unique_ptr<HostFile> origin, AfterInfo after, Signature signature) {
  origin_ = std::move(origin);
  file_ = HostFile::InMemory(name, std::move(bytes), true);
  name_ = name;
  ReadLayout(after, signature);
}

void ConvertedFile::ForgetChain() {
  chainSize_ = -1;
  chainEnd_ = -1;
  cursor_ = 0;
}

// Below this size the chain buffer comes from the heap: system pages cost a
// mapping and a fault per page for every file opened.
constexpr std::size_t kSmallChainBuffer = 64 * 1024;

uint8_t* ConvertedFile::ReserveBuffer() {
  if (buffer_.data != nullptr) return buffer_.data;
  std::size_t size = 1;
  for (const ChainEntry& chain : chains_) {
    if (chain.size <= kChainBufferSize)
      size = std::max(size, static_cast<std::size_t>(std::max(chain.size, 0)));
  }
  if (size < kSmallChainBuffer) {
    buffer_.heap = std::make_unique<uint8_t[]>(size);
    buffer_.data = buffer_.heap.get();
  } else {
    buffer_.pages = AllocateZeroedPages(size);
    buffer_.data = buffer_.pages.get();
  }
  buffer_.size = size;
  return buffer_.data;
}

// Reads a whole block; false when the file ends before it is complete.
bool ConvertedFile::ReadBlock(std::span<uint8_t> block) {
  return file_->Read(block) == block.size();
}

// False when the index is damaged or the file too short for its chains.
bool ConvertedFile::BuildVlirTable(const VlirIndex& index, int64_t fileSize) {
  VlirChainTable table = ChainTableOf(index, fileSize);
  extraBytes_ = table.extraBytes;
  for (int k = 0; k < cvt::kChains; ++k)
    chains_[k] = {table.chains[k].offset, table.chains[k].size};
  return !table.damaged && !table.blockWithoutData && fileSize >= table.requiredSize;
}

// Checks the signature and builds the chain table of the file just opened.
// What the chain table cannot be built from (an incomplete VLIR index, a
// damaged one, chains cut off) after the first two blocks were sound ends
// the tool, or, for a tool that reads only those blocks, is a fault it
// reports itself, with no chain present.
void ConvertedFile::ReadLayout(AfterInfo after, Signature signature) {
  layoutFault_.clear();
  std::array<uint8_t, kCvtBlock> block0{};
  if (!ReadBlock(block0)) Fatal("not a converted file [size]");
  if (signature == Signature::kRequired && !HasCvtSignature(block0)) Fatal(kNoSignatureMessage);
  std::copy_n(block0.begin(), dirEntry_.size(), dirEntry_.begin());
  if (!ReadBlock(infoBlock_)) Fatal(kCorrupted);

  chains_.fill({});
  extraBytes_ = 0;
  int64_t fileSize = file_->Size();
  if (dirEntry_[dir::kStructure] == 0) {
    int64_t size = fileSize - cvt::kSeqDataOffset;
    // Sizes are 32-bit in the chain table; LoadChain refuses what the buffer cannot hold.
    chains_[0] = {cvt::kSeqDataOffset, static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX))};
  } else {
    VlirIndex index{};
    if (!ReadBlock(index) || !BuildVlirTable(index, fileSize)) {
      if (after == AfterInfo::kFatal) Fatal(kCorrupted);
      layoutFault_ = kCorrupted;
      chains_.fill({});
    }
  }
  ForgetChain();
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

void ConvertedFile::Close() {
  ForgetChain();
  if (file_) {
    auto file = std::move(file_);
    file->Close();
  }
  if (origin_) {
    auto origin = std::move(origin_);
    origin->Close();
  }
}

int32_t ConvertedFile::ChainSize(int chain) const {
  if (chain < 0 || chain >= cvt::kChains) return -1;
  return chains_[chain].size;
}

void ConvertedFile::LoadChain(int chain) {
  cursor_ = 0;
  int32_t size = ChainSize(chain);
  if (size < 0) {
    ForgetChain();
    return;
  }
  if (!file_) RaiseInternal(kFileNotOpen, kUnitFiles, 0);
  // The buffer is never grown: a chain it cannot hold is refused as unreadable.
  if (size > kChainBufferSize) Fatal("read");
  std::span<uint8_t> into(ReserveBuffer(), static_cast<std::size_t>(size));
  // One positioned read per chain: a document reads every page in turn.
  const std::optional<std::size_t> got = file_->ReadAt(chains_[chain].offset, into);
  if (!got) Fatal("seek");
  if (*got != into.size()) Fatal("read");
  chainSize_ = chainEnd_ = size;
  cursor_ = 0;
}

std::vector<uint8_t> ConvertedFile::CopyChain(int chain) {
  const int32_t size = ChainSize(chain);
  if (size < 0) return {};
  if (!file_) RaiseInternal(kFileNotOpen, kUnitFiles, 0);
  if (size > kChainBufferSize) Fatal("read");
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  const std::optional<std::size_t> got = file_->ReadAt(chains_[chain].offset, bytes);
  if (!got) Fatal("seek");
  if (*got != bytes.size()) Fatal("read");
  return bytes;
}

std::span<uint8_t> ConvertedFile::ChainBuffer() {
  uint8_t* bytes = ReserveBuffer();
  return {bytes, buffer_.size};
}

std::size_t ConvertedFile::ReadChainBytes(std::span<uint8_t> destination) {
  std::span<const uint8_t> got = TakeChainBytes(destination.size());
  std::copy(got.begin(), got.end(), destination.begin());
  return got.size();
}

void ConvertedFile::SetChainLimit(int32_t limit) {
  if (limit < 0) limit = 0;
  if (limit > chainSize_) limit = chainSize_;
  chainEnd_ = limit;
}

ClassName ConvertedFile::ReadClassName() const {
  return SplitClassName(InfoBlockClass(infoBlock_));
}

std::string ConvertedFile::ReadGeosFileName() const {
  std::string name = BytesToString(std::span(dirEntry_).subspan(dir::kName, dir::kNameLength));
  return GeosStringToText(CutAtChar(name, static_cast<char>(dir::kNameFill)));
}

VlirIndex ConvertedFile::ReadVlirIndex() {
  VlirIndex index{};
  if (dirEntry_[dir::kStructure] == 0) return index;
  if (!file_) RaiseInternal(kFileNotOpen, kUnitFiles, 0);
  if (!file_->Seek(cvt::kVlirOffset)) RaiseInternal(kReadFault, kUnitFiles, 0);
  if (file_->Read(index) != index.size()) Fatal("read");
  return index;
}

}  // namespace geos
