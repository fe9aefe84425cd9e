// Arbitrary bytes as a disk image held in memory: YANK walks the directory
// and extracts every entry into output files held in memory, with the
// options varied by the input, and any question answered from a fixed script.
#include <cstdint>
#include <string>
#include <vector>

#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"
#include "fuzz/disk_input.h"
#include "fuzz/fuzz.h"
#include "host/files.h"
#include "host/terminal.h"
#include "tools/yank/driver.h"
#include "tools/common/clean_slate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // One buffer for every input: a new image of up to 800 KB each time would
  // cost more in fresh pages than the whole run of YANK.
  static std::vector<uint8_t> image;
  geos::fuzz::DiskImageFromInput({data, size}, image);
  // What YANK writes stays in memory: the run is the same, without a disk.
  geos::OutputFile::KeepOutputsInMemory(true);
  static const char* const kOptions[] = {"/O", "/ON", "/OS", "/I", "/L", "/OL", "/O", "/IN"};
  const char* options = kOptions[(size > 0 ? data[size - 1] : 0) & 7];
  // Y, N, A, R with a new name, and a cursor key: every answer of the questions.
  geos::UseScriptedInput(std::string("y\x00Hnarnew\nr\nyy", 15));
  // YANK's run with the image opened from memory instead of by its name.
  // The run (with the names it wrote) ends with the input: memory still held
  // at the end of an input makes libFuzzer run it again to look for a leak.
  geos::fuzz::RunQuietly([&] {
    geos::StartCleanSlate();
    geos::YankRun run(geos::ReadYankCommandLine({"INPUT.D64", options}));
    geos::YankImage(run, [&](std::string& fault) {
      return geos::DiskImage::FromView(run.cl.imageName, image, false, fault);
    });
  });
  geos::StartTerminal();
  return 0;
}
