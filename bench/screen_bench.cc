// The screen's inner loops, without a window: a decoded 320 x 200 photo scrap
// shown (render + put of 29 card rows), a geoPaint strip put at a line, the
// scroll of a long painting (lines 0 to 432 up by 216), a status line, and
// the frame handed to a display; each next to a memcpy of the frame's
// 307200 bytes for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "cvt/reader.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/screen.h"
#include "host/screen_script.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/runner.h"
#include "tools/grafout/paint.h"
#include "tools/grafout/palette.h"
#include "tools/grafout/scrap.h"
#include "tools/grafout/screen.h"

namespace {

using namespace geos;
using namespace geos::grafout;

struct Workspace {
  Workspace() {
    StartFrame();
    StartLanguage();
    StartReader();
    test::CvtBuilder b;
    b.Class("Photo Scrap V1.0").Name("BENCH");
    b.Chain(0, test::BitmapBuilder(40, 200).Encode(test::ScrapStream(40, 200)).Build());
    b.Chain(1, test::PaintBuilder().Encode(test::PaintStripBytes(3)).Build());
    b.Write(dir / "B.CVT");
    OpenConverted(dir / "B.CVT");
    SetScreenDisplay(std::make_unique<ScriptedDisplay>(std::vector<int>{}, &log));
    StartScreen();
    UsePalette(kC64Palette);
  }
  test::TempDir dir;
  ScriptLog log;
};

Workspace& Space() {
  static Workspace space;
  return space;
}

void BM_ShowScrap320x200(benchmark::State& state) {
  Space();
  LoadChain(0);
  SetScrapChain(0);
  DecodeScrap();
  for (auto _ : state) {
    ShowScrap();
    benchmark::DoNotOptimize(ScreenFrame().data());
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_ShowScrap320x200);

void BM_DrawStrip(benchmark::State& state) {
  Space();
  LoadChain(1);
  SetStripChain(1);
  DecodePaintChain();
  RenderPaintStrip();
  int y = 0;
  for (auto _ : state) {
    DrawImage(0, y, StripImage());
    y = (y + 16) % 448;
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * 16);
}
BENCHMARK(BM_DrawStrip);

void BM_ScrollPainting(benchmark::State& state) {
  Space();
  for (auto _ : state) {
    ScrollRegionUp(0, 0, kScreenWidth - 1, 432, 216);
    benchmark::DoNotOptimize(ScreenFrame().data());
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * 433);
}
BENCHMARK(BM_ScrollPainting);

void BM_StatusLine(benchmark::State& state) {
  Space();
  const std::string text = "CORRECT: <c>orrect  <+>1  <->1  <*>+16  </>-16  <d>one  <u>ndo  [8C]  size=1448";
  for (auto _ : state) ShowStatus(text);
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
