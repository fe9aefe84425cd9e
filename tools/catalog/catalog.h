// CATALOG's run: the command line, the catalogue made in a temporary folder
// beside its target and given the target's name when complete, the walk
// (survey.h), the conversions side by side in worker processes
// (conversion.h, host/workers.h) with the progress line, the pages
// (pages.h) and the report of what failed, once, at the end.
#pragma once

#include <string>
#include <vector>

namespace geos::catalog {

inline constexpr const char* kDefaultFolder = "catalog";

struct CatalogCommandLine {
  std::vector<std::string> sources;
  std::string folder = kDefaultFolder;  // -O:FOLDER
  bool quiet = false;                   // /Q: no progress line
};

CatalogCommandLine ReadCatalogCommandLine(const std::vector<std::string>& args);

// The whole tool; Fatal and internal failures leave it by exception (RunTool).
void RunCatalog(const std::vector<std::string>& args);

}  // namespace geos::catalog
