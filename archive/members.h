// The members of zip, 7z, tar and LHA archives (a tar also bzip2- or
// xz-compressed), read through libarchive, each whole into memory up to a
// bound. A gzip layer is never libarchive's (its gzip filter does not check
// the CRC and length): input/ unpacks and checks it, and hands the data in. A member's name is only ever shown, never used as a path here;
// what a member is, and what becomes of it, is the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include "archive/gzip.h"

namespace geos {

class HostFile;

struct ArchiveMember {
  std::string name;      // as the archive has it
  bool regular = false;  // a file (not a directory, link or device)
  bool directory = false;
  std::vector<uint8_t> data;  // all of it, for a regular file without fault
  std::string fault;          // "member too large [more than 16 MiB]", "broken member [...]"
};

class ArchiveReader {
 public:
  // The archive in the file, which the reader keeps. Null when the file is
  // none of the kinds read (fault empty), or when it is one but its first
  // member cannot be read, or a bzip2 or xz layer is damaged (fault
  // "broken archive [...]" and libarchive's reason). A tar of nothing but
  // zero blocks counts as none.
  static std::unique_ptr<ArchiveReader> Open(std::unique_ptr<HostFile> file, std::string& fault);
  // The same for a file that stays the caller's and must outlive the reader.
  static std::unique_ptr<ArchiveReader> Open(HostFile& file, std::string& fault);
  // The same for data that can only be read on, piece by piece: read gives
  // up to the span's size, 0 at the end, and throws at a fault.
  using ReadPiece = std::function<std::size_t(std::span<uint8_t>)>;
  static std::unique_ptr<ArchiveReader> OpenStream(ReadPiece read, std::string& fault);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // The next member, false after the last. Fault set ("broken archive
  // [...]"): the archive breaks off before its end, after the member
  // handed out (if true is returned) or at once (if false).
  bool Next(ArchiveMember& member, std::string& fault);

 private:
  struct State;
  explicit ArchiveReader(std::unique_ptr<State> state);
  static std::unique_ptr<ArchiveReader> OpenState(std::unique_ptr<State> state, std::string& fault);
  std::unique_ptr<State> state_;
};

}  // namespace geos
