// DISPATCH's own work per run and per file: reading a full configuration,
// matching a directory entry against the pattern, picking and expanding
// the commands of a file that falls through every entry.
#include <benchmark/benchmark.h>

#include <string>

#include "frame/run.h"
#include "frame/text.h"
#include "host/dirsearch.h"
#include "tests/support/cvt_builder.h"
#include "tools/dispatch/config.h"
#include "tools/dispatch/dispatcher.h"

namespace {

std::string FullConfiguration() {
  std::string text = "# twenty-nine entries\n";
  for (int i = 0; i < 29; ++i) {
    text += "DOC  \"Class " + std::to_string(i) + "\"  conv %F /Q /F; other %P%B%E\n";
  }
  return text;
}

void BM_ParseConfiguration(benchmark::State& state) {
  std::string text = FullConfiguration();
  geos::StartFrame();
  for (auto _ : state) {
    std::vector<geos::ConfigEntry> entries = geos::ParseConfiguration(text);
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_ParseConfiguration);

void BM_MatchPattern(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(geos::MatchesDosPattern("*.CVT", "some_long_picture_name.cvt"));
    benchmark::DoNotOptimize(geos::MatchesDosPattern("P?INT*.C*", "paint_0042.pcx"));
  }
}
BENCHMARK(BM_MatchPattern);

void BM_ExpandCommand(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(geos::ExpandCommand("grafout %F /Q /F %P%B%E", "dir/my picture.cvt"));
  }
}
BENCHMARK(BM_ExpandCommand);

// A file whose class matches every entry and whose commands all fail.
void BM_FallThroughAllEntries(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 29; ++i) text += "* \"geo\" conv" + std::to_string(i) + " %F\n";
  geos::StartFrame();
  geos::Dispatcher dispatcher(geos::ParseConfiguration(text));
  geos::InfoBlock info = geos::test::CvtBuilder().Class("geoPaint V1.0").infoBlock;
  for (auto _ : state) {
    for (std::string c = dispatcher.FirstCommand(info, "P.CVT"); !c.empty();
         c = dispatcher.NextCommand(1)) {
      benchmark::DoNotOptimize(c.data());
    }
  }
}
BENCHMARK(BM_FallThroughAllEntries);

}  // namespace

BENCHMARK_MAIN();
