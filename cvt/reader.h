// The converted-file reader: the bytes of one converted file, checked, with
// the place of each chain worked out; it loads one chain at a time into its
// own chain buffer, from which its user reads bytes at its own cursor. Each
// ConvertedFile is a value of its own. A file is opened by name only through
// the front door (input/open_converted.h), which hands its bytes here; the
// layout itself is cvt/layout.h, the signature and class rules
// cvt/signature.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cvt/layout.h"
#include "cvt/signature.h"
#include "host/files.h"
#include "host/memory.h"

namespace geos {

// The largest chain the reader holds, the longest a disk can hold: the
// 3,160 free blocks of a 1581 disk. Larger chains are refused ("read").
inline constexpr int kChainBufferSize = 3160 * kCvtBlock;  // 802,640 bytes

// A VLIR file's last chain may run on past the block count its index
// holds by whole multiples of this many blocks: the count has one byte.
inline constexpr int kIndexCountWrap = 256;

// One open converted file. Its faults end the tool through Fatal, with the
// reader's messages ("not a converted file [size]", "corrupted converted
// file [size]", ...). Movable, not copyable.
class ConvertedFile {
 public:
  // Checks the bytes of a converted file held in memory (an input read by
  // the front door, a member taken out of a container, tests, fuzz targets)
  // and builds its chain table; the name is what Name gives. origin is the
  // host file the bytes were read from, kept open as long as the value
  // holds them: an input is never replaced by an output.
  ConvertedFile(const std::string& name, std::vector<uint8_t> bytes,
                std::unique_ptr<HostFile> origin = nullptr);
  ConvertedFile(ConvertedFile&&) noexcept;
  ConvertedFile& operator=(ConvertedFile&&) noexcept;
  ~ConvertedFile();

  // For a tool that reads only the directory entry and the info block: the
  // same opening, but a fault found after those two blocks (the VLIR index
  // incomplete or damaged, chains cut off) is kept as LayoutFault instead of
  // ending the tool, and the file then has no chain.
  static ConvertedFile OpenHeader(const std::string& name, std::vector<uint8_t> bytes,
                                  std::unique_ptr<HostFile> origin = nullptr);
  // The reader's message for such a fault; empty when the file is sound.
  const std::string& LayoutFault() const { return layoutFault_; }
  // A file kept without its signature, as YANK keeps what it could read of a
  // damaged file, so that nothing takes it for whole: every check of the
  // opening but the signature's, for the tools that show what was kept.
  static ConvertedFile OpenKept(const std::string& name, std::vector<uint8_t> bytes,
                                std::unique_ptr<HostFile> origin = nullptr);

  void Close();  // the file and its origin; a failure to close is an internal failure
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Name() const { return name_; }  // as opened, extension added

  int32_t ChainSize(int chain) const;  // -1 when absent or beyond 126
  void LoadChain(int chain);
  // A chain's bytes read straight from the file, beside the loaded chain:
  // the chain buffer, its cursor and its limit stay as they are (a picture
  // inside the text being read). Empty for an absent chain; the same limits
  // as LoadChain.
  std::vector<uint8_t> CopyChain(int chain);
  // The whole buffer, the chain from its first byte: large enough for every
  // chain of the file the reader holds (none is larger than kChainBufferSize).
  std::span<uint8_t> ChainBuffer();
  // Whether this file's chain buffer has been taken from the system: at the
  // first chain loaded, or the first look at the buffer.
  bool ChainBufferTaken() const { return buffer_.data != nullptr; }
  int32_t LoadedChainSize() const { return chainSize_; }  // -1 when none is loaded
  int32_t ChainEnd() const { return chainEnd_; }
  uint32_t ChainCursor() const { return cursor_; }
  void SetChainCursor(uint32_t offset) { cursor_ = offset; }
  std::size_t ReadChainBytes(std::span<uint8_t> destination);
  std::optional<uint8_t> ReadChainByte() {
    if (AtChainEnd()) return std::nullopt;
    return buffer_.data[cursor_++];
  }
  bool AtChainEnd() const { return int64_t{cursor_} >= int64_t{chainEnd_}; }
  void SetChainLimit(int32_t limit);
  // The loaded chain from the cursor to the chain end, read in place; the
  // cursor stays. Empty at the chain end.
  std::span<const uint8_t> UnreadChain() const {
    const int64_t remaining = int64_t{chainEnd_} - cursor_;
    if (remaining <= 0) return {};
    return {buffer_.data + cursor_, static_cast<std::size_t>(remaining)};
  }
  // The next count bytes of the loaded chain in place (fewer at the chain
  // end), the cursor moved past them.
  std::span<const uint8_t> TakeChainBytes(std::size_t count) {
    std::span<const uint8_t> rest = UnreadChain();
    if (count < rest.size()) rest = rest.first(count);
    cursor_ += static_cast<uint32_t>(rest.size());
    return rest;
  }

