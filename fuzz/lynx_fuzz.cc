// Arbitrary bytes as a Lynx archive: its directory is read, every sound
// entry must lie within the bytes, and YANK takes every file into outputs
// held in memory.
#include <cstdint>
#include <cstdlib>

#include "archive/lynx.h"
#include "fuzz/fuzz.h"
#include "host/files.h"
#include "tools/common/clean_slate.h"
#include "tools/yank/collection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::span<const uint8_t> bytes(data, size);
  geos::LynxDirectory dir = geos::ReadLynx(bytes);
  for (const geos::LynxEntry& e : dir.entries) {
    if (e.fault.empty() && (e.offset > size || e.size > size - e.offset)) std::abort();
  }
  geos::OutputFile::KeepOutputsInMemory(true);
  geos::fuzz::RunQuietly([&] {
    geos::StartCleanSlate();
    geos::YankRun run(geos::ReadYankCommandLine({"INPUT.LNX", "/O"}));
    geos::YankLynxBytes(run, bytes);
  });
  return 0;
}
