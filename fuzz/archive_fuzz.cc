// Arbitrary bytes as an archive (zip above all: the seeds are zip files):
// libarchive reads its members and YANK takes every image, converted file,
// Lynx archive and PC64 file among them into outputs held in memory.
#include <cstdint>

#include "fuzz/fuzz.h"
#include "host/files.h"
#include "tools/common/clean_slate.h"
#include "tools/yank/collection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::OutputFile::KeepOutputsInMemory(true);
  geos::fuzz::RunQuietly([&] {
    geos::StartCleanSlate();
    geos::YankRun run(geos::ReadYankCommandLine({"INPUT.ZIP", "/O"}));
    geos::YankArchiveBytes(run, {data, size});
  });
  return 0;
}
