// YANK's writer: one host file per selected directory entry, a converted
// file for a GEOS file or a plain copy of the data, with the host file name,
// the questions before writing and the overwrite question. Reads the disk
// only through disk/image.h; the walk that selects entries is main.cc.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cvt/layout.h"

namespace geos {

class HostFile;

struct ExtractOptions {
  bool askEach = false;    // /I
  bool overwrite = false;  // /O, also set by the answer A
  bool plainOnly = false;  // /N
  bool seqLabel = false;   // /S
};

// Host file extensions of plain files by CBM type bits 0-2.
inline constexpr const char* kCbmTypeExtensions[8] = {".DEL", ".SEQ", ".PRG", ".USR",
                                                      ".REL", ".XX5", ".XX6", ".XX7"};
inline constexpr uint8_t kCbmKindMask = 0x07;
inline constexpr uint8_t kCbmRelative = 4;

void StartWriter(const ExtractOptions& options);
const ExtractOptions& CurrentExtractOptions();

// Writes the file of one entry; prints the entry's line and, when it failed,
// the error line. The run goes on either way.
void ExtractEntry(const DirEntry& entry);

// The host name of a GEOS name (as DirEntryName gives it): at most eight
// characters of a safe set, upper-cased, blanks as "_", then the extension.
std::string DosFileName(const std::string& name, const std::string& extension);

// Names the target, asks where the options say so and creates the file;
// nothing when the entry is skipped or the file cannot be created (then the
// error is pending).
std::unique_ptr<HostFile> CreateOutputFile(const std::string& name, const std::string& extension);

// An output file is made in memory and written in one piece when it is
// closed, also on the early ends after a reported error; a write that fails
// ends the run with "unable to write".
class OutputFile {
 public:
  explicit OutputFile(std::unique_ptr<HostFile> file);
  ~OutputFile();  // without Close (a fatal end), nothing more is written
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Append(std::span<const uint8_t> bytes);
  void PutAt(std::size_t offset, std::span<const uint8_t> bytes);
  void CutEnd(std::size_t bytes);
  std::size_t Size() const { return data_.size(); }
  void Close();

 private:
  std::unique_ptr<HostFile> file_;
  std::vector<uint8_t> data_;
};

// Appends the chain's data to the file. Afterwards track holds the block
// count and sector the last-byte index; the result is the number of bytes
// to cut from the end of the file.
int16_t CopyChain(uint8_t& track, uint8_t& sector, OutputFile& file);

void ExportPlain(const DirEntry& entry);
void WriteConverted(const DirEntry& entry);

}  // namespace geos
