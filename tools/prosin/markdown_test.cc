#include "tools/prosin/markdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace geos::prosin {
namespace {

// A document as one line per paragraph: the ruler's left and paragraph
// margins, then each piece, a style change as {b}, {i}, {u}, {c} (the code
// font) or {} (plain), a picture as [picture N], a page end as [page].
std::string Shown(const Document& d) {
  std::string out;
  for (const Paragraph& p : d.paragraphs) {
    out += std::to_string(p.ruler.left) + "/" + std::to_string(p.ruler.paragraphMargin) + " ";
    TextStyle shown;
    for (const Piece& piece : p.pieces) {
      if (piece.kind == Piece::Kind::kPageEnd) {
        out += "[page]";
        continue;
      }
      if (piece.kind == Piece::Kind::kPicture) {
        out += "[picture " + std::to_string(piece.picture) + "]";
        continue;
      }
      if (!(piece.style == shown)) {
        std::string flags;
        if (piece.style.fontId == 7) flags += 'c';
        if (piece.style.pointSize == 18) flags += 'L';
        if (piece.style.styleBits & kStyleBold) flags += 'b';
        if (piece.style.styleBits & kStyleItalic) flags += 'i';
        if (piece.style.styleBits & kStyleUnderline) flags += 'u';
        out += "{" + flags + "}";
        shown = piece.style;
      }
      out += piece.text;
    }
    out += p.ends ? "\n" : "|\n";
  }
  return out;
}

TEST(MarkdownTest, BlocksAndStylesBecomeParagraphsRulersAndStyles) {
  struct Case {
    std::string markdown;
    std::string shown;
  };
  const Case cases[] = {
      {"", ""},
      {"one\ntwo\n\nthree\n", "0/0 one two\n0/0 three\n"},
      {"# Title\n\n## Part\n", "0/0 {bu}Title\n0/0 {b}Part\n"},
      {"*it* **bold** ***both*** `code`\n", "0/0 {i}it{} {b}bold{} {bi}both{} code\n"},
      {"- a\n- b\n", "24/0 -\ta\n24/0 -\tb\n"},
      {"3. a\n4) b\n", "24/0 3.\ta\n24/0 4)\tb\n"},
      {"- a\n  - b\n\n  more\n", "24/0 -\ta\n48/24 -\tb\n24/24 more\n"},
      {"> quoted\n> > twice\n", "24/24 quoted\n48/48 twice\n"},
      {"a\n\n---\n\nb\n", "0/0 a\n0/0 [page]|\n0/0 b\n"},
      {"```\nlda #0\n\tsta $d020\n```\n", "0/0 lda #0\n0/0 \tsta $d020\n"},
      {"a [link](http://x.org/) b\n", "0/0 a link b\n"},
      {"a  \nb\n", "0/0 a\n0/0 b\n"},
      {"<div>x</div>\n\na <b>b</b> c\n", "0/0 a b c\n"},
      {"-\n", "24/0 -\t\n"},
      // A list that opens an item keeps the item's bullet, on its own line.
      {"- - inner\n", "24/0 -\t\n48/24 -\tinner\n"},
      {"1. - inner\n2. b\n", "24/0 1.\t\n48/24 -\tinner\n24/0 2.\tb\n"},
      {"-\n  - inner\n", "24/0 -\t\n48/24 -\tinner\n"},
      {"- - - deep\n", "24/0 -\t\n48/24 -\t\n72/48 -\tdeep\n"},
      {"- a\n- - b\n  - c\n", "24/0 -\ta\n24/0 -\t\n48/24 -\tb\n48/24 -\tc\n"},
      {"- ***\n", "24/0 -\t\n24/24 [page]|\n"},
  };
  for (const Case& c : cases) {
    const MarkdownDocument md = DocumentOfMarkdown(c.markdown, {});
    EXPECT_EQ(Shown(md.document), c.shown) << c.markdown;
  }
}

TEST(MarkdownTest, FontsOfCodeAndLevelOneHeadings) {
  MarkdownSettings settings;
  settings.code = TextStyle{.fontId = 7, .pointSize = 9};
  settings.largeText = TextStyle{.fontId = 0, .pointSize = 18};
  const MarkdownDocument md = DocumentOfMarkdown("# Big\n\nuse `x` *now*\n\n    code\n", settings);
  EXPECT_EQ(Shown(md.document), "0/0 {Lb}Big\n0/0 use {c}x{} {i}now\n0/0 {c}code\n");
}

TEST(MarkdownTest, RawHtmlIsCountedAndCharactersMapped) {
  const MarkdownDocument md = DocumentOfMarkdown("<p>x</p>\n\ncaf\xC3\xA9 <br> \xE2\x82\xAC\n", {});
  EXPECT_EQ(md.rawHtml, 2);
  EXPECT_EQ(md.standIns, 2);
  EXPECT_EQ(Shown(md.document), "0/0 cafe  EUR\n");
}

TEST(MarkdownTest, PicturesAreLoadedOnlyFromLocalRelativeFiles) {
  std::vector<std::string> asked;
  std::vector<int> widths;
  MarkdownSettings settings;
  settings.ruler.right = 199;
  settings.loadPicture = [&](const std::string& path, int mostWidth, int mostHeight) {
    asked.push_back(path);
    widths.push_back(mostWidth);
    EXPECT_EQ(mostHeight, 200);
    if (path == "gone.png") return PictureAnswer{std::nullopt, "unable to open picture gone.png"};
    return PictureAnswer{ScrapPicture{.widthCards = 2, .height = 8, .chain = {2, 8, 0}}, ""};
  };
  const MarkdownDocument md = DocumentOfMarkdown(
      "before ![one](my%20pic.png) after\n\n"
      "![two](http://x.org/a.png) ![three](/etc/a.png) ![four](gone.png)\n\n"
      "> ![five](sub/b.pcx?x=1)\n",
      settings);
  EXPECT_EQ(asked, (std::vector<std::string>{"my pic.png", "gone.png", "sub/b.pcx"}));
  // The ruler's width in whole cards: 200 dots, then 176 in the quote.
  EXPECT_EQ(widths, (std::vector<int>{200, 200, 176}));
  EXPECT_EQ(Shown(md.document),
            "0/0 before \n0/0 [picture 0]\n0/0 after\n0/0 two three four\n24/24 [picture 1]\n");
  ASSERT_EQ(md.document.pictures.size(), 2u);
  EXPECT_EQ(md.warnings,
            (std::vector<std::string>{
                "picture not read: no local file http://x.org/a.png [its text shown instead]",
                "picture not read: not relative to the text /etc/a.png [its text shown instead]",
                "unable to open picture gone.png [its text shown instead]"}));
}

}  // namespace
}  // namespace geos::prosin
