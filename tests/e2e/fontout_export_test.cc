// FONTOUT's BDF files as other programs read them: PIL, FreeType, bdftopcf
// and fontforge take each file, and every glyph they find is the one the
// font builder drew, at the code point its character table gives it. Mega
// fonts come out as one size in every output.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/font_builder.h"
#include "tests/support/font_check.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

// The pattern font (widths 1 to 11 in three sizes), its name holding
// characters a host name cannot.
FontBuilder Patterns() { return PatternFont("Pat-tern*s", 1000); }

// Every character of the size is there at its code point, exactly as drawn.
void ExpectGlyphs(const ReadFont& read, const FontBuilder& font, int size,
                  const std::map<int, long>& moved = {}) {
  // An ASSERT here leaves only this helper; the calling test goes on and may report further
  // failures for its other readers and sizes.
  ASSERT_EQ(read.error, "");
  // The codes 32 to 126 make 95 characters. Together with the lookups below, the count also shows
  // that a moved character is not left at its old code as well.
  EXPECT_EQ(read.glyphs.size(), 95u);
  for (int c = 32; c <= 126; ++c) {
    // The key in moved is the code in the font, the value the code expected in the output. The
    // wanted pixels are still fetched by the font's own code c.
    long code = moved.count(c) ? moved.at(c) : c;
    auto it = read.glyphs.find(code);
    ASSERT_NE(it, read.glyphs.end()) << "size " << size << " code " << code;
    std::vector<std::string> want = font.Pixels(size, c);
    EXPECT_EQ(it->second.rows, want) << "size " << size << " character " << c;
    EXPECT_EQ(it->second.advance, static_cast<int>(want.at(0).size())) << c;
    EXPECT_EQ(it->second.top, font.Baseline(size) + 1) << c;
  }
}

