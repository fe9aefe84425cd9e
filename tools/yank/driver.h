// YANK's driver: the command line with its options and selector, the walk
// over the directory that picks the entries, and the whole run. What is
// written for an entry is extractor.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disk/directory.h"
#include "disk/image.h"
#include "input/open_image.h"
#include "tools/yank/extractor.h"

namespace geos {

struct YankCommandLine {
  std::string imageName;  // ".D64" added when it has no extension
  std::string selector;   // cut; "*" when none was given
  PageSelection pages;
  ExtractOptions options;
  bool listOnly = false;  // /L: the listing, no file written
  // -D:n/DIR/SUB: a CMD image's partition (kDefaultPartition when no
  // number was given) and the names of the subdirectories from its root.
  int partition = kDefaultPartition;
  std::vector<std::string> directoryPath;
};

// The value of -D: an optional partition number, then the path, its names
// separated by "/" ("2", "2/GAMES/ARCADE", "/GAMES"; "GAMES" is a path
// too). Fatal for partition 0 or a number with anything but "/" after it.
void ReadPartitionChoice(std::string_view value, YankCommandLine& cl);

YankCommandLine ReadYankCommandLine(const std::vector<std::string>& args);

// One run of YANK: its command line and the extractor that writes its
// files, which every image and file of the run goes through.
struct YankRun {
  explicit YankRun(YankCommandLine commandLine)
      : cl(std::move(commandLine)), extractor(cl.options) {}
  YankCommandLine cl;
  Extractor extractor;
};

// Prints the disk line and extracts (or under /L lists) every selected
// entry of the image ("no file" when none matched); imageName is the name
// the disk line shows. The directory is the root, or the subdirectory of
// the command line's path; subdirectories are no files: /L lists them with
// their trees, else they are passed over.
void WalkAndExtract(YankRun& run, const DiskImage& image, const std::string& imageName);

// Opens the image of a run (told apart by the front door, or bytes in
// memory): nothing, with the reason in fault, when it is no image.
using ImageOpener = std::function<std::optional<DiskImage>(std::string& fault)>;

// The run after the command line: the image opened by openImage (fatal
// when it does not open) and its entries extracted.
void YankImage(YankRun& run, const ImageOpener& openImage);

// The run after the command line on an input told apart by the front
// door (kCollectionKinds): a collection, or an image; a CMD image's
// partitions are listed under /L before the directory of the one read.
void YankInput(YankRun& run, Input& input);

// The whole run, from the frame's start to the closed image.
void RunYank(const std::vector<std::string>& args);

}  // namespace geos
