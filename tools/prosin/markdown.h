// Markdown as PROSIN's document, parsed by libcmark (the CommonMark
// reference parser): paragraphs; headings in bold (level 1 larger where the
// text font has a larger size, else bold and underlined); emphasis italic,
// strong bold; code in the code font when one is named; block quotes and
// list items on indented rulers, bullets hanging; a thematic break a page
// end; links as their text; raw HTML left out; images as pictures, read
// through the loader it is handed. Reads no file itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/prosin/document_model.h"

namespace geos::prosin {

// A picture for the document, scaled down to fit mostWidth x mostHeight,
// or why there is none (the warning, without the text's name).
struct PictureAnswer {
  std::optional<ScrapPicture> picture;
  std::string warning;
};
// path: a local file's name relative to the Markdown file, its %XX escapes
// undone.
using PictureLoader =
    std::function<PictureAnswer(const std::string& path, int mostWidth, int mostHeight)>;

struct MarkdownSettings {
  Ruler ruler;                         // the text's; quotes and lists indent from it
  TextStyle text;                      // the text font
  std::optional<TextStyle> code;       // the code font, if named
  std::optional<TextStyle> largeText;  // a larger size of the text font for level 1
  bool german = false;                 // the German character table
  PictureLoader loadPicture;           // unset: every picture is its text
};

struct MarkdownDocument {
  Document document;
  int standIns = 0;  // characters shown as ASCII stand-ins
  int rawHtml = 0;   // pieces of raw HTML left out
  std::vector<std::string> warnings;
};

// utf8: the text as UTF-8 (checked by the caller).
MarkdownDocument DocumentOfMarkdown(std::string_view utf8, const MarkdownSettings& settings);

// The dots each level of block quote or list indents by.
inline constexpr int kIndentStep = 24;

}  // namespace geos::prosin
