// Arbitrary bytes as a disk image held in memory: YANK walks the directory
// and extracts every entry into a private directory, with the options
// varied by the input, and any question answered from a fixed script.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "disk/directory.h"
#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"
#include "fuzz/disk_input.h"
#include "fuzz/fuzz.h"
#include "host/terminal.h"
#include "tools/yank/driver.h"
#include "tools/common/clean_slate.h"

namespace {

// The directory YANK writes into: made empty, and emptied after each input.
const std::string& OutputDirectory() {
  static std::string dir = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/geosyank.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    return pattern;
  }();
  return dir;
}

void EmptyDirectory(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
  }
  closedir(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> image = geos::fuzz::DiskImageFromInput({data, size});
  const std::string& out = OutputDirectory();
  char old[4096];
  if (getcwd(old, sizeof old) == nullptr || chdir(out.c_str()) != 0) return 0;
  static const char* const kOptions[] = {"/O", "/ON", "/OS", "/I"};
  const char* options = kOptions[(size > 0 ? data[size - 1] : 0) & 3];
  // Y, N, A, R with a new name, and a cursor key: every answer of the questions.
  geos::UseScriptedInput(std::string("y\x00Hnarnew\nr\nyy", 15));
  // YANK's run with the image opened from memory instead of by its name.
  geos::fuzz::RunQuietly([&] {
    geos::StartCleanSlate();
    geos::YankCommandLine cl = geos::ReadYankCommandLine({"INPUT.D64", options});
    geos::YankImage(cl, [&] { geos::OpenDiskImageBytes(cl.imageName, std::move(image)); });
  });
  geos::CloseDiskImage();
  geos::StartTerminal();
  EmptyDirectory(out);
  if (chdir(old) != 0) abort();
  return 0;
}