TEST(FontoutExportTest, EveryBdfFileIsReadBackExactlyByPilFreetypeAndBdftopcf) {
  TempDir dir;
  FontBuilder font = Patterns();
  font.Write(dir / "PAT.CVT");
  RunResult r = RunTool("fontout", {dir / "PAT", dir / "pat.bdf"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.Files(),
            (std::vector<std::string>{"PAT.CVT", "pat.07.bdf", "pat.09.bdf", "pat.12.bdf"}));
  for (int size : {7, 9, 12}) {
    std::string bdf =
        dir / ("pat." + std::string(size < 10 ? "0" : "") + std::to_string(size) + ".bdf");
    SCOPED_TRACE(bdf);
    ExpectGlyphs(ReadBdfWithPil(bdf), font, size);
    ReadFont ft = ReadFontWithFreetype(bdf);
    ExpectGlyphs(ft, font, size);
    EXPECT_EQ(ft.family, "Pat_tern_s");
    EXPECT_EQ(ft.ascent, font.Baseline(size) + 1);
    EXPECT_EQ(ft.descent, size - font.Baseline(size) - 1);
    EXPECT_EQ(BdfToPcfComplaint(bdf), "");
  }
}

TEST(FontoutExportTest, HeaderNamesTheFontAsAnXFontOfItsPixelSize) {
  TempDir dir;
  Patterns().Write(dir / "PAT.CVT");
  RunResult r = RunTool("fontout", {dir / "PAT", dir / "Pat.BDF"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::string bdf = ReadFile(dir / "Pat.09.BDF");
  const char* lines[] = {
      "STARTFONT 2.1\n",
      "\nFONT -GEOS-Pat_tern_s-Medium-R-Normal--9-90-72-72-P-",
      "\nSIZE 9 72 72\n",
      "\nFONTBOUNDINGBOX 11 9 0 -2\n",
      "\nPIXEL_SIZE 9\n",
      "\nPOINT_SIZE 90\n",
      "\nRESOLUTION_X 72\nRESOLUTION_Y 72\n",
      "\nFONT_ASCENT 7\nFONT_DESCENT 2\n",
      "\nDEFAULT_CHAR 32\n",
      "\nFAMILY_NAME \"Pat_tern_s\"\n",
      "\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n",
      "\nCHARS 95\n",
  };
  for (const char* line : lines) EXPECT_NE(bdf.find(line), std::string::npos) << line;
  // The search above accepts a match anywhere, so the first and last lines are pinned by position:
  // 14 characters at the start, two lines of 8 at the end.
  EXPECT_EQ(bdf.substr(0, 14), "STARTFONT 2.1\n");
  EXPECT_EQ(bdf.substr(bdf.size() - 16), "ENDCHAR\nENDFONT\n");
}

TEST(FontoutExportTest, GermanFontPutsItsLettersAtTheirCodePoints) {
  const std::map<int, long> letters = {{'@', 0xA7}, {'[', 0xC4}, {'\\', 0xD6}, {']', 0xDC},
                                       {'{', 0xE4}, {'|', 0xF6}, {'}', 0xFC},  {'~', 0xDF}};
  struct Case {
    uint16_t id;
    std::string option;
    bool german;
  };
  // The font id table decides, English for an id it does not know; /G or
  // /E, given, holds over it: a German font may carry an English font's id.
  const Case cases[] = {
      {64, "", true},      // Roma_GE
      {128, "", true},     // BSW_GE
      {3, "", false},      // Roma
      {16, "/G", true},    // a German font under Telegraph's id
      {16, "", false},     // Telegraph
      {64, "/E", false},   // Roma_GE told English
      {1000, "/G", true},  // unknown
      {1000, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    FontBuilder font = FontBuilder().Name("Roma").Id(c.id).Size(9, 6, 3);
    int i = 0;
    for (const auto& [geos, code] : letters) {
      font.Glyph(9, geos, {std::string(static_cast<std::size_t>(++i), '#')});
    }
    font.Write(dir / "ROMA.CVT");
    std::vector<std::string> args = {dir / "ROMA", dir / "roma.bdf"};
    if (!c.option.empty()) args.push_back(c.option);
    RunResult r = RunTool("fontout", args);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::map<int, long> moved = c.german ? letters : std::map<int, long>{};
    ExpectGlyphs(ReadBdfWithPil(dir / "roma.09.bdf"), font, 9, moved);
    ExpectGlyphs(ReadFontWithFreetype(dir / "roma.09.bdf"), font, 9, moved);
  }
}

TEST(FontoutExportTest, DamagedSizesAreReportedAndEverySoundSizeWritten) {
  TempDir dir;
  FontBuilder font = Patterns();
  font.Size(10, 7)
      .HeaderByte(10, 3, 11)  // height 11 in chain 10
      .Size(14, 9)
      .IndexWord(14, 'B', 0);  // 'A' gets no width
  font.Write(dir / "PAT.CVT");
  RunResult r = RunTool("fontout", {dir / "PAT", dir / "pat.bdf"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "ERROR: font 10 is in wrong chain\nERROR: font 14 at \"A\" negativ width\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.Files(),
            (std::vector<std::string>{"PAT.CVT", "pat.07.bdf", "pat.09.bdf", "pat.12.bdf"}));
  ExpectGlyphs(ReadBdfWithPil(dir / "pat.12.bdf"), font, 12);
}

TEST(FontoutExportTest, FontforgeTurnsABdfFileIntoAnOpenTypeBitmapFont) {
  TempDir dir;
  FontBuilder font = Patterns();
  font.Write(dir / "PAT.CVT");
  ASSERT_EQ(RunTool("fontout", {dir / "PAT", dir / "pat.bdf"}).exitCode, 0);
  RunResult ff = RunProgram(
      "/usr/bin/fontforge",
      {"-lang=ff", "-c", "Open($1); Generate($2, \"otb\")", dir / "pat.12.bdf", dir / "pat.otb"});
  ASSERT_EQ(ff.exitCode, 0) << ff.out << ff.err;
  ReadFont otb = ReadFontWithFreetype(dir / "pat.otb");
  ASSERT_EQ(otb.error, "");
  EXPECT_EQ(otb.family, "Pat_tern_s");
  for (int c : {'A', 'g', '~'}) {
    ASSERT_TRUE(otb.glyphs.count(c)) << c;
    // FreeType gives an OpenType bitmap without its blank rows and columns.
    std::vector<std::string> want = font.Pixels(12, c);
    int inked = 0;
    for (const std::string& row : want)
      inked += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    int got = 0;
    for (const std::string& row : otb.glyphs[c].rows)
      got += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    EXPECT_EQ(got, inked) << c;
    EXPECT_EQ(otb.glyphs[c].advance, static_cast<int>(want[0].size())) << c;
  }
}

// A mega font of 20 rows, base line 15: every character its own picture in
// the record that holds it; and the plain size-20 font of the same pictures.
struct MegaPair {
  // Both builders get the same name, id, rows, base line and width, so any difference in fontout's
  // results comes from the mega form alone.
  FontBuilder mega = FontBuilder().Name("Mega").Id(1000).Mega(20, 15, 6);
  FontBuilder plain = FontBuilder().Name("Mega").Id(1000).Size(20, 15, 6);
  MegaPair() {
    for (int c = 32; c <= 126; ++c) {
      std::vector<std::string> rows;
      for (int y = 0; y < 20; ++y) {
        std::string row;
        // Modulo 3 this is x - y + c, so neighbouring codes differ by a shift of one column. 'A'
        // (65) begins with the row ".#..#.".
        for (int x = 0; x < 6; ++x) row += (x + y * 2 + c) % 3 == 0 ? '#' : '.';
        rows.push_back(row);
      }
      mega.MegaGlyph(c, rows);
      plain.Glyph(20, c, rows);
    }
  }
};

TEST(FontoutExportTest, MegaFontIsOneBdfSizeWithEveryCharacterFromItsRecord) {
  TempDir dir;
  MegaPair fonts;
  fonts.mega.Write(dir / "MEGA.CVT");
  RunResult r = RunTool("fontout", {dir / "MEGA", dir / "mega.bdf"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"MEGA.CVT", "mega.48.bdf"}));
  // The pixels are those of the plain font; only the size says 48.
  for (const ReadFont& read :
       {ReadBdfWithPil(dir / "mega.48.bdf"), ReadFontWithFreetype(dir / "mega.48.bdf")}) {
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.glyphs.size(), 95u);
    for (int c = 32; c <= 126; ++c) {
      ASSERT_TRUE(read.glyphs.count(c)) << c;
      EXPECT_EQ(read.glyphs.at(c).rows, fonts.plain.Pixels(20, c)) << c;
      EXPECT_EQ(read.glyphs.at(c).top, 16) << c;
    }
  }
  EXPECT_EQ(BdfToPcfComplaint(dir / "mega.48.bdf"), "");
}

TEST(FontoutExportTest, MegaFontDrawsAsOneTextBlock) {
  TempDir dir;
  MegaPair fonts;
  fonts.mega.Write(dir / "MEGA.CVT");
  fonts.plain.Write(dir / "PLAIN.CVT");
  RunResult mega = RunTool("fontout", {dir / "MEGA"});
  RunResult plain = RunTool("fontout", {dir / "PLAIN"});
  ASSERT_EQ(mega.exitCode, 0) << mega.out.substr(0, 200);
  ASSERT_EQ(plain.exitCode, 0);
  std::string want = plain.out;
  // Both texts are 8 characters long, so the rest of the output keeps its place. If the plain
  // output lacked this text, replace would throw at npos and the test would fail.
  want.replace(want.find("  20:15\n"), 8, "  48:15\n");
  EXPECT_EQ(mega.out, want);
}

TEST(FontoutExportTest, DamagedMegaRecordDamagesTheWholeSize) {
  TempDir dir;
  MegaPair fonts;
  fonts.mega.IndexWord(50, 'A', 0).Size(9, 6);
  fonts.mega.Write(dir / "MEGA.CVT");
  RunResult text = RunTool("fontout", {dir / "MEGA"});
  EXPECT_EQ(text.exitCode, 2);
  EXPECT_EQ(text.err, "FATAL: font 50 at \"@\" negativ width\n");
  EXPECT_EQ(text.out.find("FATAL"), std::string::npos) << "the sound size's picture only";
  RunResult bdf = RunTool("fontout", {dir / "MEGA", dir / "mega.bdf"});
  EXPECT_EQ(bdf.exitCode, 2);
  EXPECT_EQ(bdf.err, "ERROR: font 50 at \"@\" negativ width\n");
  EXPECT_EQ(bdf.out, "");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"MEGA.CVT", "mega.09.bdf"}));
}

