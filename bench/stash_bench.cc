// STASH's inner loops: the survey of a full disk, which runs before and
// after every file, and the whole run of the 13 files of a GEOS
// applications disk onto a new image, in-process. With --write-files DIR it
// only writes those 13 converted files (for scripts/bench_stash) and ends.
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
#include "tools/stash/stash.h"

namespace {

using geos::test::Bytes;
using geos::test::CvtBuilder;
using geos::test::Pattern;

// Info blocks begin with the icon's format (3 bytes wide, 21 high, 63
// bytes), which cbmconvert checks before it takes a file for a GEOS file.
const Bytes kIconFormat{3, 21, 0xBF};

struct AppFile {
  const char* host;
  const char* name;
  uint8_t geosType;
  std::vector<int> records;  // blocks per record; one entry: a sequential file
};

// What a GEOS applications disk holds: two applications in VLIR records,
// desk accessories, two fonts, a printer and an input driver; 383 blocks.
const AppFile kAppFiles[] = {
    {"GEOWRITE.CVT", "geoWrite", 6, {40, 12, 18, 10, 16, 9, 5}},
    {"GEOPAINT.CVT", "geoPaint", 6, {45, 20, 14, 11, 8}},
    {"TEXT_MAN.CVT", "Text Manager", 5, {28}},
    {"PHOTO_MA.CVT", "Photo Manager", 5, {24}},
    {"CALCULAT.CVT", "Calculator", 5, {9}},
    {"NOTE_PAD.CVT", "Note Pad", 5, {14}},
    {"ALARM_CL.CVT", "Alarm Clock", 5, {5}},
    {"PREFEREN.CVT", "Preference Mgr", 5, {19}},
    {"PAD_COLO.CVT", "Pad Color Mgr", 5, {8}},
    {"CALIFORN.CVT", "California", 8, {4, 5, 6, 7}},
    {"CORY.CVT", "Cory", 8, {3, 4, 5}},
    {"EPSON_FX.CVT", "Epson FX-80", 9, {8}},
    {"JOYSTICK.CVT", "Joystick", 10, {3}},
};

CvtBuilder Builder(const AppFile& f) {
  CvtBuilder b;
  b.Name(f.name).GeosType(f.geosType).CbmType(0x83).Info(0, kIconFormat);
  if (f.records.size() == 1) {
    b.Seq().Chain(0, Pattern(static_cast<std::size_t>(f.records[0]) * 254 - 17, f.geosType));
  } else {
    for (std::size_t k = 0; k < f.records.size(); ++k) {
      b.Chain(static_cast<int>(k), Pattern(static_cast<std::size_t>(f.records[k]) * 254 - 31, static_cast<uint8_t>(k)));
    }
  }
  return b;
}

std::vector<std::string> WriteFiles(const std::string& dir) {
  std::vector<std::string> paths;
  for (const AppFile& f : kAppFiles) paths.push_back(Builder(f).Write(dir + "/" + f.host));
  return paths;
}

void BM_SurveyFullDisk(benchmark::State& state) {
  geos::test::DiskBuilder disk(true);
  disk.Geos();
  for (int i = 0; i < 120; ++i) disk.AddPlain("F" + std::to_string(i), 0x82, Pattern(10 * 254, static_cast<uint8_t>(i)));
  std::optional<geos::WritableImage> image = geos::TakeImage("FULL.D71", disk.Build());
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
  for (const std::string& p : WriteFiles(dir)) args.push_back(p);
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

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-files") == 0) {
    WriteFiles(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
