// PROSOUT's inner loops: laying out text (characters per second, over
// paragraph lengths) and decoding whole geoWrite documents (over the number
// of pages). Time per character should not depend on either: lines are built
// in place and written at once, never rebuilt per character.
//   prosout_bench [benchmark flags]
//   prosout_bench --write-document PATH PAGES PARAGRAPH_CHARS   the fixture of scripts/bench_prosout
//   prosout_bench --write-letter PATH KILOBYTES VERSION           a document as geoWrite 2.x writes
//       them, for scripts/bench_prosout_geowrite2rtf
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/bitmap_builder.h"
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

// A picture as geoWrite documents hold them: line art on white, one colour
// pair for every card (high nibble set pixels, low nibble clear ones): a
// frame, diagonals and a few filled boxes, different for every seed.
geos::test::Bytes LineArt(uint8_t width, uint16_t height, unsigned seed) {
  const std::size_t bitmap = std::size_t{width} * height;
  geos::test::Bytes stream(bitmap + bitmap / 8, 0x01);  // black on white
  std::fill(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(bitmap), uint8_t{0});
  const auto set = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width * 8 || y >= height) return;
    stream[static_cast<std::size_t>(y) * width + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  };
  for (int x = 0; x < width * 8; ++x) set(x, 0), set(x, height - 1);
  for (int y = 0; y < height; ++y) {
    set(0, y), set(width * 8 - 1, y);
    set(static_cast<int>(y * 3 + seed % 40), y), set(static_cast<int>(width * 8 - 1 - y * 2), y);
  }
  for (unsigned b = 0; b < 3; ++b) {
    const int x0 = static_cast<int>((seed * 37 + b * 91) % (width * 8u - 40)), y0 = static_cast<int>((seed + b * 11) % (height - 10u));
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = x0; x < x0 + 32; ++x) set(x, y);
  }
  return stream;
}

// A document as geoWrite 2.x writes them: every ruler with bit 4 set and
// the paragraph margin at the left margin, a font change at the start of
// each page and a few inside its paragraphs, tabs, the byte 12 ending each
// page but the last, a picture on every third page, a header and a footer.
// Pages are added until the file holds about that many kilobytes.
geos::test::CvtBuilder Letter(std::size_t kilobytes, std::string_view version) {
  geos::test::CvtBuilder doc = geos::test::WriteImageFile(version).Name("Letter");
  const std::size_t target = kilobytes * 1000;
  std::size_t bytes = 0;
  int pictures = 0;
  std::vector<std::pair<int, geos::test::Bytes>> pages;
  for (int p = 0; p < 61 && bytes < target; ++p) {
    PageBuilder page;
    Ruler r = RulerFor(p);
    r.paragraph = r.left;
    r.justification = static_cast<uint8_t>(0x10 | (p % 4));
    page.RulerEscape(r).Font(static_cast<uint16_t>(p % 3 == 0 ? 1 : 2), 12, 0);
    std::size_t pageBytes = 0;
    for (int k = 0; pageBytes < 2400 && bytes + pageBytes < target; ++k) {
      const std::string text = Paragraph(300 + 97 * (k % 5), static_cast<unsigned>(p * 17 + k));
      page.Text(text.substr(0, text.size() / 2)).Font(2, 12, 0x40).Text("bold words");
      page.Font(2, 12, 0).Text(text.substr(text.size() / 2)).Paragraph();
      pageBytes += text.size() + 30;
      if (k == 2 && p % 3 == 1 && pictures < 60) {
        const uint8_t chain = static_cast<uint8_t>(64 + pictures++);
        page.Picture(40, 48, chain).Paragraph();
        const geos::test::Bytes picture =
            geos::test::BitmapBuilder(40, 48).Encode(LineArt(40, 48, chain)).Build();
        doc.Chain(chain, picture);
        pageBytes += picture.size();
      }
    }
    bytes += pageBytes;
    pages.push_back({p, page.Build()});
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    geos::test::Bytes text = pages[i].second;
    text.push_back(i + 1 < pages.size() ? 12 : 0);
    doc.Chain(pages[i].first, text);
  }
  doc.Chain(61, PageBuilder().RulerEscape(RulerFor(0)).Font(2, 10, 0).Text("Letter - header").Build());
  doc.Chain(62, PageBuilder().RulerEscape(RulerFor(1)).Font(2, 10, 0x10).Text("page footer").Build());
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
  if (argc == 5 && std::string(argv[1]) == "--write-letter") {
    const long kilobytes = std::atol(argv[3]);
    const std::string version = argv[4];
    if (kilobytes < 1 || kilobytes > 900 || (version != "2.0" && version != "2.1")) {
      std::fprintf(stderr, "kilobytes 1..900, version 2.0 or 2.1\n");
      return 2;
    }
    Letter(static_cast<std::size_t>(kilobytes), version).Write(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