// The characters of each size as the text picture draws them, in code
// order: rows of '#' (the dark shade) and '.' (any other cell).
using Picture = std::vector<std::string>;
std::vector<std::vector<Picture>> SizesOfTextPicture(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // Every line, the last one included, is expected to end in a newline, as the next start is taken
  // from the newline found.
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::vector<Picture>> sizes;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].rfind("# ", 0) != 0) {
      ++i;
      continue;
    }
    std::string title = lines[i];
    std::size_t blanks = title.rfind("  ");
    // stoi stops at the colon, so "20:15" gives 20. The number must be the true count of picture
    // rows, which holds for plain fonts; a mega font announces 48 over pictures of 20 rows.
    int rows = std::stoi(title.substr(blanks + 2));
    i += 3;  // the title, "#" and the empty line
    std::vector<Picture> glyphs;
    // Each band's closing empty line is skipped inside the loop, so a second empty line, or the
    // end of the text, ends the size.
    while (i < lines.size() && !lines[i].empty()) {
      std::vector<Picture> band;
      // One text line holds the same pixel row of all characters in the band, each followed by a
      // blank. The k-th group of cells therefore goes to the k-th picture; the first line creates
      // the pictures and later lines add a row to each.
      for (int y = 0; y < rows; ++y, ++i) {
        std::size_t k = 0, start = 0;
        while (start < lines[i].size()) {
          std::size_t blank = lines[i].find(' ', start);
          std::string cells = lines[i].substr(start, blank - start);
          if (band.size() <= k) band.emplace_back();
          std::string row;
          for (char cell : cells) row += cell == '\xB2' ? '#' : '.';
          band[k++].push_back(row);
          start = blank + 1;
        }
      }
      glyphs.insert(glyphs.end(), band.begin(), band.end());
      ++i;  // the empty line after the band
    }
    sizes.push_back(glyphs);
  }
  return sizes;
}

