// FONTIN as a user runs it: GEOS fonts from the font builder go out through
// the built FONTOUT as BDF and come back through FONTIN with the same glyphs
// and record bytes; PSF fonts built here and a console font of Debian's
// console-setup; every bad input refused with nothing written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "archive/gzip.h"
#include "tests/support/font_builder.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

const std::string kUsageLine = "FONTIN [/?] font... [output] [options]";

// The pattern font (widths 1 to 11 in three sizes) under a name and ID.
FontBuilder Patterns(const std::string& name = "Patterns", uint16_t id = 700) {
  return PatternFont(name, id);
}

std::string Both(const RunResult& r) { return r.out + r.err; }

// Chain k of a VLIR converted file: its bytes, empty when absent.
Bytes ChainOf(const Bytes& cvt, int k) {
  std::size_t offset = 3 * 254;
  for (int i = 0; i < 127; ++i) {
    int count = cvt.at(508 + 2 * i);
    int last = cvt.at(509 + 2 * i);
    if (count == 0) continue;
    std::size_t size =
        static_cast<std::size_t>(count - 1) * 254 + static_cast<std::size_t>(last - 1);
    if (i == k) return Bytes(cvt.begin() + offset, cvt.begin() + offset + size);
    offset += static_cast<std::size_t>(count) * 254;
  }
  return {};
}

int Word(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
const std::size_t kInfo = 254;

std::string SizeFile(const std::string& base, int size) {
  return base + "." + (size < 10 ? "0" : "") + std::to_string(size) + ".bdf";
}

// The text picture without its title lines, which name the file and ID.
std::string PictureOf(const std::string& cvt) {
  RunResult r = RunTool("fontout", {cvt});
  EXPECT_EQ(r.exitCode, 0) << Both(r);
  return r.out;
}

TEST(FontinTest, BuilderFontComesBackThroughBdfWithTheSameRecordBytes) {
  TempDir dir;
  FontBuilder font = Patterns();
  font.Write(dir / "PAT.CVT");
  RunResult out = RunTool("fontout", {dir / "PAT", dir / "pat.bdf"});
  ASSERT_EQ(out.exitCode, 0) << Both(out);
  RunResult r = RunTool("fontin", {SizeFile(dir / "pat", 12), SizeFile(dir / "pat", 7),
                                   SizeFile(dir / "pat", 9), dir / "BACK.CVT", "-N:Patterns,700"});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_EQ(Both(r), dir / "BACK.CVT" + ": \"Patterns\" ID 700, sizes 7 9 12\n");
  Bytes back = ReadBytes(dir / "BACK.CVT");
  // The header, the index at 8, the bit stream at 200 with rows as short as
  // the characters allow: the layout the builder makes, byte for byte.
  for (int size : {7, 9, 12}) EXPECT_EQ(ChainOf(back, size), font.SizeChain(size)) << size;
  EXPECT_EQ(PictureOf(dir / "BACK.CVT"), PictureOf(dir / "PAT.CVT"));
  ASSERT_EQ(RunTool("fontout", {dir / "PAT", dir / "pat.png"}).exitCode, 0);
  ASSERT_EQ(RunTool("fontout", {dir / "BACK", dir / "back.png"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir / "back.png"), ReadBytes(dir / "pat.png")) << "the specimen";
  // The info block: GEOS type font, VLIR, the class, the ID, a size word
  // (ID above the size) and the record's length for each size.
  EXPECT_EQ(back.at(kInfo + 67), 8);
  EXPECT_EQ(back.at(kInfo + 68), 1);
  EXPECT_EQ(std::string(back.begin() + kInfo + 75, back.begin() + kInfo + 91), "Patterns    V1.0");
  EXPECT_EQ(Word(back, kInfo + 126), 700);
  const int sizes[] = {7, 9, 12};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Word(back, kInfo + 128 + 2 * i), 700 << 6 | sizes[i]);
    EXPECT_EQ(Word(back, kInfo + 95 + 2 * i), static_cast<int>(font.SizeChain(sizes[i]).size()));
  }
  EXPECT_EQ(Word(back, kInfo + 128 + 6), 0);
  EXPECT_EQ(back.at(22), 8);  // the directory entry's GEOS type
  EXPECT_EQ(std::string(back.begin() + 3, back.begin() + 11), "Patterns");
  EXPECT_EQ(back.at(11), 0xA0);
}

