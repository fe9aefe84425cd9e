// A DNP of 255 tracks (16,711,680 bytes, the largest there is) read as
// YANK reads it: opened by name through the front door, its partition
// opened as a disk, its root and a subdirectory walked and the blocks
// free counted from its map. Besides the time, the heap the open image
// holds, per byte of the image: the file is read into memory once and the
// partition read in place, so about 1 (a second copy would make it 2).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "disk/directory.h"
#include "disk/free_blocks.h"
#include "input/archive_kind.h"
#include "input/open_image.h"
#include "tests/support/cmd_builder.h"
#include "tests/support/runner.h"

namespace {

using geos::test::NativeBuilder;
using geos::test::Pattern;

constexpr int kBlocks = 255 * 256;

std::string BigDnp(const geos::test::TempDir& dir) {
  NativeBuilder n(kBlocks, "BIG", "BG");
  geos::test::NativeDir sub = n.AddDirectory(n.Root(), "SUB");
  for (int i = 0; i < 40; ++i) {
    n.AddPlain(i % 2 ? sub : n.Root(), "FILE" + std::to_string(i), 0x82,
               Pattern(static_cast<std::size_t>(1000 + 254 * 50 * i), static_cast<uint8_t>(i)));
  }
  return n.Write(dir / "BIG.DNP");
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_DnpOf255TracksOpenedAndWalked(benchmark::State& state) {
  geos::test::TempDir dir;
  const std::string name = BigDnp(dir);
  double perByte = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    geos::Input input = geos::OpenInput(name, geos::kCollectionKinds);
    std::string fault;
    std::optional<geos::DiskImage> image = geos::OpenDiskImageOf(input, fault);
    if (!image) {
      state.SkipWithError(fault.c_str());
      break;
    }
    geos::DiskHeader header = geos::ReadDiskHeader(*image);
    geos::DirectoryWalk walk = geos::StartDirectory(*image, header);
    geos::DirEntry entry;
    int16_t page;
    int entries = 0;
    while (walk.NextDirEntry(entry, page)) entries += entry[0] != 0;
    benchmark::DoNotOptimize(entries);
    benchmark::DoNotOptimize(geos::DiskBlocksFree(*image));
    perByte = static_cast<double>(HeapInUse() - before) / (double{kBlocks} * 256);
  }
  state.counters["heap_per_image_byte"] = perByte;
  if (perByte > 1.5) state.SkipWithError("the image is held more than once");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlocks * 256);
}
BENCHMARK(BM_DnpOf255TracksOpenedAndWalked)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