// The specimen as its layout puts the text picture's characters: a margin of
// 8, for each size a label row of 8 and 4 blank, rows of the codes 32-63,
// 64-95, 96-126 with 2 between, 12 between sizes. Label areas are '?'.
Picture ExpectedSpecimen(const std::vector<std::vector<Picture>>& sizes,
                         const std::vector<std::string>& labels) {
  int width = 0, height = 0;
  for (std::size_t s = 0; s < sizes.size(); ++s) {
    width = std::max(width, static_cast<int>(labels[s].size()) * 8);
    int rowWidth[3] = {0, 0, 0};
    for (std::size_t c = 0; c < sizes[s].size(); ++c)
      rowWidth[c / 32] += static_cast<int>(sizes[s][c][0].size());
    for (int w : rowWidth) width = std::max(width, w);
    int rows = static_cast<int>(sizes[s][0].size());
    height += (s > 0 ? 12 : 0) + 8 + 4 + 3 * rows + 2 * 2;
  }
  Picture picture(static_cast<std::size_t>(height + 16),
                  std::string(static_cast<std::size_t>(width + 16), '.'));
  int top = 8;
  for (std::size_t s = 0; s < sizes.size(); ++s) {
    for (int y = 0; y < 8; ++y)
      picture[top + y].replace(8, labels[s].size() * 8, labels[s].size() * 8, '?');
    int rows = static_cast<int>(sizes[s][0].size());
    int x = 8;
    for (std::size_t c = 0; c < sizes[s].size(); ++c) {
      if (c % 32 == 0) x = 8;
      int y0 = top + 12 + static_cast<int>(c / 32) * (rows + 2);
      const Picture& g = sizes[s][c];
      for (int y = 0; y < rows; ++y) picture[y0 + y].replace(x, g[y].size(), g[y]);
      x += static_cast<int>(g[0].size());
    }
    top += 12 + 3 * rows + 4 + 12;
  }
  return picture;
}

