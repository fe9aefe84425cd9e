// STASH's inner loops: the survey of a full disk, which runs before and
// after every file, and the whole run of the 13 files of a GEOS
// applications disk onto a new image, in-process (the files make_sample
// applications writes for scripts/bench_stash).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "disk/survey.h"
#include "disk/writable_image.h"
#include "frame/output.h"
#include "frame/run.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/sample_inputs.h"
#include "tools/stash/stash.h"

namespace {

using geos::test::Bytes;
using geos::test::CvtBuilder;
using geos::test::Pattern;

void BM_SurveyFullDisk(benchmark::State& state) {
  geos::test::DiskBuilder disk(true);
  disk.Geos();
  for (int i = 0; i < 120; ++i)
    disk.AddPlain("F" + std::to_string(i), 0x82, Pattern(10 * 254, static_cast<uint8_t>(i)));
  std::string fault;
  std::optional<geos::WritableImage> image = geos::TakeImage("FULL.D71", disk.Build(), fault);
  if (!image) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(geos::SurveyDisk(*image).entries.size());
}
BENCHMARK(BM_SurveyFullDisk)->Unit(benchmark::kMicrosecond);

// The 13 files onto a new GEOS 1541 image, written to a file, in-process.
void BM_AppsOntoNewImage(benchmark::State& state) {
  char base[] = "/tmp/geosbench.XXXXXX";
  if (mkdtemp(base) == nullptr) {
    state.SkipWithError("mkdtemp");
    return;
  }
  std::string dir = base;
  std::vector<std::string> args = {dir + "/NEW.D64"};
  for (const std::string& p : geos::test::WriteSampleApplications(dir)) args.push_back(p);
  geos::SetOutputSink([](std::string_view) { return true; });
  for (auto _ : state) {
    unlink(args[0].c_str());
    int code = geos::RunTool([&] { geos::RunStash(args); });
    if (code != 0) state.SkipWithError("stash failed");
  }
  geos::SetOutputSink({});
  for (const std::string& p : args) unlink(p.c_str());
  rmdir(dir.c_str());
}
BENCHMARK(BM_AppsOntoNewImage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