// Where the format leaves a choice (gaps between header, index and bit
// stream, rows longer than the characters need), FONTIN writes the plain
// layout: the same glyphs, and the bytes of the font built without the gaps.
TEST(FontinTest, FreeLayoutComesBackInThePlainOne) {
  TempDir dir;
  FontBuilder spread = Patterns();
  spread.Layout(9, 40, 300).BytesPerLine(9, 90);
  spread.Write(dir / "SPREAD.CVT");
  ASSERT_EQ(RunTool("fontout", {dir / "SPREAD", dir / "s.bdf"}).exitCode, 0);
  RunResult r = RunTool("fontin", {SizeFile(dir / "s", 9), dir / "BACK.CVT", "-N:Patterns,700"});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  Bytes record = ChainOf(ReadBytes(dir / "BACK.CVT"), 9);
  EXPECT_NE(record, spread.SizeChain(9));
  EXPECT_EQ(record, Patterns().SizeChain(9));
}

// A mega font, one size kept in records 48 to 54, comes back as one plain
// record 48 that FONTOUT draws glyph for glyph as the original.
TEST(FontinTest, MegaFontComesBackAsOneSizeDrawnTheSame) {
  TempDir dir;
  FontBuilder font = FontBuilder().Name("Mega").Id(700).Mega(48, 40, 9);
  font.MegaGlyph('A', {"..#####..", ".##...##.", "##.....##", "#########", "##.....##"});
  font.MegaGlyph('~', {"#.#.#.#.#", ".#.#.#.#."});
  font.Write(dir / "MEGA.CVT");
  ASSERT_EQ(RunTool("fontout", {dir / "MEGA", dir / "m.bdf"}).exitCode, 0);
  RunResult r = RunTool("fontin", {SizeFile(dir / "m", 48), dir / "BACK.CVT", "-N:Mega,700"});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  Bytes back = ReadBytes(dir / "BACK.CVT");
  EXPECT_FALSE(ChainOf(back, 48).empty());
  EXPECT_TRUE(ChainOf(back, 49).empty());
  EXPECT_EQ(PictureOf(dir / "BACK.CVT"), PictureOf(dir / "MEGA.CVT"));
}

// The BDF files FONTOUT writes for other programs come back as they went.
TEST(FontinTest, FontoutBdfOfFontinOutputIsTheSameFile) {
  TempDir dir;
  Patterns().Write(dir / "PAT.CVT");
  ASSERT_EQ(RunTool("fontout", {dir / "PAT", dir / "a.bdf"}).exitCode, 0);
  ASSERT_EQ(RunTool("fontin", {SizeFile(dir / "a", 9), dir / "B.CVT", "-N:Patterns,700"}).exitCode,
            0);
  ASSERT_EQ(RunTool("fontout", {dir / "B", dir / "b.bdf"}).exitCode, 0);
  EXPECT_EQ(ReadFile(SizeFile(dir / "b", 9)), ReadFile(SizeFile(dir / "a", 9)));
}

