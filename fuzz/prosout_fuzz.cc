// Arbitrary chains of the four GEOS text kinds through PROSOUT's decoder and
// text layout, and arbitrary sequences of layout operations (margins, tab
// stops, spacing, text, tabs, paragraphs, markup) straight into the layout.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"
#include "fuzz/prosout_input.h"
#include "tests/support/geowrite_builder.h"
#include "tools/prosout/document.h"
#include "tools/prosout/font_table.h"
#include "tools/prosout/text_layout.h"
#include "fuzz/reader_once.h"

namespace {

using geos::test::CvtBuilder;

CvtBuilder FileOfKind(uint8_t kind, bool twoOne) {
  switch (kind) {
    case 0:
      return geos::test::WriteImageFile("1.0");
    case 1:
      return geos::test::WriteImageFile(twoOne ? "2.1" : "2.0");
    case 2:
      return geos::test::TextScrapFile();
    case 3:
      return geos::test::TextAlbumFile(twoOne ? "2.1" : "2.0");
    default:
      return geos::test::NotesFile();
  }
}

void RunDocument(uint8_t mode, std::span<const uint8_t> rest) {
  const uint8_t kind = mode & 7;
  CvtBuilder file = FileOfKind(kind, (mode & geos::fuzz::kProsoutVersion21) != 0);
  while (rest.size() >= 3) {
    const uint8_t chain = rest[0] % 127;
    std::size_t length = std::min<std::size_t>(rest[1] | (rest[2] << 8), rest.size() - 3);
    rest = rest.subspan(3);
    // A text scrap is a SEQ file: only chain 0.
    if (kind != 2 || chain == 0) file.Chain(chain, {rest.begin(), rest.begin() + length});
    rest = rest.subspan(length);
  }
  geos::fuzz::RunQuietly([&] {
    geos::OpenConvertedBytes("TEXT.CVT", file.Build());
    geos::StartDocument("", (mode & geos::fuzz::kProsoutVerbose) != 0);
    if (geos::LastChain() <= 127) {
      for (int n = 0; n <= geos::LastChain(); ++n) geos::ConvertChain(static_cast<uint8_t>(n));
    }
    geos::EndDocument();
    geos::CloseConverted();
  });
}

void RunLayout(std::span<const uint8_t> ops) {
  using namespace geos::fuzz;
  geos::fuzz::RunQuietly([&] {
    geos::CreateTextOutput("");
    std::size_t i = 0;
    auto arg = [&] { return i < ops.size() ? ops[i++] : uint8_t{0}; };
    while (i < ops.size()) {
      switch (arg() % kOpCount) {
        case kOpSetLayout: {
          uint8_t left = arg(), paragraph = arg(), right = arg(), alignment = arg();
          geos::SetLayout(left, paragraph, right, alignment);
          break;
        }
        case kOpAddTab: {
          uint16_t column = arg();
          column = static_cast<uint16_t>(column | (arg() << 8));
          geos::AddTabStop(column);
          break;
        }
        case kOpSpacing:
          geos::SetLineSpacing(arg() & 3);
          break;
        case kOpText:
          geos::AppendText(geos::GeosCharToText(arg()));
          break;
        case kOpTab:
          geos::AdvanceToTab();
          break;
        case kOpParagraph:
          geos::EndParagraph();
          geos::IndentParagraph();
          break;
        case kOpMarkup:
          geos::WriteMarkupLine("### mark");
          break;
      }
    }
    geos::CloseTextOutput();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::fuzz::StartReaderOnce();
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  geos::StartLanguage();
  if (mode & geos::fuzz::kProsoutGerman) geos::SetLanguage(geos::kGerman);
  geos::StartProsout();
  std::span<const uint8_t> rest(data + 1, size - 1);
  if ((mode & 7) >= geos::fuzz::kProsoutLayoutMode) {
    RunLayout(rest);
  } else {
    RunDocument(mode, rest);
  }
  geos::AbandonTextOutput();
  if (geos::ConvertedOpen()) geos::fuzz::RunQuietly([] { geos::CloseConverted(); });
  return 0;
}
