// PROSIN: PC text as geoWrite 2.1 documents. The command line, the run over
// the texts and the lines it prints; the pages are text_pages.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/prosin/text_pages.h"

namespace geos::prosin {

struct ProsinCommandLine {
  std::vector<std::string> texts;       // as typed
  std::string output;                   // empty: named after each text
  bool overwrite = false;               // /O
  bool latin1 = false;                  // /L
  Ruler ruler;                          // -R:left,right,tab...
  std::optional<std::string> geosName;  // -N:name
};

// The converted file of a geoWrite 2.1 document of the page records given
// (at most 61): its directory entry, its info block (date from modified,
// seconds since 1970; description the info text) and its records.
std::vector<uint8_t> GeoWriteFile(const std::vector<std::vector<uint8_t>>& pages,
                                  const std::string& geosName, int64_t modified,
                                  const std::string& description);

ProsinCommandLine ReadProsinCommandLine(const std::vector<std::string>& args);
void RunProsin(const std::vector<std::string>& args);

}  // namespace geos::prosin