TEST(FontinTest, NamedAfterTheFamilyWithAnIdOfTheNameOrOfTheTable) {
  struct Case {
    std::string geosName;
    std::string file;
    int id;  // -1: not of the table, the same for the same name
  };
  const Case cases[] = {{"Roma", "Roma.CVT", 3},
                        {"LW_Roma_GE", "LW_Roma_GE.CVT", 88},
                        {"My Font", "My_Font.CVT", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geosName);
    TempDir dir;
    Patterns(c.geosName, 900).Write(dir / "F.CVT");
    ASSERT_EQ(RunTool("fontout", {dir / "F", dir / "f.bdf"}).exitCode, 0);
    RunResult r = RunTool("fontin", {SizeFile(dir / "f", 9)}, {.cwd = dir.path()});
    ASSERT_EQ(r.exitCode, 0) << Both(r);
    Bytes back = ReadBytes(dir / c.file);
    int id = Word(back, kInfo + 126);
    if (c.id >= 0) {
      EXPECT_EQ(id, c.id);
    } else {
      EXPECT_GE(id, 256);
      EXPECT_LE(id, 1023);
      // Again, elsewhere: the same ID.
      TempDir again;
      ASSERT_EQ(RunTool("fontin", {SizeFile(dir / "f", 9)}, {.cwd = again.path()}).exitCode, 0);
      EXPECT_EQ(Word(ReadBytes(again / c.file), kInfo + 126), id);
    }
  }
}

