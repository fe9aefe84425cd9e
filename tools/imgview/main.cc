// IMGVIEW: shows the sectors of a 1541, 1571 or 1581 disk image as hex dumps.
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
    .lines = {"  image       disk image"},
};

void Run(const std::vector<std::string>& args) {
  StartCleanSlate();
  std::vector<std::string> positional =
      ReadCommandLine({.usage = &kUsage, .maxPositional = 1, .ignoreExtraPositional = true}, args);
  std::string imageName = DefaultExtension(positional[0], ".D64");
  std::string fault;
  std::optional<DiskImage> image = OpenDiskImageInput(imageName, fault);
  if (!image) Fatal(fault);
  Message(ViewerHeaderLine(*image, imageName));
  ClearUsageLine();
  RunViewerDialogue(*image);
}

}  // namespace
}  // namespace geos

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::Run); }
