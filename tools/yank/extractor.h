// YANK's extractor: one host file per selected directory entry, a converted
// file for a GEOS file or a plain copy of the data, with the entry's line
// and the error line when it failed; the run's record of what it wrote. The host name is geos_name.h's, the
// questions before writing questions.h's, the chain copy chain_copy.h's and
// the layout cvt/writer.h's; the walk that selects the entries is driver.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cvt/layout.h"
#include "disk/image.h"
#include "tools/yank/chain_copy.h"
#include "tools/yank/geos_name.h"
#include "tools/yank/questions.h"

namespace geos {

class ConvertedWriter;

struct ExtractOptions {
  bool askEach = false;    // /I
  bool overwrite = false;  // /O, also set by the answer A
  bool plainOnly = false;  // /N
  bool seqLabel = false;   // /S
  // /W: host names of the whole Commodore name (tools/common/whole_name.h)
  // instead of eight characters
  bool wholeNames = false;
};

// An entry with a GEOS file type that is no relative file: written as a
// converted file (unless /N) when its info block is one the image has.
bool HasGeosType(const DirEntry& entry);
bool HasInfoBlock(const DiskImage& image, const DirEntry& entry);

// The writing of one run's files. It keeps what the run wrote, by the names
// the files were created under: none of them is replaced later in the run,
// with or without /O, and two GEOS names that make the same host name give
// numbered names.
class Extractor {
 public:
  explicit Extractor(const ExtractOptions& options) : options_(options) {}

  // Writes the file of one entry of the image; prints the entry's line and,
  // when it failed, the error line. The run goes on either way.
  void ExtractEntry(const DiskImage& image, const DirEntry& entry, const GeosName& name);

  // Writes a file whose data is at hand (a file of a Lynx archive or a PC64
  // file, a converted file out of an archive) as ExtractEntry writes a plain
  // file: with ".CVT" when the data is a converted file (unless /N) or when
  // converted is set, else with the extension of the entry's CBM type.
  void ExtractData(const DirEntry& entry, const GeosName& name, std::span<const uint8_t> data,
                   bool converted = false);

  // The converted file of a GEOS entry of the image as ExtractEntry writes
  // it: what could be read of a damaged one, without the signature, with
  // the read faults added to `faults`. Nothing is written or printed.
  std::vector<uint8_t> ConvertEntry(const DiskImage& image, const DirEntry& entry,
                                    std::vector<std::string>& faults);
  // Empty when ExtractEntry writes the entry as a converted file; else why
  // not: "plain" for a file of no GEOS type (or under /N), or the entry's
  // error line ("no info block [T S], saved as a plain file", "neither SEQ
  // nor VLIR").
  std::string PlainReason(const DiskImage& image, const DirEntry& entry) const;

 private:
  void Report(const std::string& text);
  std::string UnwrittenTarget(const GeosName& name, const std::string& extension);
  std::optional<OverwriteAnswer> ChooseTarget(const GeosName& name, const std::string& extension);
  std::optional<std::string> WriteOutput(OverwriteAnswer answer, const std::string& extension,
                                         std::span<const uint8_t> bytes,
                                         std::optional<int64_t> modified = std::nullopt);
  void ExportPlain(const DiskImage& image, const DirEntry& entry, const GeosName& name,
                   const std::string& note = "");
  bool CopyParts(const DiskImage& image, const DirEntry& entry, ConvertedWriter& writer,
                 std::vector<std::string>& faults);
  void WriteConverted(const DiskImage& image, const DirEntry& entry, const GeosName& name);

  ExtractOptions options_;  // overwrite is also set by the answer A
  std::unordered_set<std::string> written_;
  // For each first-choice name, the number its search for a free name starts
  // at: the names below it were taken when the search passed them, and
  // written_ only grows, so a disk of many equal names costs no more than one.
  std::unordered_map<std::string, int> firstNumberToTry_;
  // The entry's line as printed so far. When the report goes elsewhere than
  // the terminal, the question repeats it, so that the person answering sees
  // which file it is about.
  std::string entryLine_;
  std::vector<uint8_t> data_;  // a plain file's data: one buffer for every file of the run
  ChainCopier copier_;
};

}  // namespace geos