  ClassName ReadClassName() const;  // the info block's class, split as SplitClassName does
  std::string ReadGeosFileName() const;
  InfoBlock GetInfoBlock() const { return infoBlock_; }
  DirEntry GetDirEntry() const { return dirEntry_; }
  VlirIndex ReadVlirIndex();
  // Bytes of a VLIR file after its last chain's last block, which no chain
  // holds (VlirChainTable::extraBytes); 0 for a sequential file.
  int64_t BytesAfterLastChain() const { return extraBytes_; }

 private:
  struct ChainEntry {
    int32_t offset = -1;
    int32_t size = -1;
  };
  enum class AfterInfo { kFatal, kTolerate };
  enum class Signature { kRequired, kMayLack };
  // The chain buffer and what owns its bytes: a large one is zero pages
  // from the system, of which a run touches only those its chains fill; a
  // small one comes from the heap, as cheap to take for each file as any
  // buffer. A moved-from buffer holds nothing.
  struct ChainBytes {
    uint8_t* data = nullptr;
    std::size_t size = 0;
    SystemPages pages;
    std::unique_ptr<uint8_t[]> heap;
    ChainBytes() = default;
    ChainBytes(ChainBytes&& other) noexcept { *this = std::move(other); }
    ChainBytes& operator=(ChainBytes&& other) noexcept {
      data = std::exchange(other.data, nullptr);
      size = std::exchange(other.size, 0);
      pages = std::move(other.pages);
      heap = std::move(other.heap);
      return *this;
    }
  };

  ConvertedFile() = default;
  void Take(const std::string& name, std::vector<uint8_t> bytes, std::unique_ptr<HostFile> origin,
            AfterInfo after, Signature signature = Signature::kRequired);
  void ReadLayout(AfterInfo after, Signature signature);
  bool ReadBlock(std::span<uint8_t> block);
  bool BuildVlirTable(const VlirIndex& index, int64_t fileSize);
  void ForgetChain();
  uint8_t* ReserveBuffer();

  std::unique_ptr<HostFile> file_;  // the bytes, read-only in memory
  std::unique_ptr<HostFile> origin_;
  std::string name_;
  DirEntry dirEntry_{};
  InfoBlock infoBlock_{};
  std::array<ChainEntry, cvt::kChains> chains_{};
  std::string layoutFault_;
  int64_t extraBytes_ = 0;  // after the last chain's last block
  // Taken at the first chain loaded (or the first look at the buffer), so
  // that a file that loads none takes none; as large as the largest chain
  // of the file the reader holds.
  ChainBytes buffer_;
  int32_t chainSize_ = -1;
  int32_t chainEnd_ = -1;
  uint32_t cursor_ = 0;
};

// The opening of bytes by the name tools know it (OpenConverted, by a host
// name, is input/open_converted.h's).
inline ConvertedFile OpenConvertedBytes(const std::string& name, std::vector<uint8_t> bytes,
                                        std::unique_ptr<HostFile> origin = nullptr) {
  return ConvertedFile(name, std::move(bytes), std::move(origin));
}

// The one way a converter makes an output (a picture, a text, a font
// picture, a batch file): as OutputFile::Create does, but null when a file of
// exactly this name exists and carries the signature, for no converter
// replaces a converted file (a wildcard of the shell can make one the
// output's name).
std::unique_ptr<OutputFile> CreateConverterOutput(
    const std::string& name, OutputFile::Mode mode = OutputFile::Mode::kReplace);

}  // namespace geos
