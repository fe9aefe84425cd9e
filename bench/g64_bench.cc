// The G64 decoder's whole run over files held in memory: a G64 of 84
// half-tracks with all 42 tracks formatted and full (every entry holding
// bits, the most a G64 holds), the 35 tracks of a common disk with its
// syncs between bytes, and a G71.
#include <benchmark/benchmark.h>

#include "disk/g64.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/gcr_builder.h"

namespace {

using geos::test::Bytes;
using geos::test::GcrBuilder;

Bytes Blocks(int blocks) { return geos::test::Pattern(static_cast<std::size_t>(blocks) * 256, 3); }

void Decode(benchmark::State& state, const Bytes& file) {
  for (auto _ : state) {
    geos::GcrDisk disk = geos::DecodeGcrImage(file);
    if (disk.badBlocks != 0) state.SkipWithError("bad blocks");
    benchmark::DoNotOptimize(disk.image.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

void BM_G64Of84HalfTracks(benchmark::State& state) {
  Decode(state, GcrBuilder::G64(Blocks(802), 42).HalfTracks().Build());
}
BENCHMARK(BM_G64Of84HalfTracks)->Unit(benchmark::kMicrosecond);

void BM_G64Of35TracksUnaligned(benchmark::State& state) {
  Decode(state, GcrBuilder::G64(Blocks(683)).Rotate(5).Build());
}
BENCHMARK(BM_G64Of35TracksUnaligned)->Unit(benchmark::kMicrosecond);

void BM_G71(benchmark::State& state) { Decode(state, GcrBuilder::G71(Blocks(1366)).Build()); }
BENCHMARK(BM_G71)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
