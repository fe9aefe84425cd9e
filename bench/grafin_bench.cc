// GRAFIN's inner loops on a 640 x 720 true-colour page: fitting the cards
// (136 pairs a card), with and without dithering, the shortest-encoding
// compaction of its 45 strips, and of a 320 x 200 photo scrap's stream.
//   grafin_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cmath>

#include "picture/card_fit.h"
#include "picture/paint_encoder.h"
#include "picture/scrap_encoder.h"

namespace {

using namespace geos;

RgbPicture Page(int width, int height) {
  RgbPicture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels.push_back({uint8_t(128 + 127 * std::sin(x / 37.0 + y / 91.0)),
                          uint8_t(128 + 127 * std::sin(y / 23.0)), uint8_t(x * y)});
  return p;
}

void BM_FitCards(benchmark::State& state) {
  const RgbPicture page = Page(640, 720);
  const bool dither = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(FitCards(page, 80, 720, {.dither = dither}));
  state.SetItemsProcessed(state.iterations() * 80 * 90);  // cards
}
BENCHMARK(BM_FitCards)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CompactPaintStrips(benchmark::State& state) {
  const CardPicture cards = FitCards(Page(640, 720), 80, 720, {});
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (int k = 0; k < 45; ++k) bytes += CompactPaint(PaintStripOf(cards, k)).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * 45 * kPaintStripSize);
}
BENCHMARK(BM_CompactPaintStrips)->Unit(benchmark::kMillisecond);

void BM_CompactScrap(benchmark::State& state) {
  const std::vector<uint8_t> stream = ScrapStreamOf(FitCards(Page(320, 200), 40, 200, {}));
  for (auto _ : state) benchmark::DoNotOptimize(CompactScrap(stream));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_CompactScrap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
