// IMGVIEW: shows the sectors of a 1541, 1571 or 1581 disk image, or of a
// CMD image's partition, as hex dumps.
#include <algorithm>

#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"
#include "input/open_image.h"
#include "host/terminal.h"
#include "tools/common/clean_slate.h"
#include "tools/common/tool_main.h"
#include "tools/imgview/viewer.h"

namespace geos {
namespace {

const UsageScreen kUsage{
    .versionText = "IMGVIEW  Version 0.3  View disk images",
    .usageLine = "IMGVIEW [/?] image",
    .lines = {"  image       disk image", "    -D:n        CMD image: partition n"},
};

void Run(const std::vector<std::string>& args) {
  StartCleanSlate();
  int partition = kDefaultPartition;
  // A CMD image's partition by its number; its sectors are the partition's
  // own, so a directory path chooses nothing here.
  auto valueOption = [&partition](char letter, std::string_view value) {
    if (letter != 'D') return false;
    int number = 0;
    for (char c : value) {
      if (c < '0' || c > '9') Fatal("partition number expected [-D:n]");
      number = std::min(number * 10 + (c - '0'), 1000);
    }
    if (value.empty()) Fatal("partition number expected [-D:n]");
    if (number == 0) Fatal("no partition 0 [the system partition holds no disk]");
    partition = number;
    return true;
  };
  std::vector<std::string> positional = ReadCommandLine({.usage = &kUsage,
                                                         .maxPositional = 1,
                                                         .ignoreExtraPositional = true,
                                                         .valueOption = valueOption},
                                                        args);
  std::string imageName = DefaultExtension(positional[0], ".D64");
  std::string fault;
  std::optional<DiskImage> image = OpenDiskImageInput(imageName, fault, partition);
  if (!image) Fatal(fault);
  Message(ViewerHeaderLine(*image, imageName));
  ClearUsageLine();
  RunViewerDialogue(*image);
}

}  // namespace
}  // namespace geos

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::Run); }
