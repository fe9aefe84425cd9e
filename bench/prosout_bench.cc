// PROSOUT's inner loops: laying out text (characters per second, over
// paragraph lengths) and decoding whole geoWrite documents (over the number
// of pages). Time per character should not depend on either: lines are built
// in place and written at once, never rebuilt per character.
//   prosout_bench [benchmark flags]
//   prosout_bench --write-document PATH PAGES PARAGRAPH_CHARS   the fixture of scripts/bench_prosout
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/geowrite_builder.h"
#include "tools/prosout/document.h"
#include "tools/prosout/output_form.h"
#include "tools/prosout/text_writer.h"
#include "tools/prosout/text_layout.h"

namespace {

using geos::test::PageBuilder;
using geos::test::Ruler;

// Words of 2 to 9 letters with a tab every 12 words, as geoWrite text.
std::string Paragraph(std::size_t chars, unsigned seed) {
  std::string out;
  unsigned word = 0;
  while (out.size() < chars) {
    std::size_t length = 2 + (seed + word * 7) % 8;
    for (std::size_t i = 0; i < length; ++i) out += static_cast<char>('a' + (seed + i * 3 + word) % 26);
    out += ++word % 12 == 0 ? '\t' : ' ';
  }
  out.resize(chars);
  return out;
}

Ruler RulerFor(int i) {
  Ruler r;
  r.left = static_cast<uint16_t>(16 * (i % 4));
  r.right = static_cast<uint16_t>(479 - 24 * (i % 3));
  r.paragraph = 16;
  for (int t = 0; t < 8; ++t) r.tabs[t] = static_cast<uint16_t>(r.left + 48 + 48 * t);
  r.justification = static_cast<uint8_t>((i % 4) | ((i % 2) << 3));  // all alignments, both spacings
  return r;
}

// A version-2 document: each page holds a ruler escape and a font change
// before each of its paragraphs, and ends with an end-of-page byte.
geos::test::CvtBuilder Document(int pages, std::size_t paragraphChars, int paragraphsPerPage) {
  geos::test::CvtBuilder doc = geos::test::WriteImageFile("2.0").Name("Bench");
  for (int p = 0; p < pages; ++p) {
    PageBuilder page;
    for (int k = 0; k < paragraphsPerPage; ++k) {
      page.RulerEscape(RulerFor(p + k)).Font(static_cast<uint16_t>(k % 2 ? 64 : 3), 12, 0x40);
      page.Text(Paragraph(paragraphChars, static_cast<unsigned>(p * 31 + k))).Paragraph();
    }
    doc.Chain(p, page.EndOfPage().Build());
  }
  return doc;
}

void Discard() {
  geos::SetOutputSink([](std::string_view) { return true; });
}

void BM_LayoutParagraph(benchmark::State& state) {
  const std::size_t chars = static_cast<std::size_t>(state.range(0));
  const std::string text = Paragraph(chars, 7);
  Discard();
  geos::StartFrame();
  geos::ResetLayout();
  geos::CreateTextOutput("");
  geos::SetLayout(4, 3, 74, geos::kBlock);
  for (int t = 1; t <= 8; ++t) geos::AddTabStop(static_cast<uint16_t>(4 + 8 * t));
  for (auto _ : state) {
    for (char c : text) {
      if (c == '\t') {
        geos::AdvanceToTab();
      } else {
        geos::AppendText(geos::GeosCharToText(static_cast<uint8_t>(c)));
      }
    }
    geos::EndParagraph();
    geos::IndentParagraph();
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
  const std::string path = Document(pages, paragraphChars, paragraphs).Write(std::string(dir) + "/doc.cvt");
  Discard();
  geos::StartFrame();
  geos::StartReader();
  int64_t chars = static_cast<int64_t>(pages) * paragraphs * static_cast<int64_t>(paragraphChars);
  for (auto _ : state) {
    geos::StartLanguage();
    geos::StartProsout();
    geos::PlainTextWriter writer("", true);
    int code = geos::RunTool([&] {
      geos::OpenConverted(path);
      geos::StartDocument(writer);
      for (int n = 0; n <= geos::LastChain(); ++n) geos::ConvertChain(static_cast<uint8_t>(n));
      geos::EndDocument();
      geos::CloseConverted();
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
BENCHMARK(BM_ConvertParagraphLength)->Arg(500)->Arg(2000)->Arg(8000)->Arg(24000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--write-document") {
    const int pages = std::atoi(argv[3]);
    const std::size_t chars = static_cast<std::size_t>(std::atol(argv[4]));
    if (pages < 1 || pages > 61 || chars < 1 || chars > 48000) {
      std::fprintf(stderr, "pages 1..61, paragraph characters 1..48000\n");
      return 2;
    }
    const int paragraphs = static_cast<int>(std::max<std::size_t>(1, 24000 / chars));
    Document(pages, chars, paragraphs).Write(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
