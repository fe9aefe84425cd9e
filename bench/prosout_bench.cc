// PROSOUT's inner loops: laying out text (characters per second, over
// paragraph lengths) and decoding whole geoWrite documents (over the number
// of pages). Time per character should not depend on either: lines are built
// in place and written at once, never rebuilt per character.
//   prosout_bench [benchmark flags]
// Its documents are the samples make_sample writes for the whole-run timings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "cvt/reader.h"
#include "input/open_converted.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/sample_inputs.h"
#include "tools/prosout/document.h"
#include "tools/prosout/output_form.h"
#include "tools/prosout/text_writer.h"
#include "tools/prosout/text_layout.h"

namespace {

void Discard() {
  geos::SetOutputSink([](std::string_view) { return true; });
}

void BM_LayoutParagraph(benchmark::State& state) {
  const std::size_t chars = static_cast<std::size_t>(state.range(0));
  const std::string text = geos::test::SampleParagraph(chars, 7);
  Discard();
  geos::StartFrame();
  geos::TextLayout layout;
  layout.CreateTextOutput("");
  layout.SetLayout(4, 3, 74, geos::kBlock);
  for (int t = 1; t <= 8; ++t) layout.AddTabStop(static_cast<uint16_t>(4 + 8 * t));
  for (auto _ : state) {
    for (char c : text) {
      if (c == '\t') {
        layout.AdvanceToTab();
      } else {
        layout.AppendText(geos::GeosCharToText(static_cast<uint8_t>(c)));
      }
    }
    layout.EndParagraph();
    layout.IndentParagraph();
  }
  geos::FlushOutput();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chars));
}
BENCHMARK(BM_LayoutParagraph)->RangeMultiplier(4)->Range(256, 65536);

// The whole decoder over a document written once per size.
void RunDocument(benchmark::State& state, int pages, std::size_t paragraphChars) {
  char dir[] = "/tmp/prosout_bench.XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("mkdtemp");
    return;
  }
  const int paragraphs = static_cast<int>(std::max<std::size_t>(1, 24000 / paragraphChars));
  const std::string path = geos::test::SampleDocument(pages, paragraphChars, paragraphs)
                               .Write(std::string(dir) + "/doc.cvt");
  Discard();
  geos::StartFrame();
  int64_t chars = static_cast<int64_t>(pages) * paragraphs * static_cast<int64_t>(paragraphChars);
  for (auto _ : state) {
    geos::StartLanguage();
    geos::PlainTextWriter writer("", true);
    int code = geos::RunTool([&] {
      geos::ConvertedFile file = geos::OpenConverted(path);
      geos::DocumentDecoder document(file);
      document.StartDocument(writer);
      for (int n = 0; n <= document.LastChain(); ++n)
        document.ConvertChain(static_cast<uint8_t>(n));
      document.EndDocument();
      file.Close();
    });
    if (code != 0) state.SkipWithError("conversion failed");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * chars);
  std::remove(path.c_str());
  rmdir(dir);
}

void BM_ConvertPages(benchmark::State& state) {
  RunDocument(state, static_cast<int>(state.range(0)), 4000);
}
BENCHMARK(BM_ConvertPages)->Arg(8)->Arg(16)->Arg(32)->Arg(61)->Unit(benchmark::kMillisecond);

void BM_ConvertParagraphLength(benchmark::State& state) {
  RunDocument(state, 61, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_ConvertParagraphLength)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(8000)
    ->Arg(24000)
    ->Unit(benchmark::kMillisecond);

// An assembler source of 25 KB, as most real documents are, into a new file
// of each form (the file of the run before removed, untimed): the path of
// every run that makes its output, the writing of the file included.
void BM_ConvertSourceToNewFile(benchmark::State& state) {
  static const char* const kNames[] = {"out.txt", "out.rtf", "out.html"};
  char dir[] = "/tmp/prosout_bench.XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("mkdtemp");
    return;
  }
  const std::string path = geos::test::SampleSource(25).Write(std::string(dir) + "/src.cvt");
  const std::string output = std::string(dir) + "/" + kNames[state.range(0)];
  Discard();
  geos::StartFrame();
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(output.c_str());
    state.ResumeTiming();
    geos::StartLanguage();
    std::unique_ptr<geos::DocumentWriter> writer =
        geos::MakeWriter(geos::FormOfName(output), output, false);
    int code = geos::RunTool([&] {
      geos::ConvertedFile file = geos::OpenConverted(path);
      geos::DocumentDecoder document(file);
      document.StartDocument(*writer);
      document.ConvertDocument();
      document.EndDocument();
      file.Close();
    });
    if (code != 0) state.SkipWithError("conversion failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 25000);
  std::remove(output.c_str());
  std::remove(path.c_str());
  rmdir(dir);
}
BENCHMARK(BM_ConvertSourceToNewFile)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
