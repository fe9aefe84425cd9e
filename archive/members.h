// The members of zip, 7z, tar and LHA archives (a tar also gzip-, bzip2- or
// xz-compressed), read through libarchive, each whole into memory up to a
// bound. A member's name is only ever shown, never used as a path here;
// what a member is, and what becomes of it, is the caller's.
#pragma once

#include <cstdint>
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
  // member cannot be read (fault "broken archive [...]" and libarchive's
  // reason). A tar of nothing but zero blocks counts as none.
  static std::unique_ptr<ArchiveReader> Open(std::unique_ptr<HostFile> file, std::string& fault);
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
  std::unique_ptr<State> state_;
};

}  // namespace geos
