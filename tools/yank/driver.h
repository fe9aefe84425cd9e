// YANK's driver: the command line with its options and selector, the walk
// over the directory that picks the entries, and the whole run. What is
// written for an entry is extractor.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "disk/directory.h"
#include "tools/yank/extractor.h"

namespace geos {

struct YankCommandLine {
  std::string imageName;  // ".D64" added when it has no extension
  std::string selector;   // cut; "*" when none was given
  PageSelection pages;
  ExtractOptions options;
  bool listOnly = false;  // /L: the listing, no file written
};

YankCommandLine ReadYankCommandLine(const std::vector<std::string>& args);

// Prints the disk line and extracts (or under /L lists) every selected
// entry of the open image ("no file" when none matched).
void WalkAndExtract(const YankCommandLine& cl);

// The run after the command line: the extractor started, the image opened by
// openImage (by its name, or bytes in memory), its entries extracted and
// the image closed.
void YankImage(const YankCommandLine& cl, const std::function<void()>& openImage);

// The whole run, from the frame's start to the closed image.
void RunYank(const std::vector<std::string>& args);

}  // namespace geos
