// FONTOUT's inner loops: drawing one point size (pixels per second, over the
// size) and checking a size's header and index. Time per pixel should not
// grow with the size: rows are appended in place and written once per band.
//   fontout_bench [benchmark flags]
// Its fonts are the samples make_sample writes for the whole-run timings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "cvt/font_size.h"
#include "cvt/reader.h"
#include "input/open_converted.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/font_builder.h"
#include "tests/support/sample_inputs.h"
#include "tools/fontout/font_output.h"
#include "tools/fontout/font_picture.h"
#include "tools/fontout/font_strike.h"
#include "tools/fontout/bdf_writer.h"

namespace {

using geos::test::FontBuilder;

struct Loaded {
  std::string dir;
  std::string path;
  std::unique_ptr<geos::ConvertedFile> file;
  std::unique_ptr<geos::FontSizes> sizes;
  std::unique_ptr<geos::FontOutput> output;
};

// Opens a font of the one size and loads it; output goes nowhere.
Loaded LoadSize(int size) {
  Loaded l;
  char pattern[] = "/tmp/fontbench.XXXXXX";
  l.dir = mkdtemp(pattern);
  l.path = l.dir + "/font.cvt";
  FontBuilder font;
  geos::test::AddSampleSize(font, size);
  font.Write(l.path);
  geos::StartFrame();
  geos::StartLanguage();
  l.file = std::make_unique<geos::ConvertedFile>(geos::OpenConverted(l.path));
  l.sizes = std::make_unique<geos::FontSizes>(*l.file);
  geos::SetOutputSink([](std::string_view) { return true; });
  l.output = std::make_unique<geos::FontOutput>();
  l.output->OpenFontOutput("");
  return l;
}

void Unload(Loaded& l) {
  l.output->CloseFontOutput();
  geos::SetOutputSink({});
  l.file->Close();
  unlink(l.path.c_str());
  rmdir(l.dir.c_str());
}

void BM_WriteSize(benchmark::State& state) {
  int size = static_cast<int>(state.range(0));
  Loaded l = LoadSize(size);
  uint8_t n = 0;
  if (!l.sizes->LoadNextSize(n)) state.SkipWithError("size did not load");
  geos::FontStrike strike = geos::StrikeOfLoadedSize(*l.sizes);
  geos::FontDrawing drawing(*l.output);
  for (auto _ : state) {
    drawing.StartDrawing();
    drawing.WriteSize("Large[1000]", strike);
  }
  state.SetItemsProcessed(state.iterations() * 95 * geos::test::SampleGlyphWidth(size) * size);
  state.counters["pixels"] = 95.0 * geos::test::SampleGlyphWidth(size) * size;
  Unload(l);
}
BENCHMARK(BM_WriteSize)->Arg(12)->Arg(24)->Arg(48)->Arg(80);

void BM_LoadNextSize(benchmark::State& state) {
  int size = static_cast<int>(state.range(0));
  Loaded l = LoadSize(size);
  for (auto _ : state) {
    uint8_t n = 0;
    benchmark::DoNotOptimize(l.sizes->LoadNextSize(n));
  }
  state.SetBytesProcessed(state.iterations() * l.file->ChainSize(size));
  Unload(l);
}
BENCHMARK(BM_LoadNextSize)->Arg(12)->Arg(80);

// Taking a loaded size's pixels out of its bit stream, which every output
// draws from.
void BM_StrikeOfLoadedSize(benchmark::State& state) {
  int size = static_cast<int>(state.range(0));
  Loaded l = LoadSize(size);
  uint8_t n = 0;
  if (!l.sizes->LoadNextSize(n)) state.SkipWithError("size did not load");
  for (auto _ : state) benchmark::DoNotOptimize(geos::StrikeOfLoadedSize(*l.sizes));
  state.SetItemsProcessed(state.iterations() * 95 * geos::test::SampleGlyphWidth(size) * size);
  Unload(l);
}
BENCHMARK(BM_StrikeOfLoadedSize)->Arg(12)->Arg(48);

// The text of one size's BDF file.
void BM_BdfText(benchmark::State& state) {
  int size = static_cast<int>(state.range(0));
  Loaded l = LoadSize(size);
  uint8_t n = 0;
  if (!l.sizes->LoadNextSize(n)) state.SkipWithError("size did not load");
  geos::FontStrike strike = geos::StrikeOfLoadedSize(*l.sizes);
  for (auto _ : state) benchmark::DoNotOptimize(geos::BdfText(strike, {"Large", 0}));
  state.SetItemsProcessed(state.iterations() * 95 * geos::test::SampleGlyphWidth(size) * size);
  Unload(l);
}
BENCHMARK(BM_BdfText)->Arg(12)->Arg(48);

}  // namespace

BENCHMARK_MAIN();
