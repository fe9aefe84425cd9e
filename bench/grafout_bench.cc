// GRAFOUT's inner loops: decoding, rendering and PCX encoding of a geoPaint
// picture (by number of strips, to show the time grows linearly) and of a
// 320 x 200 photo scrap, each next to a memcpy of as many bytes as were
// decoded. The PCX output goes to /dev/null. The PNG path of a 127-strip
// painting up to the encoder, with each chain copied into the decoder or
// read in place as GRAFOUT does, and the whole PNG in memory.
//   grafout_bench [benchmark options]
// Its paintings are the samples make_sample writes for the whole-run timings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "cvt/reader.h"
#include "input/open_converted.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "picture/paint.h"
#include "picture/palette.h"
#include "picture/pcx_writer.h"
#include "picture/png_writer.h"
#include "picture/scrap.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/runner.h"
#include "tests/support/sample_inputs.h"
#include "tools/grafout/picture_files.h"
#include "tools/grafout/pipeline.h"

namespace {

using namespace geos;
using namespace geos::grafout;

struct Workspace {
  Workspace() {
    StartFrame();
    StartLanguage();
    std::filesystem::create_symlink("/dev/null", dir / "null.PCX");
  }
  std::string Sink() const { return dir / "null.PCX"; }
  test::TempDir dir;
};

Workspace& Space() {
  static Workspace space;
  return space;
}

void WriteRows(PcxWriter& writer, PictureDecoder& decoder, PlaneImage& row) {
  for (int r = 0, rows = decoder.Rows(); r < rows; ++r) {
    decoder.RenderRow(r, row);
    writer.WriteImage(row);
  }
}

void BM_Painting(benchmark::State& state) {
  const int strips = static_cast<int>(state.range(0));
  Workspace& space = Space();
  test::SamplePainting(strips).Write(space.dir / "paint.cvt");
  ConvertedFile file = OpenConverted(space.dir / "paint.cvt");
  PcxWriter writer(CreatePictureFile);
  PaintDecoder strip;
  PlaneImage row;
  for (auto _ : state) {
    writer.Create(space.Sink(), kC64Palette, kPaintWidth);
    for (int k = 0; k < strips; ++k) {
      LoadPicture(file, strip, k);
      strip.Decode();
      WriteRows(writer, strip, row);
    }
    writer.Close();
  }
  file.Close();
  state.SetBytesProcessed(state.iterations() * strips * kPaintStripSize);
}
BENCHMARK(BM_Painting)->Arg(16)->Arg(32)->Arg(64)->Arg(127)->Unit(benchmark::kMicrosecond);

void BM_PhotoScrap(benchmark::State& state) {
  Workspace& space = Space();
  test::CvtBuilder()
      .Seq()
      .Class("Photo Scrap V1.0")
      .Chain(0, test::BitmapBuilder(40, 200).Encode(test::ScrapStream(40, 200)).Build())
      .Write(space.dir / "scrap.cvt");
  ConvertedFile file = OpenConverted(space.dir / "scrap.cvt");
  PcxWriter writer(CreatePictureFile);
  ScrapDecoder picture;
  PlaneImage row;
  LoadPicture(file, picture, 0);
  for (auto _ : state) {
    picture.Decode();
    writer.Create(space.Sink(), kC64Palette, picture.Width());
    WriteRows(writer, picture, row);
    writer.Close();
  }
  file.Close();
  state.SetBytesProcessed(state.iterations() * kScrapLimit);
}
BENCHMARK(BM_PhotoScrap)->Unit(benchmark::kMicrosecond);

// The PNG path of a painting up to the encoder: chains loaded, decoded,
// rendered and packed into the PNG's lines. Argument 0: each chain copied
// into the decoder; 1: read in place from the reader's buffer.
void BM_PaintingPngLines(benchmark::State& state) {
  constexpr int kStrips = 127;
  const bool inPlace = state.range(0) == 1;
  Workspace& space = Space();
  test::SamplePainting(kStrips).Write(space.dir / "paint.cvt");
  ConvertedFile file = OpenConverted(space.dir / "paint.cvt");
  PaintDecoder strip;
  PlaneImage row;
  PngImage png;
  for (auto _ : state) {
    png.Start(kC64Palette, kPaintWidth);
    for (int k = 0; k < kStrips; ++k) {
      if (inPlace) {
        LoadPicture(file, strip, k);
      } else {
        file.LoadChain(k);
        strip.Load(
            static_cast<uint8_t>(k),
            file.ChainBuffer().first(static_cast<std::size_t>(std::max(file.ChainEnd(), 0))));
      }
      strip.Decode();
      for (int r = 0; r < strip.Rows(); ++r) {
        strip.RenderRow(r, row);
        png.Append(row);
      }
    }
    benchmark::DoNotOptimize(png.Lines());
  }
  file.Close();
  state.SetBytesProcessed(state.iterations() * kStrips * kPaintStripSize);
}
BENCHMARK(BM_PaintingPngLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole PNG of a 127-strip painting, in memory.
void BM_PaintingPng(benchmark::State& state) {
  constexpr int kStrips = 127;
  Workspace& space = Space();
  test::SamplePainting(kStrips).Write(space.dir / "paint.cvt");
  ConvertedFile file = OpenConverted(space.dir / "paint.cvt");
  PngWriter writer([](const std::string& name) { return OutputFile::InMemory(name); });
  PaintDecoder strip;
  PlaneImage row;
  for (auto _ : state) {
    writer.Create("paint.png", kC64Palette, kPaintWidth);
    for (int k = 0; k < kStrips; ++k) {
      LoadPicture(file, strip, k);
      strip.Decode();
      for (int r = 0; r < strip.Rows(); ++r) {
        strip.RenderRow(r, row);
        writer.WriteImage(row);
      }
    }
    writer.Close();
  }
  file.Close();
  state.SetBytesProcessed(state.iterations() * kStrips * kPaintStripSize);
}
BENCHMARK(BM_PaintingPng)->Unit(benchmark::kMicrosecond);

// memcpy of as many bytes as the conversions above decode.
void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<std::size_t>(state.range(0)), 0x5A), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Memcpy)->Arg(127 * kPaintStripSize)->Arg(kScrapLimit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
