// The front door for inputs: every host file a tool reads is opened here
// once and told apart once, by a table of kinds that bid for it in turn
// (input/kinds.h). What it holds as one input (a disk image, a converted
// file, a PC64 file, a Lynx archive, or bytes that no kind of the table
// wants) is read into memory under one bound; an archive hands over its
// members one at a time, as they are read. A gzip layer is unpacked and its
// CRC and length checked before anything is told from it, and what it held
// is told apart again. What becomes of the input is the caller's: the
// adapters beside this (open_converted.h, open_image.h) hand it to the
// converted-file reader and the disk image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/gzip.h"
#include "archive/members.h"

namespace geos {

class HostFile;

// One input is never larger: far above the largest disk image and the
// largest converted file, small enough to hold at once.
inline constexpr std::size_t kMaxInputBytes = kMaxUnpackedBytes;
inline constexpr const char* kInputTooLarge = "file too large [more than 16 MiB]";

struct InputKind;
using InputKinds = std::span<const InputKind* const>;

// The members of an archive, one at a time (archive/members.h's reader).
class InputMembers {
 public:
  virtual ~InputMembers() = default;
  // The next member, false after the last; fault set when the archive
  // breaks off (after the member handed out, if true is returned).
  virtual bool Next(ArchiveMember& member, std::string& fault) = 0;
};

struct Input {
  const InputKind* kind = nullptr;        // null: none of the kinds wanted it
  bool found = false;                     // a host file opened (or bytes were given)
  std::string name;                       // of the host file found, or as given with the bytes
  bool writable = false;                  // the host file may be written (an image's " RO")
  bool gzipped = false;                   // what it holds came out of a gzip layer
  int64_t size = 0;                       // of the input, after any gzip layer
  std::vector<uint8_t> bytes;             // the whole input, for every kind but an archive
  std::unique_ptr<InputMembers> members;  // an archive's
  // Kept open while the input is used, so that no output replaces it.
  std::unique_ptr<HostFile> host;
  // Why the input cannot be read ("corrupt gzip data [...]", "gzip data
  // too large [...]", kInputTooLarge, "broken archive [...]"); nothing is
  // read then.
  std::string fault;
  bool tooLarge = false;  // the fault is kInputTooLarge

  Input();
  Input(Input&&) noexcept;
  Input& operator=(Input&&) noexcept;
  ~Input();
  bool Is(const InputKind& k) const { return kind == &k; }
};

// What a kind looks at and reads: a host file, or bytes in memory (a gzip
// layer's data, an archive member).
class InputSource {
 public:
  explicit InputSource(HostFile& file);
  explicit InputSource(std::vector<uint8_t> bytes);

  int64_t Size() const { return size_; }
  // The first bytes (up to kLook): what kinds bid on.
  static constexpr std::size_t kLook = 4096;
  std::span<const uint8_t> Start() const { return start_; }
  // Up to into.size() bytes at a position; fewer at the end.
  std::size_t ReadAt(int64_t at, std::span<uint8_t> into);
  // Every byte into input.bytes, under the bound; false, with the fault
  // set, for a larger source, which is not read.
  bool ReadWhole(Input& input);
  HostFile* File() { return file_; }  // null for bytes
  // Bytes in memory: a look at them, and taking them (the source is then
  // empty).
  std::span<const uint8_t> Bytes() const { return bytes_; }
  std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }

 private:
  HostFile* file_ = nullptr;
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> start_;
  int64_t size_ = 0;
};

struct InputKind {
  const char* name;
  // Whether the source may be of this kind, by its start and size.
  bool (*bids)(InputSource& source);
  // Fills the input from the source, kind included (the gzip layer tells
  // its data apart by the same kinds); false when a closer look finds the
  // source is not of the kind after all, and the next kind bids.
  bool (*handOver)(InputSource& source, InputKinds kinds, Input& input);
  // For a gzip layer too large to hold: whether the kind reads it as it
  // unpacks (an archive), by the start of its data ...
  bool (*streams)(std::span<const uint8_t> start) = nullptr;
  // ... and the hand-over of such a stream, read from its start.
  void (*handOverStream)(ArchiveReader::ReadPiece read, Input& input) = nullptr;
};

// Opens the host file: the name as it is (exact, else ignoring case), and
// when no file has it, the name with ".GZ" appended (a name that ends in
// "." is exact and gets nothing); then tells it apart. found is false when
// nothing opens.
Input OpenInput(const std::string& name, InputKinds kinds);
// The same for a file opened already, and for bytes in memory (an archive
// member, a fuzz target's input) under a name.
Input TellInput(std::unique_ptr<HostFile> file, InputKinds kinds);
Input TellInputBytes(const std::string& name, std::vector<uint8_t> bytes, InputKinds kinds);

// The kinds' own step: the first kind that bids and takes the source fills
// the input; when none does, the input is the source's bytes (kind null).
void TellApart(InputSource& source, InputKinds kinds, Input& input);

}  // namespace geos