void ExpectSpecimen(const Picture& got, const Picture& want) {
  ASSERT_EQ(got.size(), want.size()) << (got.empty() ? "" : got[0]);
  ASSERT_EQ(got[0].size(), want[0].size());
  for (std::size_t y = 0; y < want.size(); ++y) {
    for (std::size_t x = 0; x < want[y].size(); ++x) {
      if (want[y][x] != '?') {
        ASSERT_EQ(got[y][x], want[y][x]) << "pixel " << x << "," << y;
      }
    }
  }
  // Each label is drawn.
  for (std::size_t y = 0; y < want.size(); ++y) {
    std::size_t x = want[y].find('?');
    if (x != std::string::npos && (y == 0 || want[y - 1].find('?') == std::string::npos)) {
      int ink = 0;
      for (int dy = 0; dy < 8; ++dy) {
        for (std::size_t dx = x; dx < want[y + dy].size() && want[y + dy][dx] == '?'; ++dx)
          ink += got[y + dy][dx] == '#';
      }
      EXPECT_GT(ink, 20) << "label at line " << y;
    }
  }
}

TEST(FontoutExportTest, SpecimenHoldsTheTextPicturesPixels) {
  TempDir dir;
  Patterns().Write(dir / "PAT.CVT");
  RunResult png = RunTool("fontout", {dir / "PAT", dir / "pat.png"});
  ASSERT_EQ(png.exitCode, 0) << png.out;
  EXPECT_EQ(png.out, "");
  RunResult text = RunTool("fontout", {dir / "PAT"});
  ASSERT_EQ(text.exitCode, 0);
  std::vector<std::vector<Picture>> sizes = SizesOfTextPicture(text.out);
  ASSERT_EQ(sizes.size(), 3u);
  // The text output serves as the reference, so this test shows that the two outputs agree with
  // each other; the BDF tests compare with the builder's pixels.
  ExpectSpecimen(InkOfPicture(dir / "pat.png"),
                 ExpectedSpecimen(sizes, {"Pat-tern*s 7", "Pat-tern*s 9", "Pat-tern*s 12"}));
}

TEST(FontoutExportTest, SpecimenShowsTheSoundSizesOfADamagedFont) {
  TempDir dir;
  FontBuilder font = Patterns();
  font.Size(10, 7).HeaderByte(10, 3, 11);
  font.Write(dir / "PAT.CVT");
  RunResult png = RunTool("fontout", {dir / "PAT", dir / "pat.PNG"});
  EXPECT_EQ(png.exitCode, 2);
  EXPECT_EQ(png.err, "ERROR: font 10 is in wrong chain\n");
  EXPECT_EQ(png.out, "");
  Patterns().Write(dir / "SOUND.CVT");
  RunResult text = RunTool("fontout", {dir / "SOUND"});
  ExpectSpecimen(InkOfPicture(dir / "pat.PNG"),
                 ExpectedSpecimen(SizesOfTextPicture(text.out),
                                  {"Pat-tern*s 7", "Pat-tern*s 9", "Pat-tern*s 12"}));
}

