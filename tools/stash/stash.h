// STASH: puts converted files and plain files onto a disk image (a new one
// is made, GEOS-formatted unless asked otherwise), or checks an image. The
// command line, the run over the files and the lines it prints; the disk
// work is disk/image_writer.h's and disk/survey.h's, the Commodore names
// cbm_name.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace geos {

struct StashCommandLine {
  std::string imageName;           // as typed, ".D64" added when it has none
  std::vector<std::string> files;  // as typed
  // files from this index on came after "--": names as they stand, never
  // patterns ("*" and "?" are characters of the name)
  std::size_t firstLiteral = SIZE_MAX;
  bool overwrite = false;               // /O
  bool check = false;                   // /C
  bool plainDisk = false;               // /P
  bool wholeNames = false;              // /W: host names as YANK /W writes them
  std::optional<std::string> diskName;  // /N:NAME,ID
  std::optional<std::string> diskId;
};

StashCommandLine ReadStashCommandLine(const std::vector<std::string>& args);
void RunStash(const std::vector<std::string>& args);

}  // namespace geos
