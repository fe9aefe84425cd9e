// PROSIN as a user runs it: PC text into geoWrite 2.1 documents that PROSOUT
// reads back with the same words, line ends, tabs and page ends; the info
// block geoWrite's documents carry; refusals with a FATAL line and nothing
// left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cvt/layout.h"
#include "cvt/parts.h"
#include "host/png_encoder.h"
#include "tests/support/font_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

bool Installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

class ProsinTest : public ::testing::Test {
 protected:
  RunResult Prosin(const std::vector<std::string>& args) {
    return RunTool("prosin", args, {.cwd = dir.path()});
  }
  RunResult Prosout(const std::vector<std::string>& args) {
    return RunTool("prosout", args, {.cwd = dir.path()});
  }
  // The web page PROSOUT writes of a document (NAME.HTM beside NAME.CVT),
  // written afresh.
  std::string HtmlOf(const std::string& cvt) {
    const std::string htm = cvt.substr(0, cvt.rfind('.')) + ".HTM";
    std::filesystem::remove(dir / htm);
    RunResult r = Prosout({cvt, "/W", "/F"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    return ReadFile(dir / htm);
  }
  // The body of that page: its pages and paragraphs with the text inside,
  // the markup of styles taken out.
  std::string PagesOf(const std::string& cvt) {
    const std::string html = HtmlOf(cvt);
    std::string out;
    const std::size_t body = html.find("<body>");
    bool inTag = false;
    std::string tag;
    for (std::size_t i = body; i < html.size(); ++i) {
      const char c = html[i];
      if (c == '<') {
        inTag = true;
        tag.clear();
      } else if (c == '>') {
        inTag = false;
        if (tag.rfind("section", 0) == 0) out += "[page]";
        if (tag == "/p") out += "\n";
      } else if (inTag) {
        tag += c;
      } else if (c != '\n') {  // the markup's own line ends
        out += c;
      }
    }
    return out;
  }
  // The same with the styles of the text: each change of style within a
  // paragraph as {b}, {i}, {u} (bold, italic, underlined) or {} (plain),
  // a picture as [picture].
  std::string StyledPagesOf(const std::string& cvt) {
    const std::string html = HtmlOf(cvt);
    std::map<std::string, std::string> flags;  // class -> flags
    for (std::size_t at = html.find("\n.s"); at != std::string::npos && at < html.find("<body>");
         at = html.find("\n.s", at + 1)) {
      const std::size_t brace = html.find('{', at);
      const std::string css = html.substr(brace, html.find('}', brace) - brace);
      std::string f;
      if (css.find("font-weight:bold") != std::string::npos) f += 'b';
      if (css.find("font-style:italic") != std::string::npos) f += 'i';
      if (css.find("text-decoration:underline") != std::string::npos) f += 'u';
      flags[html.substr(at + 2, brace - at - 2)] = f;
    }
    std::string out;
    std::string shown;
    bool inTag = false;
    std::string tag;
    for (std::size_t i = html.find("<body>"); i < html.size(); ++i) {
      const char c = html[i];
      if (c == '<') {
        inTag = true;
        tag.clear();
      } else if (c == '>') {
        inTag = false;
        if (tag.rfind("section", 0) == 0) out += "[page]";
        if (tag.rfind("p ", 0) == 0) shown.clear();
        if (tag == "/p") out += "\n";
        if (tag.rfind("img ", 0) == 0) out += "[picture]";
        if (tag.rfind("span class=\"s", 0) == 0) {
          const std::string f = flags[tag.substr(12, tag.size() - 13)];
          if (f != shown) out += "{" + f + "}";
          shown = f;
        }
      } else if (inTag) {
        tag += c;
      } else if (c != '\n') {
        out += c;
      }
    }
    return out;
  }
  // A PPM picture of width x height, black and white stripes.
  static std::string Ppm(int width, int height) {
    std::string p = "P6 " + std::to_string(width) + " " + std::to_string(height) + " 255\n";
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) p += std::string(3, (x / 4 + y / 4) % 2 ? '\xFF' : '\0');
    return p;
  }
  TempDir dir;
};

TEST_F(ProsinTest, TextComesBackFromProsoutWithItsLinesTabsAndPages) {
  struct Case {
    std::string text;
    std::string pages;
  };
  const Case cases[] = {
      {"", "[page]\n"},
      {"lda #$00\tcomment\n\tsta $d020\n", "[page]lda #$00\tcomment\n\tsta $d020\n"},
      {"one\r\ntwo\n\nfour", "[page]one\ntwo\n\nfour\n"},
      {"first\n\fsecond\n", "[page]first\n[page]second\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "NOTES.TXT", c.text);
    RunResult r = Prosin({"NOTES.TXT", "/O"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("NOTES.TXT -> NOTES.CVT \"NOTES\""), std::string::npos) << r.out;
    std::string got = PagesOf("NOTES.CVT");
    // An empty page shows no paragraph in the web page.
    if (c.text.empty()) got += "\n";
    EXPECT_EQ(got, c.pages) << c.text;
  }
}

TEST_F(ProsinTest, InfoBlockIsGeoWritesAndTheNameIsSet) {
  WriteFile(dir / "NOTES.TXT", "hello\n");
  RunResult r = Prosin({"NOTES.TXT", "LETTER.cvt", "-N:My Letter"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const Bytes bytes = ReadBytes(dir / "LETTER.cvt");
  std::string error;
  std::optional<ConvertedParts> parts = TakeApartConverted(bytes, error);
  ASSERT_TRUE(parts) << error;
  const auto& info = parts->info;
  auto text = [&](int at, int n) {
    std::string s(info.begin() + at, info.begin() + at + n);
    return s.substr(0, s.find('\0'));
  };
  EXPECT_EQ(text(info::kClass, 20), "Write Image V2.1");
  EXPECT_EQ(text(info::kGenerator, 20), "geoWrite    V2.1");
  EXPECT_EQ(text(info::kInfoText, 96), "from NOTES.TXT");
  EXPECT_EQ(info[info::kGeosType], 7);
  EXPECT_EQ(info[info::kStructure], 1);
  EXPECT_EQ(info[info::kAppData] | info[info::kAppData + 1] << 8, 1);  // first page number
  const std::string name(parts->entry.begin() + dir::kName, parts->entry.begin() + dir::kName + 9);
  EXPECT_EQ(name, "My Letter");
}

TEST_F(ProsinTest, RulerOfTheCommandLine) {
  WriteFile(dir / "R.TXT", "a\tb\n");
  struct Case {
    std::string option;
    std::vector<int> words;  // left, right, eight stops, paragraph margin; empty: refused
  };
  const Case cases[] = {
      {"", {0, 639, 144, 200, 344, 639, 639, 639, 639, 639, 0}},
      {"-R:40,600,100,300", {40, 600, 100, 300, 600, 600, 600, 600, 600, 600, 40}},
      {"-R:0,639", {0, 639, 639, 639, 639, 639, 639, 639, 639, 639, 0}},
      {"-R:40,600,300,100", {}},
      {"-R:600,40", {}},
      {"-R:0,640", {}},
      {"-R:0,600,700", {}},
      {"-R:0,600,x", {}},
      {"-R:0,600,1,2,3,4,5,6,7,8,9", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"R.TXT", "/O"};
    if (!c.option.empty()) args.push_back(c.option);
    RunResult r = Prosin(args);
    if (c.words.empty()) {
      EXPECT_EQ(r.exitCode, 2) << c.option;
      EXPECT_NE(r.err.find("FATAL: bad ruler"), std::string::npos) << r.err;
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << c.option << r.err;
    const Bytes bytes = ReadBytes(dir / "R.CVT");
    std::string error;
    std::optional<ConvertedParts> parts = TakeApartConverted(bytes, error);
    ASSERT_TRUE(parts && parts->chains[0]) << error;
    const std::span<const uint8_t> page = *parts->chains[0];
    ASSERT_GE(page.size(), 27u);
    EXPECT_EQ(page[0], 17);
    for (std::size_t i = 0; i < c.words.size(); ++i)
      EXPECT_EQ(page[1 + 2 * i] | page[2 + 2 * i] << 8, c.words[i]) << c.option << " word " << i;
  }
  std::filesystem::remove(dir / "R.CVT");
}

// Markdown comes back from PROSOUT's web page with its words, the styles
// where the source had them, its lists' bullets and numbers and its
// pictures; the name or /M and /T say whether a text is Markdown.
TEST_F(ProsinTest, MarkdownComesBackFromProsoutWithItsStylesListsAndPictures) {
  WriteFile(dir / "LOGO.PPM", Ppm(16, 8));
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string text;
    std::string pages;
  };
  const Case cases[] = {
      {"A.MD",
       {},
       "# Title\n\ntext *it* **bold** ***both***\n",
       "[page]{bu}Title\ntext {i}it{} {b}bold{} {bi}both\n"},
      {"B.markdown",
       {},
       "## Part\n\n- one\n- two\n\n1. first\n2. second\n",
       "[page]{b}Part\n-\tone\n-\ttwo\n1.\tfirst\n2.\tsecond\n"},
      {"C.MD",
       {},
       "> said\n\nsee [the site](http://x.org/) and `code`\n",
       "[page]said\nsee the site and code\n"},
      {"D.MD",
       {},
       "before\n\n![logo](LOGO.PPM)\n\nafter\n\n---\n\nnext page\n",
       "[page]before\n[picture]\nafter\n[page]next page\n"},
      {"E.TXT", {"/M"}, "**x**\n", "[page]{b}x\n"},
      {"F.MD", {"/T"}, "**x**\n", "[page]**x**\n"},
      // A list that opens an item: the item's bullet or number on a line of
      // its own, then the inner list.
      {"G.MD",
       {},
       "- - inner\n\n1. - one\n2. two\n",
       "[page]-\t\n-\tinner\n1.\t\n-\tone\n2.\ttwo\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / c.name, c.text);
    std::vector<std::string> args{c.name, "/O"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = Prosin(args);
    ASSERT_EQ(r.exitCode, 0) << c.name << r.out << r.err;
    EXPECT_EQ(r.err, "") << c.name;
    const std::string cvt = c.name.substr(0, c.name.find('.')) + ".CVT";
    EXPECT_EQ(StyledPagesOf(cvt), c.pages) << c.name;
  }
}

// What a Markdown text names and cannot be shown is a WARNING line, its
// alt text in its place; the document is made all the same.
TEST_F(ProsinTest, MarkdownThatCannotBeShownIsAWarningAndItsText) {
  WriteFile(dir / "BAD.PNG", "not a picture");
  struct Case {
    std::string text;
    std::string warning;
    std::string pages;
  };
  const Case cases[] = {
      {"a <b>b</b>\n\n<div>\nc\n</div>\n", "WARNING: raw HTML left out [3 places] in N.MD\n",
       "[page]a b\n"},
      {"![the logo](NONE.PNG)\n",
       "WARNING: unable to open picture NONE.PNG [its text shown instead] in N.MD\n",
       "[page]the logo\n"},
      {"![bad](BAD.PNG)\n",
       "WARNING: not a picture [PNG, PCX, PBM/PGM/PPM] in picture BAD.PNG [its text shown "
       "instead] in N.MD\n",
       "[page]bad\n"},
      {"![far](https://x.org/a.png)\n",
       "WARNING: picture not read: no local file https://x.org/a.png [its text shown instead] "
       "in N.MD\n",
       "[page]far\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "N.MD", c.text);
    RunResult r = Prosin({"N.MD", "/O"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, c.warning);
    EXPECT_EQ(StyledPagesOf("N.CVT"), c.pages) << c.text;
  }
}

// PNG pictures are sized by their header while the text is laid out and
// read meanwhile; one whose header is whole and whose pixels are cut is
// still a WARNING and its text, the pictures around it shown as they are:
// the same document as the pictures one after the other would give.
TEST_F(ProsinTest, APngDamagedAfterItsHeaderIsItsTextAmongPictures) {
  const std::vector<PngColour> palette = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}};
  const Bytes pixels(PngRowBytes(40) * 24, 0x12);
  Bytes png;
  ASSERT_EQ(EncodePng({40, 24, palette, pixels}, png), std::nullopt);
  WriteBytes(dir / "WHOLE.PNG", png);
  WriteBytes(dir / "CUT.PNG", Bytes(png.begin(), png.begin() + 40));
  WriteFile(dir / "LOGO.PPM", Ppm(16, 8));
  WriteFile(dir / "SHORT.PPM", Ppm(16, 8).substr(0, 40));
  struct Case {
    std::string text;
    std::string warnings;
    std::string pages;
    int pictures;
  };
  const std::string cut =
      "WARNING: damaged PNG [cut short] in picture CUT.PNG [its text shown instead] "
      "in N.MD\n";
  const Case cases[] = {
      {"![one](WHOLE.PNG)\n\n![cut](CUT.PNG)\n\n![two](LOGO.PPM)\n", cut,
       "[page][picture]\ncut\n[picture]\n", 2},
      {"![cut](CUT.PNG)\n\ntext\n", cut, "[page]cut\ntext\n", 0},
      // A PNM picture is sized by its header too.
      {"![one](WHOLE.PNG)\n\n![short](SHORT.PPM)\n",
       "WARNING: damaged PNM [cut short] in picture SHORT.PPM [its text shown instead] in N.MD\n",
       "[page][picture]\nshort\n", 1},
      // Named in code, where it is no picture, and in a list, narrower.
      {"```\n![code](WHOLE.PNG)\n```\n\n- ![one](WHOLE.PNG)\n", "",
       "[page]![code](WHOLE.PNG)\n-\t\n[picture]\n", 1},
      {"![one](WHOLE.PNG) and ![again](WHOLE.PNG)\n", "", "[page][picture]\nand \n[picture]\n", 1},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "N.MD", c.text);
    RunResult r = Prosin({"N.MD", "/O"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, c.warnings) << c.text;
    EXPECT_EQ(StyledPagesOf("N.CVT"), c.pages) << c.text;
    std::string error;
    const Bytes bytes = ReadBytes(dir / "N.CVT");
    std::optional<ConvertedParts> parts = TakeApartConverted(bytes, error);
    ASSERT_TRUE(parts) << error;
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(parts->chains[64 + k].has_value(), k < c.pictures) << c.text << k;
  }
}

// A picture larger than a photo scrap is scaled down to 40 cards by 200
// lines, its aspect kept; one narrower ruler makes it narrower still.
TEST_F(ProsinTest, LargerPicturesAreScaledDownToAScrap) {
  WriteFile(dir / "BIG.PPM", Ppm(640, 480));
  struct Case {
    std::string option;
    int widthCards;
    int height;
  };
  const Case cases[] = {{"", 34, 200}, {"-R:0,159", 20, 120}};
  for (const Case& c : cases) {
    WriteFile(dir / "P.MD", "![big](BIG.PPM)\n");
    std::vector<std::string> args{"P.MD", "/O"};
    if (!c.option.empty()) args.push_back(c.option);
    RunResult r = Prosin(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("P.MD -> P.CVT \"P\", 1 page, 1 picture"), std::string::npos) << r.out;
    const Bytes bytes = ReadBytes(dir / "P.CVT");
    std::string error;
    std::optional<ConvertedParts> parts = TakeApartConverted(bytes, error);
    ASSERT_TRUE(parts && parts->chains[0] && parts->chains[64]) << error;
    const std::span<const uint8_t> page = *parts->chains[0];
    const auto escape = std::find(page.begin() + 27, page.end(), 16);
    ASSERT_GE(page.end() - escape, 5);
    EXPECT_EQ(escape[1], c.widthCards) << c.option;
    EXPECT_EQ(escape[2] | escape[3] << 8, c.height) << c.option;
    EXPECT_EQ(escape[4], 64);
    const std::span<const uint8_t> scrap = *parts->chains[64];
    ASSERT_GE(scrap.size(), 3u);
    EXPECT_EQ(scrap[0], c.widthCards);
    EXPECT_EQ(scrap[1] | scrap[2] << 8, c.height);
  }
  EXPECT_NE(StyledPagesOf("P.CVT").find("[picture]"), std::string::npos);
}

// The page records and info block of a document PROSIN wrote; the records
// point into bytes.
ConvertedParts PartsOf(const Bytes& bytes) {
  std::string error;
  std::optional<ConvertedParts> parts = TakeApartConverted(bytes, error);
  EXPECT_TRUE(parts) << error;
  return parts ? *parts : ConvertedParts{};
}

int InfoWord(const ConvertedParts& parts, int at) {
  return parts.info[at] | parts.info[at + 1] << 8;
}

// The lines of BSW 9 wrap by its own widths: on a ruler of 160 dots, 80
// "i" (2 dots each) fill a line and one more takes a second; 20 "W" (8
// each) fill it. 38 paragraphs of one line (10 dots) fill half a page of
// 752, of two lines a page and one more line.
TEST_F(ProsinTest, BswWidthsWrapTheLines) {
  struct Case {
    std::string line;
    int pages;
  };
  const Case cases[] = {
      {std::string(80, 'i'), 1},        {std::string(81, 'i'), 2}, {std::string(20, 'W'), 1},
      {std::string(21, 'W'), 2},        {std::string(40, 'i'), 1}, {std::string(40, 'W'), 2},
      {"i " + std::string(19, 'W'), 1},  // 159 dots
      {"W " + std::string(19, 'W'), 2},  // the word moves to the next line
  };
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; i < 38; ++i) text += c.line + "\n";
    WriteFile(dir / "WRAP.TXT", text);
    RunResult r = Prosin({"WRAP.TXT", "/O", "-R:0,159"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string pages = std::to_string(c.pages) + (c.pages == 1 ? " page" : " pages");
    EXPECT_NE(r.out.find("\"WRAP\", " + pages), std::string::npos) << c.line << "\n" << r.out;
    const std::string back = PagesOf("WRAP.CVT");
    std::size_t shown = 0;
    for (std::size_t at = back.find("[page]"); at != std::string::npos;
         at = back.find("[page]", at + 1))
      ++shown;
    EXPECT_EQ(shown, static_cast<std::size_t>(c.pages)) << c.line;
  }
}

// A font file from the test builder: its ID in the font escape of every
// page, its line height (13 dots: 57 lines a page) and widths (7 dots, "W"
// 12) in the layout: 29 paragraphs of one line fill half a page, of two
// lines a page and one more line.
TEST_F(ProsinTest, AFontFileGivesItsIdAndMeasures) {
  test::FontBuilder font;
  font.Name("ROMA").Id(42).Size(9, 6).Size(12, 9, 7).Width(12, 'W', 12);
  font.Write(dir / "ROMA.CVT");
  struct Case {
    std::string line;
    int lines;
    int pages;
  };
  const Case cases[] = {
      {"x", 57, 1},
      {"x", 58, 2},
      {std::string(91, 'a'), 29, 1},  // 637 dots
      {std::string(92, 'a'), 29, 2},
      {std::string(53, 'W'), 29, 1},  // 636 dots
      {std::string(54, 'W'), 29, 2},
  };
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += c.line + "\n";
    WriteFile(dir / "F.TXT", text);
    RunResult r = Prosin({"F.TXT", "/O", "-F:ROMA.CVT,12"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Bytes bytes = ReadBytes(dir / "F.CVT");
    const ConvertedParts parts = PartsOf(bytes);
    int pages = 0;
    for (int k = 0; k < 61; ++k) {
      if (!parts.chains[k]) continue;
      ++pages;
      const std::span<const uint8_t> page = *parts.chains[k];
      ASSERT_GE(page.size(), 31u);
      EXPECT_EQ(page[27], 23);
      EXPECT_EQ(page[28] | page[29] << 8, 42 << 6 | 12) << "page " << k;
      EXPECT_EQ(page[30], 0);
    }
    EXPECT_EQ(pages, c.pages) << c.line.size() << " x " << c.lines;
    EXPECT_EQ(PagesOf("F.CVT").find(c.line + "\n"), 6u);
  }
  // PROSOUT reads the font back: a font its table knows (ID 2, California)
  // by name and size, BSW 9 without -F.
  test::FontBuilder().Name("CALIF").Id(2).Size(12, 9, 7).Write(dir / "CALIF.CVT");
  WriteFile(dir / "F.TXT", "text\n");
  for (const auto& [option, css] :
       {std::pair<std::string, std::string>{"-F:CALIF.CVT,12",
                                            "{font-family:'California','Arial',sans-serif;"
                                            "font-size:10.8pt}"},
        {"", "{font-family:'BSW','Arial',sans-serif;font-size:8.1pt}"}}) {
    std::vector<std::string> args{"F.TXT", "/O"};
    if (!option.empty()) args.push_back(option);
    ASSERT_EQ(Prosin(args).exitCode, 0);
    EXPECT_NE(HtmlOf("F.CVT").find(css), std::string::npos) << option;
  }
  // Size 9 of the same font, the option's letter in small: its own word.
  WriteFile(dir / "F.TXT", std::string(127, 'a') + "\n");
  ASSERT_EQ(Prosin({"F.TXT", "/O", "-f:ROMA.CVT,9"}).exitCode, 0);
  const Bytes nineBytes = ReadBytes(dir / "F.CVT");
  const ConvertedParts nine = PartsOf(nineBytes);
  ASSERT_TRUE(nine.chains[0]);
  EXPECT_EQ((*nine.chains[0])[28] | (*nine.chains[0])[29] << 8, 42 << 6 | 9);
}

// Markdown in the fonts of the command line: the text in -F's size, a
// level 1 heading in the next larger size of the same file (bold, not
// underlined), code in -C's font; without a larger size the heading is
// bold and underlined in the text's size.
TEST_F(ProsinTest, MarkdownTakesTheFontsOfTheCommandLine) {
  test::FontBuilder().Name("ROMA").Id(42).Size(9, 6).Size(12, 9, 7).Write(dir / "ROMA.CVT");
  test::FontBuilder().Name("MONO").Id(43).Size(9, 6, 6).Write(dir / "MONO.CVT");
  WriteFile(dir / "M.MD", "# Title\n\ntext `code`\n");
  struct Case {
    std::string font;
    std::vector<int> escapes;  // font word and style byte of each font escape in order
  };
  const Case cases[] = {
      {"-F:ROMA.CVT,9", {42 << 6 | 12, 0x40, 42 << 6 | 9, 0, 43 << 6 | 9, 0}},
      {"-F:ROMA.CVT,12", {42 << 6 | 12, 0xC0, 42 << 6 | 12, 0, 43 << 6 | 9, 0}},
  };
  for (const Case& c : cases) {
    RunResult r = Prosin({"M.MD", "/O", c.font, "-C:MONO.CVT,9"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Bytes bytes = ReadBytes(dir / "M.CVT");
    const ConvertedParts parts = PartsOf(bytes);
    ASSERT_TRUE(parts.chains[0]);
    const std::span<const uint8_t> page = *parts.chains[0];
    std::vector<int> escapes;
    for (std::size_t i = 27; i + 3 < page.size(); ++i) {
      if (page[i] != 23) continue;
      escapes.push_back(page[i + 1] | page[i + 2] << 8);
      escapes.push_back(page[i + 3]);
      i += 3;
    }
    EXPECT_EQ(escapes, c.escapes) << c.font;
    EXPECT_EQ(PagesOf("M.CVT"), "[page]Title\ntext code\n") << c.font;
  }
}

TEST_F(ProsinTest, FontsThatCannotBeUsedAreRefused) {
  test::FontBuilder().Name("ROMA").Id(42).Size(9, 6).Size(12, 9).Write(dir / "ROMA.CVT");
  WriteFile(dir / "NOFONT.CVT", ReadFile(dir / "ROMA.CVT").substr(0, 100));
  WriteFile(dir / "F.TXT", "text\n");
  struct Case {
    std::string option;
    std::string message;
  };
  const Case cases[] = {
      {"-F:ROMA.CVT,14", "font ROMA has no size 14 [its sizes: 9, 12]"},
      {"-C:ROMA.CVT,10", "font ROMA has no size 10 [its sizes: 9, 12]"},
      {"-F:NONE.CVT,9", "unable to open font file NONE.CVT"},
      {"-F:ROMA.CVT", "bad font [-F:FONT.CVT,size: a GEOS font file and a size]"},
      {"-F:ROMA.CVT,", "bad font [-F:"},
      {"-F:ROMA.CVT,x", "bad font [-F:"},
      {"-F:ROMA.CVT,0", "bad font [-F:"},
      {"-F:ROMA.CVT,127", "bad font [-F:"},
      {"-C:,9", "bad font [-C:"},
  };
  for (const Case& c : cases) {
    RunResult r = Prosin({"F.TXT", c.option});
    EXPECT_EQ(r.exitCode, 2) << c.option;
    EXPECT_NE(r.err.find("FATAL: " + c.message), std::string::npos) << c.option << "\n" << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "F.CVT")) << c.option;
  }
  // A code font is read and checked, and plain text is set in the text font.
  RunResult r = Prosin({"F.TXT", "-C:ROMA.CVT,12"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Bytes bytes = ReadBytes(dir / "F.CVT");
  const ConvertedParts parts = PartsOf(bytes);
  ASSERT_TRUE(parts.chains[0]);
  EXPECT_EQ((*parts.chains[0])[28] | (*parts.chains[0])[29] << 8, 9);
}

// Header and footer in records 61 and 62 come back from PROSOUT above and
// below the pages; the info block holds their heights and the first page
// number 1.
TEST_F(ProsinTest, HeaderAndFooterComeBackFromProsout) {
  WriteFile(dir / "H.TXT", "body\n\fsecond\n");
  struct Case {
    std::vector<std::string> options;
    std::string shown;
    int headerHeight;
    int footerHeight;
  };
  const std::string longHeader(100, 'W');
  const Case cases[] = {
      {{}, "[page]body\n[page]second\n", 0, 0},
      {{"-A:My Letter\tpage"}, "[page]My Letter\tpage\nbody\n[page]second\n", 10, 0},
      {{"-B:the end"}, "[page]body\nthe end\n[page]second\n", 0, 10},
      {{"-A:top", "-B:bottom"}, "[page]top\nbody\nbottom\n[page]second\n", 10, 10},
      {{"-A:" + longHeader}, "[page]" + longHeader + "\nbody\n[page]second\n", 20, 0},
      {{"-A:Gr\xc3\xbc\xc3\x9f"}, "[page]Gruess\nbody\n[page]second\n", 10, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"H.TXT", "/O"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = Prosin(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Bytes bytes = ReadBytes(dir / "H.CVT");
    const ConvertedParts parts = PartsOf(bytes);
    EXPECT_EQ(static_cast<bool>(parts.chains[61]), c.headerHeight != 0);
    EXPECT_EQ(static_cast<bool>(parts.chains[62]), c.footerHeight != 0);
    EXPECT_EQ(InfoWord(parts, info::kAppData), 1);
    EXPECT_EQ(InfoWord(parts, info::kAppData + 3), c.headerHeight);
    EXPECT_EQ(InfoWord(parts, info::kAppData + 5), c.footerHeight);
    if (parts.chains[61]) {
      const std::span<const uint8_t> h = *parts.chains[61];
      ASSERT_GE(h.size(), 31u);
      EXPECT_EQ(h[0], 17);  // the document's ruler, then BSW 9
      EXPECT_EQ(h[27], 23);
      EXPECT_EQ(h[28] | h[29] << 8, 9);
      EXPECT_EQ(h.back(), 0);
    }
    // PROSOUT's web page shows a header and footer on every page; the first
    // page is compared.
    std::string shown = PagesOf("H.CVT");
    const std::size_t second = shown.find("[page]", 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(shown.substr(0, second) + "[page]second\n", c.shown) << shown;
  }
  // Characters the header cannot hold are stand-ins, counted in the warning.
  RunResult r = Prosin({"H.TXT", "/O", "-A:Gr\xc3\xbc\xc3\x9f"});
  EXPECT_NE(r.err.find("WARNING: 2 characters shown as ASCII stand-ins"), std::string::npos)
      << r.err;
  EXPECT_EQ(Prosin({"H.TXT", "/O", "-A:a\fb"}).exitCode, 2);
  EXPECT_EQ(Prosin({"H.TXT", "/O", "-B:" + std::string(5960, 'b')}).exitCode, 0);
  r = Prosin({"H.TXT", "/O", "-B:" + std::string(5980, 'b')});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("FATAL: footer too long for a geoWrite document [-B, at most 6000 bytes]"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Prosin({"H.TXT", "/O", "-B:\xff"}).exitCode, 2);
}

TEST_F(ProsinTest, SixtyOnePagesAndNoMore) {
  WriteFile(dir / "LONG.TXT", std::string(60, '\f'));
  EXPECT_EQ(Prosin({"LONG.TXT"}).exitCode, 0);
  WriteFile(dir / "LONGER.TXT", std::string(61, '\f'));
  RunResult r = Prosin({"LONGER.TXT"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("FATAL: text too long for a geoWrite document [page 62, at most 61]"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "LONGER.CVT"));
}

TEST_F(ProsinTest, RefusalsLeaveNothingBehind) {
  WriteFile(dir / "A.TXT", "a\n");
  WriteFile(dir / "B.TXT", "b\n");
  WriteFile(dir / "OLD.CVT", "old");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"A.TXT", "OLD.CVT"}, "file exists OLD.CVT [/O replaces it]"},
      {{"NONE.TXT"}, "unable to open file NONE.TXT"},
      {{"A.TXT", "B.TXT", "-N:X"}, "-N names one file"},
      {{"A.TXT", "-N:"}, "no GEOS name for this name"},
      {{"A.TXT", "-N:ABCDEFGHIJKLMNOPQ"}, "name longer than 16 characters"},
  };
  for (const Case& c : cases) {
    RunResult r = Prosin(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE((r.out + r.err).find("FATAL: " + c.message), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "A.CVT")) << c.message;
  }
  EXPECT_EQ(ReadFile(dir / "OLD.CVT"), "old");
}

TEST_F(ProsinTest, OtherBytesAreCountedStandIns) {
  WriteFile(dir / "BIN.TXT", std::string("a\x01\x02z\n", 5));
  RunResult r = Prosin({"BIN.TXT"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("WARNING: 2 characters shown as ASCII stand-ins in BIN.TXT"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(PagesOf("BIN.CVT"), "[page]a??z\n");
}

TEST_F(ProsinTest, GermanLettersComeBackFromProsoutG) {
  WriteFile(dir / "G.TXT",
            "Gr\xC3\xBC\xC3\x9F"
            "e \xC3\x84rger \xC3\x96l \xC3\x9C \xC3\xA4 \xC3\xB6 \xC2\xA7 1\n");
  RunResult r = Prosin({"G.TXT", "/G"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  RunResult back = Prosout({"G.CVT", "/G", "/W", "/F"});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_NE(ReadFile(dir / "G.HTM")
                .find("Gr\xC3\xBC\xC3\x9F"
                      "e \xC3\x84rger \xC3\x96l \xC3\x9C \xC3\xA4 \xC3\xB6 \xC2\xA7 1"),
            std::string::npos);
  // Without /G the letters are stand-ins, counted.
  RunResult plain = Prosin({"G.TXT", "G2.CVT"});
  EXPECT_NE(plain.err.find("WARNING: 8 characters shown as ASCII stand-ins in G.TXT"),
            std::string::npos)
      << plain.err;
  EXPECT_EQ(PagesOf("G2.CVT"), "[page]Gruesse Aerger Oel Ue ae oe S 1\n");
}

TEST_F(ProsinTest, TextThatIsNoUtf8IsRefusedUnlessLatin1) {
  WriteFile(dir / "L.TXT", "ok\n\xE9t\xE9\n");
  RunResult r = Prosin({"L.TXT"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("FATAL: no UTF-8 text [line 2; /L reads Latin-1] in L.TXT"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "L.CVT"));
  RunResult latin = Prosin({"L.TXT", "/L"});
  ASSERT_EQ(latin.exitCode, 0) << latin.err;
  EXPECT_EQ(PagesOf("L.CVT"), "[page]ok\nete\n");
}

// STASH puts a document onto a new disk, and cbmconvert, an independent
// reader of disk images, gives it back unchanged: PROSOUT reads it as before.
TEST_F(ProsinTest, StashPutsItOnADiskAndCbmconvertReadsItBack) {
  if (!Installed("cbmconvert")) GTEST_SKIP() << "cbmconvert is not installed";
  std::string text;
  for (int i = 0; i < 200; ++i) text += "\tlda #$" + std::to_string(i % 10) + "0\t; line\n";
  WriteFile(dir / "SOURCE.TXT", text + "\fthe end\n");
  ASSERT_EQ(Prosin({"SOURCE.TXT"}).exitCode, 0);
  const std::string pages = PagesOf("SOURCE.CVT");
  EXPECT_EQ(pages.find("[page]"), 0u);
  EXPECT_GE(std::count(pages.begin(), pages.end(), '['), 2);
  RunResult r = RunTool("stash", {"WORK.D81", "SOURCE.CVT"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  TempDir back;
  const std::string read = "cd " + back.path() + " && cbmconvert -v0 -N -d " + dir / "WORK.D81";
  ASSERT_EQ(std::system((read + " >/dev/null 2>&1").c_str()), 0) << read;
  ASSERT_EQ(back.Files().size(), 1u);
  Bytes got = ReadBytes(back / back.Files()[0]);
  Bytes want = ReadBytes(dir / "SOURCE.CVT");
  ASSERT_EQ(got.size(), want.size());
  // Where the file lay on the disk (first block, info block) and the
  // signature block's tail (each writer's creator tag) differ; the rest not.
  for (Bytes* b : {&got, &want}) {
    for (std::size_t i : {1, 2, 19, 20}) (*b)[i] = 0;
    std::fill(b->begin() + 58, b->begin() + 254, 0);
  }
  EXPECT_EQ(got, want);
  std::filesystem::copy_file(back / back.Files()[0], dir / "BACK.CVT");
  EXPECT_EQ(PagesOf("BACK.CVT"), pages);
}

// geowrite2rtf (github.com/mist64/geowrite2rtf), an independent reader of
// geoWrite 2.1, built here from its source as the PROSOUT benchmark builds
// it: GEOWRITE2RTF_SRC names a folder holding geowrite2rtf.c or a git
// directory of its repository. Its text output gives back each text as it
// was: the same words, line ends, tabs and page ends.
TEST_F(ProsinTest, Geowrite2rtfReadsEveryDocumentWithTheSameText) {
  const char* env = std::getenv("GEOWRITE2RTF_SRC");
  if (env == nullptr || *env == '\0') GTEST_SKIP() << "GEOWRITE2RTF_SRC names no source";
  const std::string src = env;
  TempDir tool;
  std::string get;
  if (std::filesystem::exists(src + "/geowrite2rtf.c")) {
    get = "cp '" + src + "/geowrite2rtf.c' " + tool / "g.c";
  } else {
    get = "git --git-dir='" + src + "' show HEAD:geowrite2rtf.c > " + tool / "g.c";
  }
  if (std::system((get + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "geowrite2rtf's source not found (GEOWRITE2RTF_SRC=" << src << ")";
  }
  const std::string build = "cc -O2 -w -o " + tool / "geowrite2rtf" + " " + tool / "g.c";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;
  std::string longText;
  for (int i = 0; i < 150; ++i) longText += "\tlda #$00\t; line " + std::to_string(i) + "\n";
  WriteFile(dir / "LOGO.PPM", Ppm(24, 16));
  test::FontBuilder().Name("ROMA").Id(42).Size(12, 9, 7).Write(dir / "ROMA.CVT");
  struct Case {
    std::string name;
    std::string text;
    std::vector<std::string> options;
    std::string words;  // what geowrite2rtf gives back; empty: the text
  };
  const Case cases[] = {
      {"T.TXT", "lda #$00\tcomment\n\tsta $d020\n", {}, ""},
      {"T.TXT", "one\ntwo\n\nfour\n", {}, ""},
      {"T.TXT", "first\n\fsecond\n", {}, ""},
      {"T.TXT", longText, {}, ""},
      {"T.TXT", longText, {"-F:ROMA.CVT,12"}, ""},
      // geowrite2rtf reads the pages only, whatever header and footer hold.
      {"T.TXT", "one\ntwo\n\fthree\n", {"-A:the header", "-B:the footer"}, ""},
      // Markdown: its words, each list item behind its bullet and a tab, a
      // picture an empty line (geowrite2rtf leaves pictures out), a
      // thematic break a page end.
      {"T.MD",
       "# Title\n\nSome *italic* and **bold** text.\n\n- one\n- two\n\n1. first\n\n"
       "![logo](LOGO.PPM)\n\n> quoted `code`\n\n---\n\nlast\n",
       {},
       "Title\nSome italic and bold text.\n-\tone\n-\ttwo\n1.\tfirst\n\nquoted code\n\flast\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / c.name, c.text);
    std::vector<std::string> args{c.name, "T.CVT", "/O"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Prosin(args).exitCode, 0) << c.name;
    std::filesystem::remove(dir / "t.txt");
    const std::string run = "cd " + dir.path() + " && " + tool / "geowrite2rtf" + " T.CVT t.txt";
    ASSERT_EQ(std::system((run + " 2>/dev/null").c_str()), 0) << run;
    std::string got = ReadFile(dir / "t.txt");
    // The pages the layout broke by height show as page ends of their own.
    if (c.text == longText) got.erase(std::remove(got.begin(), got.end(), '\f'), got.end());
    EXPECT_EQ(got, c.words.empty() ? c.text : c.words) << c.name;
  }
}

}  // namespace
}  // namespace geos::test