// A character of width 0 (its index word that of the next character) is an
// empty glyph in the BDF fonts and the specimen: the size is written, the
// glyph has no pixels and moves the pen by nothing. The text picture keeps
// taking it for a damaged index.
TEST(FontoutExportTest, CharacterOfWidthZeroIsAnEmptyGlyph) {
  TempDir dir;
  FontBuilder font = Patterns();
  font.Width(9, 'A', 0);
  font.Write(dir / "PAT.CVT");
  RunResult bdf = RunTool("fontout", {dir / "PAT", dir / "pat.bdf"});
  EXPECT_EQ(bdf.exitCode, 0) << bdf.out;
  EXPECT_EQ(bdf.out, "");
  EXPECT_EQ(dir.Files(),
            (std::vector<std::string>{"PAT.CVT", "pat.07.bdf", "pat.09.bdf", "pat.12.bdf"}));
  for (const ReadFont& read :
       {ReadBdfWithPil(dir / "pat.09.bdf"), ReadFontWithFreetype(dir / "pat.09.bdf")}) {
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.glyphs.size(), 95u);
    ASSERT_TRUE(read.glyphs.count('A'));
    EXPECT_EQ(read.glyphs.at('A').advance, 0);
    for (const std::string& row : read.glyphs.at('A').rows) EXPECT_EQ(row, "");
    for (int c : {'@', 'B', '~'}) EXPECT_EQ(read.glyphs.at(c).rows, font.Pixels(9, c)) << c;
  }
  EXPECT_EQ(BdfToPcfComplaint(dir / "pat.09.bdf"), "");

  RunResult png = RunTool("fontout", {dir / "PAT", dir / "pat.png"});
  EXPECT_EQ(png.exitCode, 0) << png.out;
  Patterns().Write(dir / "SOUND.CVT");
  std::vector<std::vector<Picture>> sizes =
      SizesOfTextPicture(RunTool("fontout", {dir / "SOUND"}).out);
  ASSERT_EQ(sizes.size(), 3u);
  sizes[1]['A' - 32] = Picture(9, "");
  ExpectSpecimen(InkOfPicture(dir / "pat.png"),
                 ExpectedSpecimen(sizes, {"Pat-tern*s 7", "Pat-tern*s 9", "Pat-tern*s 12"}));

  RunResult text = RunTool("fontout", {dir / "PAT"});
  EXPECT_EQ(text.exitCode, 2);
  EXPECT_EQ(text.err, "FATAL: font 9 at \"A\" negativ width\n");
  EXPECT_EQ(text.out.find("FATAL"), std::string::npos);
}

// A font whose characters all have one width is a monospaced X font, in its
// name and its SPACING, as FreeType and fontconfig (what desktop tools list
// fonts by) read it; one of several widths stays proportional.
TEST(FontoutExportTest, FontOfOneWidthIsMonospaced) {
  struct Case {
    FontBuilder font;
    std::string spacing;
    std::string name;
    std::string fontconfig;  // fontconfig's spacing: 100 monospaced, 0 proportional
  };
  FontBuilder mono = FontBuilder().Name("Term").Id(1000).Size(9, 6, 6);
  mono.Glyph(9, 'A', {"#....#", ".####."});
  const Case cases[] = {
      {mono, "\nSPACING \"M\"\n", "-72-72-M-60-ISO10646-1", "100"},
      {Patterns(), "\nSPACING \"P\"\n", "-72-72-P-", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    TempDir dir;
    c.font.Write(dir / "F.CVT");
    ASSERT_EQ(RunTool("fontout", {dir / "F", dir / "f.bdf"}).exitCode, 0);
    std::string bdf = ReadFile(dir / "f.09.bdf");
    EXPECT_NE(bdf.find(c.spacing), std::string::npos);
    EXPECT_NE(bdf.substr(0, bdf.find("\nSIZE")).find(c.name), std::string::npos)
        << bdf.substr(0, 80);
    EXPECT_EQ(ReadFontWithFreetype(dir / "f.09.bdf").fixedWidth,
              c.spacing.find('M') != std::string::npos);
    EXPECT_EQ(FontconfigSpacing(dir / "f.09.bdf"), c.fontconfig);
  }
}

}  // namespace
}  // namespace geos::test
