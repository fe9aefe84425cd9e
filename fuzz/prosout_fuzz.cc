// Arbitrary chains of the four GEOS text kinds through PROSOUT's decoder and
// one of its writers (text layout, HTML, RTF), and arbitrary sequences of layout operations (margins, tab
// stops, spacing, text, tabs, paragraphs, markup) straight into the layout.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "frame/text.h"
#include "fuzz/decode_check.h"
#include "fuzz/fuzz.h"
#include "fuzz/prosout_input.h"
#include "tests/support/geowrite_builder.h"
#include "tools/prosout/output_form.h"
#include "tools/prosout/text_layout.h"

namespace {

using geos::test::CvtBuilder;

// Kinds 5 to 7 go to RunLayout, so the default stands for 4, Notes. The flag twoOne changes kinds
// 1 and 3 only.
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

// With both bits set (0xC0) neither case matches, so the form is plain text, as with no bit.
geos::OutputForm FormOfMode(uint8_t mode) {
  switch (mode & (geos::fuzz::kProsoutHtml | geos::fuzz::kProsoutRtf)) {
    case geos::fuzz::kProsoutHtml:
      return geos::OutputForm::kHtml;
    case geos::fuzz::kProsoutRtf:
      return geos::OutputForm::kRtf;
    default:
      return geos::OutputForm::kText;
  }
}

// The tags the HTML writer writes; any other "<" came from the document.
bool OnlyOwnTags(std::string_view html) {
  static constexpr std::string_view kTags[] = {
      "<!DOCTYPE html>", "<html>",     "</html>",     "<head>",      "</head>",   "<meta charset=",
      "<title>",         "</title>",   "<style>",     "</style>",    "<body>",    "</body>",
      "<section class=", "</section>", "<div class=", "</div>",      "<p class=", "</p>",
      "<span class=",    "</span>",    "<br>",        "<img class=", "<h2>",      "</h2>"};
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    bool own = false;
    for (std::string_view tag : kTags) own = own || html.substr(at, tag.size()) == tag;
    if (!own) return false;
  }
  return true;
}

// RTF groups open and close in pairs; the document's braces are escaped.
bool BracesBalance(std::string_view rtf) {
  int depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      // Steps over the escaped character, so \{ and \} do not count; of a control word such as
      // \par only the first letter is skipped.
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}' && --depth < 0) {
      // Without this early exit "}{" would come back to depth 0 and pass.
      return false;
    }
  }
  return depth == 0;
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
  const geos::OutputForm form = FormOfMode(mode);
  std::unique_ptr<geos::DocumentWriter> writer =
      geos::MakeWriter(form, "", (mode & geos::fuzz::kProsoutVerbose) != 0);
  std::string written;
  const int code =
      geos::fuzz::DecodeDocument("TEXT.CVT", file.Build(), *writer, [&](std::string_view bytes) {
        if (form != geos::OutputForm::kText) written.append(bytes);
        return true;
      });
  if (code != 0) return;
  if (form == geos::OutputForm::kHtml && !OnlyOwnTags(written)) __builtin_trap();
  if (form == geos::OutputForm::kRtf && !BracesBalance(written)) __builtin_trap();
}

void RunLayout(std::span<const uint8_t> ops) {
  using namespace geos::fuzz;
  geos::TextLayout layout;
  geos::fuzz::RunQuietly([&] {
    layout.CreateTextOutput("");
    std::size_t i = 0;
    auto arg = [&] { return i < ops.size() ? ops[i++] : uint8_t{0}; };
    while (i < ops.size()) {
      switch (arg() % kOpCount) {
        case kOpSetLayout: {
          uint8_t left = arg(), paragraph = arg(), right = arg(), alignment = arg();
          layout.SetLayout(left, paragraph, right, alignment);
          break;
        }
        case kOpAddTab: {
          uint16_t column = arg();
          column = static_cast<uint16_t>(column | (arg() << 8));
          layout.AddTabStop(column);
          break;
        }
        case kOpSpacing:
          layout.SetLineSpacing(arg() & 3);
          break;
        case kOpText:
          layout.AppendText(geos::GeosCharToText(arg()));
          break;
        case kOpTab:
          layout.AdvanceToTab();
          break;
        case kOpParagraph:
          layout.EndParagraph();
          layout.IndentParagraph();
          break;
        case kOpMarkup:
          layout.WriteMarkupLine("### mark");
          break;
      }
    }
    layout.CloseTextOutput();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  geos::StartLanguage();
  if (mode & geos::fuzz::kProsoutGerman) geos::SetLanguage(geos::kGerman);
  std::span<const uint8_t> rest(data + 1, size - 1);
  if ((mode & 7) >= geos::fuzz::kProsoutLayoutMode) {
    RunLayout(rest);
  } else {
    RunDocument(mode, rest);
  }
  return 0;
}
