#include "fuzz/fuzz.h"
#include "fuzz/prosout_input.h"
#include "tests/support/geowrite_builder.h"

namespace geos::fuzz {
namespace {

using test::BytesOf;
using test::PageBuilder;
using test::Ruler;

std::vector<uint8_t> Seed(uint8_t mode,
                          std::initializer_list<std::pair<uint8_t, test::Bytes>> chains) {
  std::vector<uint8_t> input{mode};
  for (const auto& [chain, bytes] : chains) AppendFuzzChain(input, chain, bytes);
  return input;
}

Ruler Tabbed() {
  Ruler r;
  r.left = 48;
  r.right = 400;
  r.paragraph = 24;
  // The first stop is position 160 with the top bit set (0x80A0); zeros fill the unused places up
  // to eight.
  r.tabs = {0x8000 | 160, 200, 320, 0, 0, 0, 0, 0};
  r.justification = 0x0B;
  return r;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  const std::string words = "the quick brown fox jumps over the lazy dog ";
  PageBuilder v2;
  v2.RulerEscape(Tabbed()).Text(words + words).Tab().Text("x").Paragraph().Font(64, 12, 0xFE);
  v2.Text("[\\]{|}~").Picture(40, 96, 64).Text(words).Byte(1).Text(words).EndOfPage();
  PageBuilder v1(Tabbed());
  v1.Text(words).Byte(17).Tab().Text(words + words).Font(2, 9, 0xC0).Paragraph().EndOfPage(1);
  Ruler huge;
  huge.right = 65535;
  huge.left = 30000;
  std::vector<uint8_t> layoutOps{kProsoutLayoutMode, kOpSetLayout, 10, 5, 60, 3, kOpAddTab, 20, 0};
  for (char c : words + words)
    layoutOps.insert(layoutOps.end(), {kOpText, static_cast<uint8_t>(c)});
  layoutOps.insert(layoutOps.end(), {kOpTab, kOpSpacing, 2, kOpParagraph, kOpMarkup});
  return {
      Seed(1 | kProsoutVerbose, {{0, v2.Build()}, {61, BytesOf("header")}, {62, v2.Build()}}),
      Seed(0 | kProsoutVerbose | kProsoutGerman, {{0, v1.Build()}, {3, v1.Build()}}),
      Seed(1, {{0, PageBuilder().RulerEscape(huge).Text(std::string(300, 'w')).Build()}}),
      Seed(2 | kProsoutVerbose, {{0, test::EncodeTextScrap(BytesOf(words + "\t\r" + words), 200)}}),
      Seed(3, {{0, test::EncodeTextScrap(BytesOf(words))}, {5, test::EncodeTextScrap({}, 0xFFFF)}}),
      Seed(3 | kProsoutVersion21 | kProsoutVerbose,
           {{0, test::EncodeTextScrap(BytesOf(words))},
            {4, test::EncodeTextScrap(BytesOf(words))},
            {9, test::AlbumNamesChain({"First", "", "Third and last!!"}, 0xEE)}}),
      Seed(3 | kProsoutVersion21, {{0, test::AlbumNamesChain({"Lonely"})}}),
      Seed(1 | kProsoutVersion21, {{0, v2.Build()}, {62, v2.Build()}}),
      Seed(4 | kProsoutVerbose, {{0, BytesOf(words + "\r" + words)}, {1, {'A', 0, 'B'}}}),
      Seed(1 | kProsoutHtml, {{0, v2.Build()}, {61, v2.Build()}, {62, BytesOf("<b>&\"'")}}),
      Seed(1 | kProsoutRtf | kProsoutGerman,
           {{0, v2.Build()}, {1, BytesOf("{\\par}")}, {62, v2.Build()}}),
      Seed(0 | kProsoutRtf, {{0, v1.Build()}}),
      Seed(4 | kProsoutHtml, {{0, BytesOf(words + "\r<")}}),
      // A named scrap: its name is a heading of the HTML writer's own.
      Seed(3 | kProsoutVersion21 | kProsoutHtml,
           {{0, test::EncodeTextScrap(BytesOf(words))}, {1, test::AlbumNamesChain({"<Named>"})}}),
      layoutOps,
  };
}

}  // namespace geos::fuzz
