// Arbitrary bytes as a CMD image (D1M, D2M, D4M or DNP, fuzz/cmd_input.h)
// through the front door and YANK: the partition table read and listed,
// a partition chosen by number or by default, a native partition's
// directory walked with its tree of subdirectories (loops included) or a
// path of subdirectories followed, and every file extracted into output
// files held in memory.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/cmd_input.h"
#include "fuzz/fuzz.h"
#include "host/files.h"
#include "host/terminal.h"
#include "input/archive_kind.h"
#include "tools/common/clean_slate.h"
#include "tools/yank/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // One buffer for every input: a D4M of 3 MB each time would cost more in
  // fresh pages than the run.
  static std::vector<uint8_t> image;
  geos::fuzz::CmdImageFromInput({data, size}, image);
  geos::OutputFile::KeepOutputsInMemory(true);
  // The last byte chooses the partition and path, and the listing.
  const uint8_t last = size > 0 ? data[size - 1] : 0;
  static const char* const kChoices[] = {"/O",     "-D:1",    "-D:2", "-D:3",
                                         "-D:1/A", "-D:/A/B", "-D:A", "-D:31"};
  std::vector<std::string> args{"INPUT.D4M", kChoices[last & 7]};
  if (last & 8) args.push_back("/L");
  geos::UseScriptedInput("nnnn");
  geos::fuzz::RunQuietly([&] {
    geos::StartCleanSlate();
    geos::YankRun run(geos::ReadYankCommandLine(args));
    geos::Input input = geos::TellInputBytes("INPUT.D4M", image, geos::kCollectionKinds);
    geos::YankInput(run, input);
  });
  geos::StartTerminal();
  return 0;
}