TEST(FontinTest, TableIdOfAnotherNameIsAWarning) {
  TempDir dir;
  Patterns().Write(dir / "PAT.CVT");
  ASSERT_EQ(RunTool("fontout", {dir / "PAT", dir / "p.bdf"}).exitCode, 0);
  RunResult r = RunTool("fontin", {SizeFile(dir / "p", 9), dir / "X.CVT", "-N:Mine,5"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(Both(r).find("WARNING: font ID 5 is Cory's [geoWrite takes one for the other]\n"),
            std::string::npos)
      << Both(r);
  EXPECT_EQ(Word(ReadBytes(dir / "X.CVT"), kInfo + 126), 5);
}

// A German font: FONTOUT puts its umlauts at their own code points, and
// FONTIN takes them from there, by the table's language or by /G.
TEST(FontinTest, GermanLettersComeBackFromTheirCodePoints) {
  struct Case {
    std::string name;
    uint16_t id;
    std::vector<std::string> fontoutOptions, fontinOptions;
  };
  const Case cases[] = {{"Roma_GE", 64, {}, {}}, {"Eigene", 800, {"/G"}, {"/G", "-N:Eigene,800"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    FontBuilder font = Patterns(c.name, c.id);
    font.Write(dir / "G.CVT");
    std::vector<std::string> args = {dir / "G", dir / "g.bdf"};
    args.insert(args.end(), c.fontoutOptions.begin(), c.fontoutOptions.end());
    ASSERT_EQ(RunTool("fontout", args).exitCode, 0);
    // The umlaut's code point is in the file, the bracket's is not.
    std::string bdf = ReadFile(SizeFile(dir / "g", 9));
    ASSERT_NE(bdf.find("ENCODING 196\n"), std::string::npos);
    ASSERT_EQ(bdf.find("ENCODING 91\n"), std::string::npos);
    args = {SizeFile(dir / "g", 9), dir / "B.CVT"};
    args.insert(args.end(), c.fontinOptions.begin(), c.fontinOptions.end());
    RunResult r = RunTool("fontin", args);
    ASSERT_EQ(r.exitCode, 0) << Both(r);
    EXPECT_EQ(Both(r).find("WARNING"), std::string::npos) << Both(r);
    EXPECT_EQ(ChainOf(ReadBytes(dir / "B.CVT"), 9), font.SizeChain(9));
  }
}

// A small BDF written here: a font of the sizes' metrics, the glyphs given.
struct BdfGlyph {
  int code;
  int advance;
  std::string bbx;  // "w h x y"
  std::vector<std::string> rows;
};

std::string Bdf(const std::string& family, int pixelSize, int ascent, int descent,
                const std::vector<BdfGlyph>& glyphs) {
  std::string out = "STARTFONT 2.1\nFONT -x-" + family + "\nSIZE " + std::to_string(pixelSize) +
                    " 75 75\nFONTBOUNDINGBOX 8 " + std::to_string(ascent + descent) + " 0 -" +
                    std::to_string(descent) + "\nSTARTPROPERTIES 4\nFAMILY_NAME \"" + family +
                    "\"\nPIXEL_SIZE " + std::to_string(pixelSize) + "\nFONT_ASCENT " +
                    std::to_string(ascent) + "\nFONT_DESCENT " + std::to_string(descent) +
                    "\nENDPROPERTIES\nCHARS " + std::to_string(glyphs.size()) + "\n";
  for (const BdfGlyph& g : glyphs) {
    out += "STARTCHAR c" + std::to_string(g.code) + "\nENCODING " + std::to_string(g.code) +
           "\nSWIDTH 500 0\nDWIDTH " + std::to_string(g.advance) + " 0\nBBX " + g.bbx +
           "\nBITMAP\n";
    for (const std::string& row : g.rows) out += row + "\n";
    out += "ENDCHAR\n";
  }
  return out + "ENDFONT\n";
}

// Every printable ASCII character, 4 pixels wide, a bar of one pixel.
std::vector<BdfGlyph> AsciiGlyphs() {
  std::vector<BdfGlyph> glyphs;
  for (int c = 32; c <= 126; ++c) glyphs.push_back({c, 4, "1 1 1 0", {"80"}});
  return glyphs;
}

// Pixel (bit, y) of a record's bit stream.
bool Pixel(const Bytes& record, int bit, int y) {
  return (record.at(static_cast<std::size_t>(Word(record, 6) + y * Word(record, 1) + bit / 8)) &
          (0x80 >> (bit % 8))) != 0;
}

TEST(FontinTest, MissingCharactersAreBlankCellsOfTheSpaceWidthAndOneWarning) {
  TempDir dir;
  // "g" reaches a row below the base line; "q" has a pixel past its advance.
  std::vector<BdfGlyph> glyphs = {{' ', 3, "0 0 0 0", {}},
                                  {'A', 5, "3 2 1 0", {"E0", "A0"}},
                                  {'g', 3, "3 3 0 -1", {"E0", "20", "C0"}},
                                  {'q', 4, "2 1 3 0", {"C0"}}};
  WriteFile(dir / "a.bdf", Bdf("Few", 6, 5, 1, glyphs));
  RunResult r = RunTool("fontin", {dir / "a.bdf", dir / "F.CVT"});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  std::string all;
  for (int c = 33; c <= 126; ++c) {
    if (c != 'A' && c != 'g' && c != 'q') all += static_cast<char>(c);
  }
  EXPECT_NE(Both(r).find("WARNING: characters missing in " + dir / "a.bdf" +
                         ", left blank: " + all + "\n"),
            std::string::npos)
      << Both(r);
  EXPECT_NE(Both(r).find("WARNING: pixels outside the cells cut in " + dir / "a.bdf" + ": q\n"),
            std::string::npos)
      << Both(r);
  Bytes record = ChainOf(ReadBytes(dir / "F.CVT"), 6);
  ASSERT_GE(record.size(), 200u);
  EXPECT_EQ(record[0], 4);  // base line: the last row of the ascent
  EXPECT_EQ(record[3], 6);
  // Index: space 3 wide, "!" 3 (the space's width), ..., "A" 5.
  EXPECT_EQ(Word(record, 8), 0);
  EXPECT_EQ(Word(record, 10), 3);
  EXPECT_EQ(Word(record, 8 + 2 * ('A' - 32)), 3 * ('A' - 32));
  EXPECT_EQ(Word(record, 8 + 2 * ('B' - 32)), 3 * ('A' - 32) + 5);
  // "A" stands on the base line (row 4), one pixel in from its left:
  // rows 3 and 4 hold "###" and "#.#" in columns 1 to 3.
  const int a = 3 * ('A' - 32);
  const std::string want[] = {".....", ".....", ".....", ".###.", ".#.#.", "....."};
  for (int y = 0; y < 6; ++y) {
    std::string row;
    for (int x = 0; x < 5; ++x) row += Pixel(record, a + x, y) ? '#' : '.';
    EXPECT_EQ(row, want[y]) << y;
  }
  // "g" in rows 3 to 5, its last row below the base line; "q" keeps the
  // pixel inside its four columns.
  const int g = 3 * ('g' - 32) + 5 - 3;
  const int q = g + 3 + 3 * ('q' - 'g' - 1);
  const std::string wantG[] = {"...", "...", "...", "###", "..#", "##."};
  for (int y = 0; y < 6; ++y) {
    std::string row;
    for (int x = 0; x < 3; ++x) row += Pixel(record, g + x, y) ? '#' : '.';
    EXPECT_EQ(row, wantG[y]) << y;
    std::string rowQ;
    for (int x = 0; x < 4; ++x) rowQ += Pixel(record, q + x, y) ? '#' : '.';
    EXPECT_EQ(rowQ, y == 4 ? "...#" : "....") << y;
  }
}

TEST(FontinTest, SeveralFilesOfOneFamilyMakeOneFontAndASizeMayBeSetForOne) {
  TempDir dir;
  WriteFile(dir / "a.bdf", Bdf("Fam", 8, 6, 2, AsciiGlyphs()));
  WriteFile(dir / "b.bdf", Bdf("Fam", 10, 8, 2, AsciiGlyphs()));
  RunResult r = RunTool("fontin", {dir / "b.bdf", dir / "a.bdf"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  Bytes font = ReadBytes(dir / "Fam.CVT");
  EXPECT_EQ(ChainOf(font, 8).at(3), 8);
  EXPECT_EQ(ChainOf(font, 10).at(3), 10);
  EXPECT_EQ(ChainOf(font, 8).at(0), 5);
  r = RunTool("fontin", {dir / "a.bdf", dir / "S.CVT", "-S:20"});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  Bytes sized = ReadBytes(dir / "S.CVT");
  EXPECT_EQ(ChainOf(sized, 20).at(3), 20);
  EXPECT_TRUE(ChainOf(sized, 8).empty());
}

// Each refusal: FATAL and exit 2, the output absent.
TEST(FontinTest, BadInputIsFatalAndWritesNothing) {
  const std::string ok = Bdf("Fam", 8, 6, 2, AsciiGlyphs());
  struct Case {
    std::string label;
    std::vector<std::pair<std::string, std::string>> files;  // name, contents
    std::vector<std::string> extra;
    std::string message;
  };
  auto replaced = [&](std::string from, std::string to) {
    std::string text = ok;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const Case cases[] = {
      {"not a font", {{"a.bdf", "hello\n"}}, {}, "not a BDF or PSF font [a.bdf]"},
      {"cut", {{"a.bdf", ok.substr(0, ok.size() / 2)}}, {}, "damaged BDF font"},
      {"no glyphs",
       {{"a.bdf", Bdf("Fam", 8, 6, 2, {})}},
       {},
       "damaged BDF font [no glyphs] in a.bdf"},
      {"long row",
       {{"a.bdf", replaced("BITMAP\n80\n", "BITMAP\n8000\n")}},
       {},
       "damaged BDF font [line 18: bitmap row longer than its width] in a.bdf"},
      {"pad bits",
       {{"a.bdf", replaced("BITMAP\n80\n", "BITMAP\n81\n")}},
       {},
       "damaged BDF font [line 18: bitmap row longer than its width] in a.bdf"},
      {"size 0",
       {{"a.bdf", replaced("PIXEL_SIZE 8", "PIXEL_SIZE 70")}},
       {},
       "size 70 out of range [1 to 63] in a.bdf"},
      {"size option", {{"a.bdf", ok}}, {"-S:64"}, "size 64 out of range [1 to 63]"},
      {"twice", {{"a.bdf", ok}, {"b.bdf", ok}}, {}, "size 8 given twice [a.bdf, b.bdf]"},
      {"families",
       {{"a.bdf", ok}, {"b.bdf", Bdf("Other", 10, 8, 2, AsciiGlyphs())}},
       {},
       "fonts of different families [Fam, Other]: -N:name names the font"},
      {"too wide",
       {{"a.bdf", replaced("DWIDTH 4 0\nBBX 1 1 1 0\nBITMAP\n80\n",
                           "DWIDTH 300 0\nBBX 1 1 1 0\nBITMAP\n80\n")}},
       {},
       "character \" \" too wide [300 pixels, at most 248] in a.bdf"},
      {"psf cut",
       {{"a.psf", std::string("\x36\x04\x00\x08", 4) + "abc"}},
       {},
       "damaged PSF font [cut off] in a.psf"},
      {"psf header",
       {{"a.psf", std::string("\x72\xB5\x4A\x86", 4) + "abc"}},
       {},
       "damaged PSF font [header] in a.psf"},
      {"bad id", {{"a.bdf", ok}}, {"-N:X,1024"}, "font ID must be 0 to 1023"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    std::vector<std::string> args;
    for (const auto& [name, text] : c.files) {
      WriteFile(dir / name, text);
      args.push_back(name);
    }
    args.push_back("OUT.CVT");
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    RunResult r = RunTool("fontin", args, {.cwd = dir.path()});
    EXPECT_EQ(r.exitCode, 2) << Both(r);
    EXPECT_NE(Both(r).find("FATAL: " + c.message), std::string::npos) << Both(r);
    std::vector<std::string> files = dir.Files();
    EXPECT_EQ(std::count(files.begin(), files.end(), "OUT.CVT"), 0);
    EXPECT_EQ(files.size(), c.files.size());
  }
}

TEST(FontinTest, AnExistingOutputIsReplacedOnlyWithO) {
  TempDir dir;
  WriteFile(dir / "a.bdf", Bdf("Fam", 8, 6, 2, AsciiGlyphs()));
  WriteFile(dir / "OUT.CVT", "old");
  RunResult r = RunTool("fontin", {dir / "a.bdf", dir / "OUT.CVT"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(Both(r).find("FATAL: output exists [/O replaces it]"), std::string::npos) << Both(r);
  EXPECT_EQ(ReadFile(dir / "OUT.CVT"), "old");
  r = RunTool("fontin", {dir / "a.bdf", dir / "OUT.CVT", "/O"});
  EXPECT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_EQ(ChainOf(ReadBytes(dir / "OUT.CVT"), 8).at(3), 8);
}

// A PSF written here: glyphs 8 pixels wide, one row a byte.
Bytes Psf1(int height, const std::map<int, std::vector<uint8_t>>& glyphs) {
  Bytes out = {0x36, 0x04, 0x00, static_cast<uint8_t>(height)};
  for (int g = 0; g < 256; ++g) {
    auto it = glyphs.find(g);
    for (int y = 0; y < height; ++y) out.push_back(it == glyphs.end() ? 0 : it->second.at(y));
  }
  return out;
}

// PSF 2 with a unicode table that puts glyph 1 at "H" and glyph 2 at "Ä".
Bytes Psf2(int width, int height) {
  const int rowBytes = (width + 7) / 8;
  auto dword = [](Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  Bytes out = {0x72, 0xB5, 0x4A, 0x86};
  dword(out, 0);
  dword(out, 32);
  dword(out, 1);
  dword(out, 3);
  dword(out, static_cast<uint32_t>(rowBytes * height));
  dword(out, static_cast<uint32_t>(height));
  dword(out, static_cast<uint32_t>(width));
  for (int g = 0; g < 3; ++g) {
    for (int y = 0; y < height; ++y) {
      for (int b = 0; b < rowBytes; ++b) {
        // Glyph 1: its first and last column; glyph 2: every pixel.
        uint8_t value = 0;
        for (int bit = 0; bit < 8; ++bit) {
          int x = b * 8 + bit;
          bool set = x < width && ((g == 1 && (x == 0 || x == width - 1)) || g == 2);
          if (set) value |= static_cast<uint8_t>(0x80 >> bit);
        }
        out.push_back(value);
      }
    }
  }
  const std::string table = std::string(" \xFF") + "H\xFF" + "\xC3\x84\xFF";
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

TEST(FontinTest, PsfFontsGzippedOrNotBecomeASizeOfTheirHeight) {
  TempDir dir;
  // "H" in code page 437's place: columns 0 and 5, rows 1 to 6; base line 6.
  std::vector<uint8_t> h = {0x00, 0x84, 0x84, 0xFC, 0x84, 0x84, 0x84, 0x00, 0x00, 0x00};
  WriteBytes(dir / "Tiny.psf",
             Psf1(10, {{'H', h}, {'I', {0, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0, 0, 0}}}));
  WriteBytes(dir / "Wide.psf.gz", GzipMember(Psf2(12, 14)));
  RunResult r = RunTool("fontin", {"Tiny.psf"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  Bytes tiny = ChainOf(ReadBytes(dir / "Tiny.CVT"), 10);
  ASSERT_FALSE(tiny.empty());
  EXPECT_EQ(tiny[0], 6);
  EXPECT_EQ(Word(tiny, 1), 95);  // 95 characters of 8 pixels
  const std::size_t hBit = 8 * ('H' - 32);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(tiny.at(200 + y * 95 + hBit / 8), h[y]) << y;

  // A name longer than GEOS's sixteen characters names the file whole.
  std::filesystem::copy_file(dir / "Tiny.psf", dir / "Lat15-TerminusBold14.psf");
  r = RunTool("fontin", {"Lat15-TerminusBold14.psf"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_EQ(Both(r),
            "Lat15-TerminusBold14.CVT: \"Lat15-TerminusBo\" ID " +
                std::to_string(Word(ReadBytes(dir / "Lat15-TerminusBold14.CVT"), kInfo + 126)) +
                ", sizes 10\n");

  r = RunTool("fontin", {"Wide.psf.gz", "/G", "-N:Wide,801"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  Bytes wide = ChainOf(ReadBytes(dir / "Wide.CVT"), 14);
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(Word(wide, 1), (95 * 12 + 7) / 8);
  // "Ä" is German character 91, where glyph 2 fills its cell.
  const int bpl = Word(wide, 1);
  const int aBit = Word(wide, 8 + 2 * (91 - 32));
  EXPECT_EQ(aBit, 12 * (91 - 32));
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 12; ++x) {
      int b = aBit + x;
      EXPECT_TRUE(wide.at(200 + y * bpl + b / 8) & (0x80 >> (b % 8))) << x << "," << y;
    }
  }
}

// A console font as Debian installs it: FONTOUT draws its "H" as the PSF holds it.
TEST(FontinTest, ConsoleFontOfConsoleSetupIsDrawnByFontout) {
  const std::string path = "/usr/share/consolefonts/Lat15-Fixed16.psf.gz";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) GTEST_SKIP() << path << " is not installed";
  Unpacked psf = Gunzip(ReadBytes(path));
  ASSERT_EQ(psf.fault, "");
  TempDir dir;
  RunResult r = RunTool("fontin", {path}, {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_EQ(Both(r).find("WARNING"), std::string::npos) << Both(r);
  RunResult picture = RunTool("fontout", {dir / "Lat15-Fixed16.CVT"});
  ASSERT_EQ(picture.exitCode, 0) << Both(picture);
  // The glyph of "H" in the PSF (a PSF 2 or 1 whose glyph "H" sits at its
  // code, as console-setup's Lat15 fonts have it), row by row as "#" and ".".
  const Bytes& b = psf.bytes;
  std::size_t header = b[0] == 0x36 ? 4 : static_cast<std::size_t>(b[8] | b[9] << 8);
  int height = b[0] == 0x36 ? b[3] : b[24];
  std::vector<std::string> want;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) row += b.at(header + 'H' * height + y) & (0x80 >> x) ? '#' : '.';
    want.push_back(row);
  }
  // The picture's rows of "H", whose set pixels are 0xB2: after the title's
  // four lines, bands of `height` rows and an empty line.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < picture.out.size()) {
    std::size_t end = picture.out.find('\n', at);
    lines.push_back(picture.out.substr(at, end - at));
    at = end + 1;
  }
  const int perBand = 8;  // boxes of 8 and a blank: a ninth would reach column 81
  const int index = 'H' - 32;
  const int band = index / perBand;
  const int column = (index % perBand) * 9;
  const std::size_t first = 4 + static_cast<std::size_t>(band) * (height + 1);
  std::vector<std::string> got;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) row += lines.at(first + y).at(column + x) == '\xB2' ? '#' : '.';
    got.push_back(row);
  }
  EXPECT_EQ(got, want);
  EXPECT_NE(std::count(want.begin(), want.end(), "........"), height);
}

// STASH puts the font onto a GEOS disk, and cbmconvert, reading the disk on
// its own, gives back the same converted file: every byte but where the
// file lay on the disk and the creator tag after the signature.
TEST(FontinTest, StashedFontComesBackFromCbmconvertUnchanged) {
  if (std::system("command -v cbmconvert >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "cbmconvert is not installed";
  }
  TempDir dir;
  Patterns().Write(dir / "PAT.CVT");
  ASSERT_EQ(RunTool("fontout", {dir / "PAT", dir / "p.bdf"}).exitCode, 0);
  RunResult r = RunTool("fontin", {SizeFile(dir / "p", 7), SizeFile(dir / "p", 12), "FONT.CVT"},
                        {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  RunResult stash = RunTool("stash", {"DISK.D64", "FONT.CVT"}, {.cwd = dir.path()});
  ASSERT_EQ(stash.exitCode, 0) << Both(stash);
  ASSERT_EQ(RunTool("stash", {"/C", "DISK.D64"}, {.cwd = dir.path()}).exitCode, 0);
  TempDir back;
  std::string read = "cd " + back.path() + " && cbmconvert -v0 -N -d " + dir / "DISK.D64";
  ASSERT_EQ(std::system((read + " >/dev/null 2>&1").c_str()), 0) << read;
  ASSERT_EQ(back.Files().size(), 1u);
  Bytes got = ReadBytes(back / back.Files()[0]);
  Bytes want = ReadBytes(dir / "FONT.CVT");
  ASSERT_EQ(got.size(), want.size());
  for (Bytes* b : {&got, &want}) {
    for (std::size_t i : {1, 2, 19, 20}) (*b)[i] = 0;  // first block and info block on the disk
    std::fill(b->begin() + 58, b->begin() + 254, 0);
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(PictureOf(back / back.Files()[0]), PictureOf(dir / "FONT.CVT"));
}

TEST(FontinTest, UsageScreen) {
  RunResult r = RunTool("fontin", {"/?"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "FONTIN  Version 0.3uk  Convert PC fonts to GEOS fonts\n"
            "  GEOS files on the PC: converted files and disk images\n\n" +
                kUsageLine +
                "\n\n"
                "  font      BDF or PSF font, gzipped too\n"
                "  output    GEOS font file (.CVT)\n"
                "    -N:name,id  GEOS name and font ID\n"
                "    -S:n      point size of one font\n"
                "    /O        replace the output\n"
                "    /G        german\n"
                "    /E        english [default]\n");
}

}  // namespace
}  // namespace geos::test
