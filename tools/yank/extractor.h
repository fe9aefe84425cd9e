// YANK's extractor: one host file per selected directory entry, a converted
// file for a GEOS file or a plain copy of the data, with the entry's line
// and the error line when it failed. The host name is geos_name.h's, the
// questions before writing questions.h's, the chain copy chain_copy.h's and
// the layout cvt/writer.h's; the walk that selects the entries is driver.h's.
#pragma once

#include "cvt/layout.h"
#include "tools/yank/geos_name.h"

namespace geos {

struct ExtractOptions {
  bool askEach = false;    // /I
  bool overwrite = false;  // /O, also set by the answer A
  bool plainOnly = false;  // /N
  bool seqLabel = false;   // /S
};

void StartExtractor(const ExtractOptions& options);

// Writes the file of one entry; prints the entry's line and, when it failed,
// the error line. The run goes on either way.
void ExtractEntry(const DirEntry& entry, const GeosName& name);

}  // namespace geos
