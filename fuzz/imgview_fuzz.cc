// Arbitrary bytes as a disk image held in memory and a dialogue: IMGVIEW
// opens the image and answers the typed track and sector lines, following
// links.
#include <cstdint>
#include <optional>
#include <string>

#include "disk/image.h"
#include "frame/run.h"
#include "fuzz/disk_input.h"
#include "fuzz/fuzz.h"
#include "host/terminal.h"
#include "tools/imgview/viewer.h"
#include "tools/common/clean_slate.h"

// The first byte is the length of the dialogue text that follows; the rest
// is the image. Its last byte, when odd, opens the image read-only.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::size_t scriptLength = size > 0 ? std::min<std::size_t>(data[0], size - 1) : 0;
  std::string script(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), scriptLength);
  std::size_t rest = size > 0 ? 1 + scriptLength : 0;
  static std::vector<uint8_t> image;  // one buffer for every input, as in the disk target
  geos::fuzz::DiskImageFromInput({data + rest, size - rest}, image);
  bool readOnly = size > 0 && (data[size - 1] & 1);
  geos::UseScriptedInput(script);
  geos::fuzz::RunQuietly([&] {
    geos::StartCleanSlate();
    std::string fault;
    std::optional<geos::DiskImage> opened =
        geos::DiskImage::FromView("VIEW.D64", image, readOnly, fault);
    if (!opened) geos::Fatal(fault);
    geos::ViewerHeaderLine(*opened, "VIEW.D64");
    geos::RunViewerDialogue(*opened);
  });
  geos::StartTerminal();
  return 0;
}
