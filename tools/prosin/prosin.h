// PROSIN: PC text as geoWrite 2.1 documents. The command line, the run over
// the texts and the lines it prints; the pages are text_pages.h's.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace geos::prosin {

struct ProsinCommandLine {
  std::vector<std::string> texts;       // as typed
  std::string output;                   // empty: named after each text
  bool overwrite = false;               // /O
  bool latin1 = false;                  // /L
  std::optional<std::string> geosName;  // -N:name
};

ProsinCommandLine ReadProsinCommandLine(const std::vector<std::string>& args);
void RunProsin(const std::vector<std::string>& args);

}  // namespace geos::prosin
