// YANK's inner loops: host names of directory entries, the selector, and the
// extraction of a whole full 1571 image in-process. With --write-image PATH
// it only writes that image (for scripts/bench_yank) and ends.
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
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tools/yank/driver.h"
#include "tools/yank/selector.h"
#include "tools/yank/geos_name.h"

namespace {

using geos::test::CvtBuilder;
using geos::test::DiskBuilder;
using geos::test::Pattern;

// Info blocks begin with the icon's format (3 bytes wide, 21 high, 63 bytes),
// which other tools check before they take a file for a GEOS file.
const geos::test::Bytes kIconFormat{3, 21, 0xBF};

// A GEOS disk of 1571 size, nearly full: 40 VLIR documents, 40 sequential
// GEOS files and 40 plain programs, about ten blocks each.
DiskBuilder FullImage() {
  DiskBuilder disk(true);
  disk.Name("FULL DISK");
  disk.Geos();
  for (int i = 0; i < 40; ++i) {
    std::string n = std::to_string(i);
    CvtBuilder vlir;
    vlir.Name("Paint " + n).GeosType(7).Class("Paint Image V1.1").Info(0, kIconFormat);
    for (int k = 0; k < 4; ++k) vlir.Chain(k, Pattern(500 + 37 * k, static_cast<uint8_t>(i + k)));
    disk.AddConverted(vlir.Build());
    CvtBuilder seq;
    seq.Name("Text " + n).GeosType(7).Info(0, kIconFormat).Seq().Chain(0, Pattern(8 * 254 - 20, static_cast<uint8_t>(i)));
    disk.AddConverted(seq.Build());
    disk.AddPlain("PRG " + n, 0x82, Pattern(10 * 254 - 3, static_cast<uint8_t>(i)));
  }
  return disk;
}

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
  std::string image = FullImage().Write(dir + "/full.d71");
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

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-image") == 0) {
    FullImage().Write(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
