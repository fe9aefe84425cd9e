// YANK's inner loops: host names of directory entries, the selector, and the
// extraction of a whole full 1571 image in-process (the image
// scripts/bench_yank times, written by make_sample full71).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "disk/directory.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/sample_inputs.h"
#include "tools/yank/driver.h"
#include "tools/yank/selector.h"
#include "tools/yank/geos_name.h"

namespace {

void EmptyDirectory(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      unlink((dir + "/" + e->d_name).c_str());
    }
  }
  closedir(d);
}

void BM_DosFileName(benchmark::State& state) {
  geos::StartLanguage();
  geos::DirEntry entry{};
  const char name[] = "Paint Drivers \xc1\xff";
  std::memcpy(entry.data() + geos::dir::kName, name, sizeof name - 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(geos::DosFileName(geos::DirEntryName(entry), ".CVT"));
  }
}
BENCHMARK(BM_DosFileName);

void BM_SelectorMatches(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(geos::SelectorMatches("Paint Drivers", "Pa??t D*"));
    benchmark::DoNotOptimize(geos::SelectorMatches("Paint Drivers", "????????????????"));
  }
}
BENCHMARK(BM_SelectorMatches);

// Every file of the full image, in-process (no process start, no page cache
// effects of a new binary).
void BM_ExtractFullImage(benchmark::State& state) {
  char base[] = "/tmp/geosbench.XXXXXX";
  if (mkdtemp(base) == nullptr) {
    state.SkipWithError("mkdtemp");
    return;
  }
  std::string dir = base;
  std::string image = geos::test::FullDisk1571().Write(dir + "/full.d71");
  std::string out = dir + "/out";
  mkdir(out.c_str(), 0755);
  char old[4096];
  if (getcwd(old, sizeof old) == nullptr || chdir(out.c_str()) != 0) return;
  geos::SetOutputSink([](std::string_view) { return true; });
  for (auto _ : state) {
    EmptyDirectory(out);
    int code = geos::RunTool([&] { geos::RunYank({image, "/O"}); });
    if (code != 0) state.SkipWithError("yank failed");
  }
  geos::SetOutputSink({});
  EmptyDirectory(out);
  if (chdir(old) != 0) abort();
  rmdir(out.c_str());
  unlink(image.c_str());
  rmdir(dir.c_str());
}
BENCHMARK(BM_ExtractFullImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
