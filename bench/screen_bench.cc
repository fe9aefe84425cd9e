// The screen's inner loops, without a window: a decoded 320 x 200 photo scrap
// shown (render + put of 29 card rows), a geoPaint strip put at a line, the
// scroll of a long painting (lines 0 to 432 up by 216), a status line, and
// the frame handed to a display; each next to a memcpy of the frame's
// 307200 bytes for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "cvt/reader.h"
#include "input/open_converted.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/screen_model.h"
#include "tests/support/screen_script.h"
#include "picture/paint.h"
#include "picture/palette.h"
#include "picture/scrap.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/runner.h"
#include "tools/grafout/graphics_screen.h"
#include "tools/grafout/pipeline.h"

namespace {

using namespace geos;
using namespace geos::grafout;

struct Workspace {
  Workspace() {
    StartFrame();
    StartLanguage();
    test::CvtBuilder b;
    b.Class("Photo Scrap V1.0").Name("BENCH");
    b.Chain(0, test::BitmapBuilder(40, 200).Encode(test::ScrapStream(40, 200)).Build());
    b.Chain(1, test::PaintBuilder().Encode(test::PaintStripBytes(3)).Build());
    b.Write(dir / "B.CVT");
    file.emplace(OpenConverted(dir / "B.CVT"));
    SetScreenDisplay(std::make_unique<ScriptedDisplay>(std::vector<int>{}, &log));
    screen.Begin("BENCH", PictureLayout::kSingle);
  }
  test::TempDir dir;
  std::optional<ConvertedFile> file;
  ScriptLog log;
  GraphicsScreen screen;
};

Workspace& Space() {
  static Workspace space;
  return space;
}

void BM_ShowScrap320x200(benchmark::State& state) {
  Workspace& space = Space();
  ScrapDecoder picture;
  LoadPicture(*space.file, picture, 0);
  picture.Decode();
  for (auto _ : state) {
    space.screen.ShowPicture(picture);
    benchmark::DoNotOptimize(ScreenFrame().data());
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_ShowScrap320x200);

void BM_DrawStrip(benchmark::State& state) {
  Workspace& space = Space();
  PaintDecoder strip;
  LoadPicture(*space.file, strip, 1);
  strip.Decode();
  // The strip's two card rows as one image of 16 lines.
  PlaneImage image, row;
  image.Resize(kPaintWidth, kStripLines);
  for (int r = 0; r < kStripRows; ++r) {
    strip.RenderRow(r, row);
    std::copy(row.pixels.begin(), row.pixels.end(), image.pixels.begin() + r * row.pixels.size());
  }
  int y = 0;
  for (auto _ : state) {
    space.screen.DrawImage(0, y, image);
    y = (y + 16) % 448;
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * 16);
}
BENCHMARK(BM_DrawStrip);

void BM_ScrollPainting(benchmark::State& state) {
  Workspace& space = Space();
  for (auto _ : state) {
    space.screen.ScrollRegionUp(0, 0, kScreenWidth - 1, 432, 216);
    benchmark::DoNotOptimize(ScreenFrame().data());
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * 433);
}
BENCHMARK(BM_ScrollPainting);

void BM_StatusLine(benchmark::State& state) {
  Workspace& space = Space();
  const std::string text =
      "CORRECT: <c>orrect  <+>1  <->1  <*>+16  </>-16  <d>one  <u>ndo  [8C]  size=1448";
  for (auto _ : state) space.screen.ShowStatus(text);
}
BENCHMARK(BM_StatusLine);

void BM_PresentFrame(benchmark::State& state) {
  Space();
  for (auto _ : state) PresentScreen();
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_PresentFrame);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> from(kScreenWidth * kScreenHeight, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * from.size());
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace

BENCHMARK_MAIN();
