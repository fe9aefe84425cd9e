// YANK's extractor: one host file per selected directory entry, a converted
// file for a GEOS file or a plain copy of the data, with the entry's line
// and the error line when it failed. The host name is geos_name.h's, the
// questions before writing questions.h's, the chain copy chain_copy.h's and
// the layout cvt/writer.h's; the walk that selects the entries is driver.h's.
#pragma once

#include <cstdint>
#include <span>

#include "cvt/layout.h"
#include "tools/yank/geos_name.h"

namespace geos {

struct ExtractOptions {
  bool askEach = false;    // /I
  bool overwrite = false;  // /O, also set by the answer A
  bool plainOnly = false;  // /N
  bool seqLabel = false;   // /S
  // /W: host names of the whole Commodore name (tools/common/whole_name.h)
  // instead of eight characters
  bool wholeNames = false;
};

void StartExtractor(const ExtractOptions& options);

// An entry with a GEOS file type that is no relative file: written as a
// converted file (unless /N) when its info block is one the image has.
bool HasGeosType(const DirEntry& entry);
bool HasInfoBlock(const DirEntry& entry);

// Writes the file of one entry; prints the entry's line and, when it failed,
// the error line. The run goes on either way.
void ExtractEntry(const DirEntry& entry, const GeosName& name);

// Writes a file whose data is at hand (a file of a Lynx archive or a PC64
// file, a converted file out of an archive) as ExtractEntry writes a plain
// file: with ".CVT" when the data is a converted file (unless /N) or when
// converted is set, else with the extension of the entry's CBM type.
void ExtractData(const DirEntry& entry, const GeosName& name, std::span<const uint8_t> data,
                 bool converted = false);

}  // namespace geos
