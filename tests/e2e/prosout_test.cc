// PROSOUT as a user runs it: command line, output to standard output or to
// a file, the markup of verbose mode, the language options, and the exit
// codes of every way out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <vector>

#include "tests/support/bitmap_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

std::string CrLf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A two-page geoWrite document: a ruler with a tab, a German font, a picture.
CvtBuilder Letter() {
  Ruler ruler;
  ruler.left = 48;       // column 7
  ruler.paragraph = 48;  // the first line at the margin, as geoWrite sets it
  ruler.tabs[0] = 160;
  CvtBuilder doc = WriteImageFile("2.0").Name("Letter");
  doc.Chain(0, PageBuilder()
                   .RulerEscape(ruler)
                   .Text("Dear")
                   .Tab()
                   .Text("friend,")
                   .Paragraph()
                   .Font(64, 12)
                   .Text("Gr}~e [")
                   .EndOfPage()
                   .Build());
  doc.Chain(1, PageBuilder().Font(3, 10, 0x40).Text("[x]").Picture(10, 20, 65).Build());
  return doc;
}

const std::string kLetterText = CrLf({"       Dear" + std::string(15, ' ') + "friend,",
                                      "       Gr\x81\xE1"
                                      "e \x8E|",
                                      "       [x]|", "### photo scrap $41 [80x20]"});

class ProsoutTest : public ::testing::Test {
 protected:
  RunResult Run(const std::vector<std::string>& args, RunOptions options = {}) {
    if (options.cwd.empty()) options.cwd = dir.path();
    return RunTool("prosout", args, options);
  }
  TempDir dir;
};

TEST_F(ProsoutTest, TextGoesToStandardOutput) {
  Letter().Write(dir / "LETTER.CVT");
  RunResult r = Run({"letter"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kLetterText);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"LETTER.CVT"});
}

// "\" and ":" are characters of a Linux file name: the output takes the
// whole name, so no other file is written over and two inputs that differ
// before a ":" give two outputs.
TEST_F(ProsoutTest, BackslashAndColonStayInTheOutputName) {
  WriteFile(dir / "slash.TXT", "unrelated");
  const char* inputs[] = {"back\\slash.CVT", "v1:two.CVT", "v2:two.CVT"};
  for (const char* input : inputs) {
    TextScrapFile().Chain(0, EncodeTextScrap(BytesOf(input))).Write(dir / input);
    RunResult r = Run({input, "/F"});
    ASSERT_EQ(r.exitCode, 0) << input << ": " << r.out;
  }
  EXPECT_EQ(ReadFile(dir / "slash.TXT"), "unrelated");
  EXPECT_EQ(dir.Files(),
            (std::vector<std::string>{"back\\slash.CVT", "back\\slash.TXT", "slash.TXT",
                                      "v1:two.CVT", "v1:two.TXT", "v2:two.CVT", "v2:two.TXT"}));
  EXPECT_NE(ReadFile(dir / "v1:two.TXT").find("v1:two.CVT"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "v2:two.TXT").find("v2:two.CVT"), std::string::npos);
}

// A name YANK makes of a GEOS separator entry begins with "-": after "--"
// it is the input, and its output is named after it.
TEST_F(ProsoutTest, NameBeginningWithDashAfterDoubleDash) {
  TextScrapFile().Chain(0, EncodeTextScrap(BytesOf("info"))).Write(dir / "---INFO-.CVT");
  RunResult r = Run({"/F", "--", "---INFO-.CVT"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(ReadFile(dir / "---INFO-.TXT").find("info"), std::string::npos);
  RunResult refused = Run({"---INFO-.CVT", "/F"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err,
            "FATAL: unknown option ---INFO-.CVT\nPROSOUT [/?] input [output] [options]\n");
  EXPECT_EQ(refused.out, "");
}

TEST_F(ProsoutTest, VerboseMarkup) {
  Letter().Write(dir / "letter.cvt");
  RunResult r = Run({"-v", "letter.cvt"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            CrLf({"### Write Image V2.0: Letter", "### page 1",
                  "###RULER [ 48 48 | 160 0 0 0 0 0 0 0 | 479 ]",
                  "###RULER flushleft  line space: 1.0  color: $00  reserved: $0000",
                  "       Dear" + std::string(15, ' ') + "friend,", "### NEWCARDSET Roma_GE[12]",
                  "       Gr\x81\xE1"
                  "e \x8E|",
                  "### new page", "### page 2", "### NEWCARDSET Roma[10] bold", "       [x]|",
                  "### photo scrap $41 [80x20]", "### End of Write Image"}));
}

TEST_F(ProsoutTest, OutputFileNames) {
  Letter().Write(dir / "letter.cvt");
  std::filesystem::create_directory(dir / "sub");
  Letter().Write(dir / "sub/deep.cvt");
  struct Case {
    std::vector<std::string> args;
    std::string file;
  };
  const Case cases[] = {
      {{"letter", "out"}, "out.TXT"},
      {{"letter", "out.txt"}, "out.txt"},
      {{"letter", "/F"}, "letter.TXT"},
      {{"-f", "sub/deep"}, "deep.TXT"},        // in the current directory
      {{dir / "sub/deep", "/f"}, "deep.TXT"},  // an absolute path is a name, not options
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir / c.file);
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.file << r.out;
    EXPECT_EQ(r.out, "") << c.file;
    EXPECT_EQ(ReadFile(dir / c.file), kLetterText) << c.file;
  }
}

TEST_F(ProsoutTest, LanguageOptionsLastOneWins) {
  CvtBuilder doc = WriteImageFile("2.0");
  doc.Chain(0, BytesOf("[a]"));
  doc.Write(dir / "doc.cvt");
  EXPECT_EQ(Run({"doc", "/G", "/E"}).out, "[a]|\r\n");
  EXPECT_EQ(Run({"doc", "/E", "/G"}).out,
            "\x8E"
            "a\x9A|\r\n");
  EXPECT_EQ(Run({"/eg", "doc"}).out,
            "\x8E"
            "a\x9A|\r\n");
}

// Given, /G and /E are the language of the whole document, whatever font
// the text is set in (an English one, one the table does not know); without
// them each font chooses its table.
TEST_F(ProsoutTest, LanguageOptionHoldsForTheWholeDocument) {
  CvtBuilder doc = WriteImageFile("2.0");
  doc.Chain(0, PageBuilder()
                   .Font(0, 12)
                   .Text("f}r ")
                   .Font(129, 12)
                   .Text("}ber ")
                   .Font(64, 12)
                   .Text("[")
                   .Build());
  doc.Write(dir / "GERMAN.CVT");
  struct Case {
    std::vector<std::string> options;
    std::string text;
    std::vector<std::string> html;  // the runs of the three fonts
    std::vector<std::string> rtf;
  };
  const Case cases[] = {
      {{"/G"},
       "f\x81r \x81"
       "ber \x8E|\r\n",
       {"f\xC3\xBCr ",
        "\xC3\xBC"
        "ber ",
        "\xC3\x84"},
       {"f\\u252?r ", "\\u252?ber ", "\\u196?"}},
      {{"/E"}, "f}r }ber [|\r\n", {"f}r ", "}ber ", "["}, {"f\\}r ", "\\}ber ", "["}},
      {{}, "f}r }ber \x8E|\r\n", {"f}r ", "}ber ", "\xC3\x84"}, {"f\\}r ", "\\}ber ", "\\u196?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "no option" : c.options[0]);
    std::vector<std::string> args{"GERMAN"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, c.text);
    for (const std::string form : {"OUT.html", "OUT.rtf"}) {
      std::vector<std::string> withOutput{"GERMAN", form};
      withOutput.insert(withOutput.end(), c.options.begin(), c.options.end());
      ASSERT_EQ(Run(withOutput).exitCode, 0);
      const std::string written = ReadFile(dir / form);
      const bool html = form == "OUT.html";
      for (const std::string& run : html ? c.html : c.rtf) {
        const std::string want = html ? ">" + run + "</span>" : " " + run + "}";
        EXPECT_NE(written.find(want), std::string::npos) << form << ": " << want << "\n" << written;
      }
    }
  }
}

TEST_F(ProsoutTest, CommandLineErrors) {
  Letter().Write(dir / "letter.cvt");
  const std::string usage = "PROSOUT [/?] input [output] [options]\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // standard output stays empty
  };
  const Case cases[] = {
      {{"letter", "out", "/F"}, 2, "FATAL: too many arguments\n" + usage},
      {{"letter", "out", "third"}, 2, "FATAL: too many arguments\n" + usage},
      {{"/X", "letter"}, 2, "FATAL: unknown option /X\n" + usage},
      {{"letter", "/VX"}, 2, "FATAL: unknown option /VX\n" + usage},
      {{"letter", "-"}, 2, "FATAL: unknown option -\n" + usage},
      {{"missing"}, 2, "FATAL: unable to open file\n" + usage},
      {{"missing", "out", "/?"}, 1, ""},  // names are only recorded while reading
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.args[0] << " " << c.args.back();
    if (c.code == 2) {
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"letter.cvt"});
  }
}

// geoWrite 2.1, the version GEOS 2.0 ships, gives the same text as 2.0; a
// 2.1 text album names its scraps from its last chain.
TEST_F(ProsoutTest, VersionTwoPointOneDocumentsAndNamedAlbums) {
  CvtBuilder letter = Letter();
  letter.Class("Write Image V2.1");
  letter.Write(dir / "NEW.CVT");
  RunResult r = Run({"new"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, kLetterText);

  CvtBuilder album = TextAlbumFile("2.1");
  album.Chain(0, EncodeTextScrap(BytesOf("one"))).Chain(1, EncodeTextScrap(BytesOf("two")));
  album.Chain(2, AlbumNamesChain({"First words", "Second"}, 0x20));
  album.Write(dir / "ALBUM.CVT");
  r = Run({"album", "/F"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(ReadFile(dir / "album.TXT"),
            CrLf({"### scrap 1 First words", "one|", "### scrap 2 Second", "two|"}));

  // A names chain whose count does not fit its length is a scrap like any.
  Bytes lying = AlbumNamesChain({"First words", "Second"});
  lying[0] = 7;
  album.Chain(2, lying).Write(dir / "ALBUM.CVT");
  r = Run({"album"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out.substr(0, r.out.find("### scrap 3")),
            CrLf({"### scrap 1", "one|", "### scrap 2", "two|"}));
  EXPECT_NE(r.out.find("### scrap 3\r\n"), std::string::npos) << r.out;
}

// The screen itself is checked in the baseline suite.
TEST_F(ProsoutTest, UsageScreen) {
  RunResult r = Run({"/v", "-?"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, Run({"/?"}).out);
  EXPECT_EQ(Run({"-V"}).exitCode, 1) << "options only: no input";
}

TEST_F(ProsoutTest, RefusedFilesCreateNoOutput) {
  struct Case {
    CvtBuilder file;
    std::string message;
  };
  const Case cases[] = {
      {WriteImageFile("2.2"), "unsupported text version"},
      {NotesFile("1.1"), "unsupported text version"},
      {CvtBuilder().Class("Paint Image V1.1"), "no text file"},
  };
  for (const Case& c : cases) {
    c.file.Write(dir / "in.cvt");
    RunResult r = Run({"in", "out"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "FATAL: " + c.message + "\n") << "no usage line once the input is open";
    EXPECT_EQ(r.out, "") << "no usage line once the input is open";
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"in.cvt"});
  }
}

TEST_F(ProsoutTest, FatalErrorLeavesTheOutputUnfinished) {
  CvtBuilder doc = WriteImageFile("2.0");
  doc.Chain(0, PageBuilder().Text("kept").Paragraph().Text("lost").Byte(17).Build());
  doc.Write(dir / "cut.cvt");
  RunResult r = Run({"cut", "/v", "/f"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: bad ruler escape\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile(dir / "cut.TXT"), CrLf({"### Write Image V2.0: TEST", "### page 1", "kept"}));

  r = Run({"cut"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "kept\r\n");
  EXPECT_EQ(r.err, "FATAL: bad ruler escape\n");
}

TEST_F(ProsoutTest, ScrapsAlbumsAndNotes) {
  struct Case {
    CvtBuilder file;
    std::string text;
  };
  const Case cases[] = {
      {TextScrapFile().Chain(0, EncodeTextScrap(BytesOf("a\tb\rc"), 10)),
       CrLf({"### Text Scrap V1.0: TEST", "### 7 <> 12", "a      b", "c|",
             "### End of Text Scrap"})},
      {TextAlbumFile().Chain(1, EncodeTextScrap(BytesOf("two"))),
       CrLf({"### Text Album V1.0: TEST", "### scrap 2", "two|", "### End of Text Album"})},
      {NotesFile().Chain(0, BytesOf("AB\rC")).Chain(2, BytesOf(std::string("D\0E", 3))),
       CrLf({"### Notes V1.0: TEST", "### note 1", "AB", "C|", "### note 3", "D|",
             "### End of Notes"})},
  };
  for (const Case& c : cases) {
    c.file.Write(dir / "t.cvt");
    RunResult r = Run({"t", "/V"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, c.text);
  }
}

TEST_F(ProsoutTest, FailedWritesAreInternalFailures) {
  Letter().Write(dir / "letter.cvt");
  RunResult r = Run({"letter"}, {.stdoutPath = "/dev/full"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "FATAL: INTERN [Run-time error 101 at 0003:001C]\n");

  r = Run({"letter", "nodir/out"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: unable to create file nodir/out.TXT\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(ProsoutTest, SixtyOnePagesOfVersionOne) {
  CvtBuilder doc = WriteImageFile("1.0");
  for (int k = 0; k < 62; ++k) {
    doc.Chain(k, PageBuilder(Ruler{}).Text("page " + std::to_string(k + 1)).EndOfPage().Build());
  }
  doc.Write(dir / "long.cvt");
  RunResult r = Run({"long"});
  EXPECT_EQ(r.exitCode, 0);
  std::string expected;
  for (int k = 1; k <= 61; ++k) expected += "page " + std::to_string(k) + "|\r\n";
  EXPECT_EQ(r.out, expected);
}

}  // namespace
// The letter with its picture: 10 cards by 20 lines in chain 65.
CvtBuilder LetterWithPicture() {
  CvtBuilder doc = Letter();
  doc.Chain(65, BitmapBuilder(10, 20).Encode(ScrapStream(10, 20)).Build());
  return doc;
}

TEST_F(ProsoutTest, RichFormsByOutputNameAndOption) {
  LetterWithPicture().Write(dir / "letter.cvt");
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::string begins;
  };
  const std::string html = "<!DOCTYPE html>\n";
  const std::string rtf = "{\\rtf1\\ansi";
  const Case cases[] = {
      {{"letter", "LETTER.html"}, "LETTER.html", html},
      {{"letter", "out.HTM"}, "out.HTM", html},
      {{"letter", "out.Rtf"}, "out.Rtf", rtf},
      {{"letter", "/F", "/W"}, "letter.HTM", html},
      {{"letter", "out", "-w"}, "out.HTM", html},
      {{"letter", "out.txt", "/W"}, "out.txt", "       Dear"},  // a named extension wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::remove(dir / c.file);
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "");
    const std::string written = ReadFile(dir / c.file);
    EXPECT_EQ(written.substr(0, c.begins.size()), c.begins);
  }
  // The letter's words, its German font and its picture, in both forms.
  const std::string page = ReadFile(dir / "LETTER.html");
  EXPECT_NE(page.find("Gr\xC3\xBC\xC3\x9F"
                      "e \xC3\x84"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<img class=\"picture\" src=\"LETTER.41.PNG\" alt=\"picture, chain 65\""),
            std::string::npos);
  // The picture beside the page is GRAFOUT's picture of the same chain.
  std::filesystem::create_directory(dir / "sub");
  RunResult grafout = RunTool("grafout", {dir / "letter", "/Q", "/P", "/F"}, {.cwd = dir / "sub"});
  ASSERT_EQ(grafout.exitCode, 0) << grafout.out;
  EXPECT_EQ(ReadFile(dir / "LETTER.41.PNG"), ReadFile(dir / "sub/letter.41.PNG"));
  EXPECT_NE(page.find("</html>\n"), std::string::npos);
  const std::string doc = ReadFile(dir / "out.Rtf");
  EXPECT_NE(doc.find("Gr\\u252?\\u223?e \\u196?"), std::string::npos) << doc;
  EXPECT_NE(doc.find("{\\pict\\pngblip\\picw80\\pich20\\picwgoal1440\\pichgoal360\n89504e47"),
            std::string::npos);
  EXPECT_EQ(doc.substr(doc.size() - 2), "}\n");
}

TEST_F(ProsoutTest, RichFormsFailAsTextDoes) {
  CvtBuilder doc = WriteImageFile("2.0");
  doc.Chain(0, PageBuilder().Text("kept").Paragraph().Text("lost").Byte(17).Build());
  doc.Write(dir / "cut.cvt");
  for (const std::string name : {"cut.html", "cut.rtf"}) {
    RunResult r = Run({"cut", name});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "FATAL: bad ruler escape\n");
    EXPECT_EQ(r.out, "");
    // Written as far as it went: the finished paragraph is there.
    EXPECT_NE(ReadFile(dir / name).find("kept"), std::string::npos) << name;
  }
  RunResult r = Run({"cut", "nodir/out.html"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: unable to create file nodir/out.html\n");
  EXPECT_EQ(r.out, "");
  WriteImageFile("2.2").Write(dir / "new.cvt");
  r = Run({"new", "new.rtf"});
  EXPECT_EQ(r.err, "FATAL: unsupported text version\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "new.rtf"));
}

// The program's path on PATH, or empty when it is not installed.
std::string FindProgram(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::filesystem::path candidate =
        std::filesystem::path(dirs.substr(at, end - at)) / program;
    if (!candidate.parent_path().empty() && std::filesystem::exists(candidate)) return candidate;
    at = end + 1;
  }
  return "";
}

// An RTF reader of its own: unrtf gives back the words, the styles, the
// German letters, the picture's box and the page break.
TEST_F(ProsoutTest, RtfReadsBackThroughUnrtf) {
  const std::string unrtf = FindProgram("unrtf");
  if (unrtf.empty()) GTEST_SKIP() << "unrtf is not installed";
  LetterWithPicture().Write(dir / "letter.cvt");
  ASSERT_EQ(Run({"letter", "letter.rtf"}).exitCode, 0);
  RunResult text = RunProgram(unrtf, {"--text", dir / "letter.rtf"}, {.cwd = dir.path()});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  // The text form shows what is beyond ASCII as "?".
  for (const char* words : {"Dear", "friend,", "Gr??e ?", "[x]"}) {
    EXPECT_NE(text.out.find(words), std::string::npos) << words << "\n" << text.out;
  }
  RunResult html = RunProgram(unrtf, {"--html", dir / "letter.rtf"}, {.cwd = dir.path()});
  ASSERT_EQ(html.exitCode, 0) << html.err;
  EXPECT_NE(html.out.find("Gr&uuml;&szlig;"), std::string::npos) << html.out;
  EXPECT_NE(html.out.find("<b>[x]"), std::string::npos) << html.out;
  const std::size_t pageBreak = html.out.find("<hr>");
  ASSERT_NE(pageBreak, std::string::npos) << html.out;
  EXPECT_LT(html.out.find("friend,"), pageBreak);
  EXPECT_GT(html.out.find("[x]"), pageBreak);
  // The picture: unrtf writes it out as a PNG file of its own.
  EXPECT_NE(html.out.find("<img src=\"pict001.png\">"), std::string::npos) << html.out;
  ASSERT_EQ(Run({"letter", "letter.html"}).exitCode, 0);
  EXPECT_EQ(ReadFile(dir / "pict001.png"), ReadFile(dir / "letter.41.PNG"));
}

// A real browser shows the HTML: chromium prints the page to PNG and PIL
// measures the lines on it, from the top: a plain word, the same word bold,
// a centred word and the picture, black all over.
TEST_F(ProsoutTest, BrowserShowsStylesAlignmentAndThePicture) {
  const std::string chromium = FindProgram("chromium");
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed";
  Ruler full;
  full.right = 639;
  Ruler centred = full;
  centred.justification = 1;
  CvtBuilder doc = WriteImageFile("2.0").Name("Shot");
  doc.Chain(0, PageBuilder()
                   .RulerEscape(full)
                   .Font(2, 24)
                   .Text("Wordy")
                   .Paragraph()
                   .Font(2, 24, 0x40)
                   .Text("Wordy")
                   .Paragraph()
                   .RulerEscape(centred)
                   .Font(2, 24)
                   .Text("mid")
                   .Paragraph()
                   .RulerEscape(full)
                   .Picture(10, 40, 65)
                   .EndOfPage()
                   .Build());
  // All black: 10 cards by 40 lines of set bits.
  doc.Chain(65, BitmapBuilder(10, 40)
                    .Repeat(127, 0xFF)
                    .Repeat(127, 0xFF)
                    .Repeat(127, 0xFF)
                    .Repeat(19, 0xFF)
                    .Repeat(50, 0x00)
                    .Build());
  doc.Write(dir / "shot.cvt");
  ASSERT_EQ(Run({"shot", "shot.html"}).exitCode, 0);
  RunResult shot = RunProgram(chromium,
                              {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                               "--user-data-dir=" + dir / "profile", "--window-size=900,700",
                               "--screenshot=" + dir / "shot.png", "file://" + dir / "shot.html"},
                              {.timeoutSeconds = 120});
  ASSERT_TRUE(std::filesystem::exists(dir / "shot.png")) << shot.err;
  // Bands of rows holding dark pixels inside the page; for each, its left
  // and right edge, its height and its number of dark pixels.
  const std::string measure = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('L')
w, h = im.size
px = im.load()
bands, start = [], None
for y in range(h + 1):
    dark = [x for x in range(w) if y < h and px[x, y] < 128]
    if dark and start is None: start, xs, count = y, [], 0
    if dark: xs += [dark[0], dark[-1]]; count += len(dark)
    if not dark and start is not None:
        bands.append((min(xs), max(xs), y - start, count)); start = None
print(w)
for b in bands: print(*b)
)";
  RunResult m = RunProgram("/usr/bin/python3", {"-c", measure, dir / "shot.png"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  std::istringstream lines(m.out);
  int width = 0;
  lines >> width;
  struct Band {
    int left, right, height, dark;
  };
  std::vector<Band> bands;
  for (Band b; lines >> b.left >> b.right >> b.height >> b.dark;) bands.push_back(b);
  ASSERT_EQ(bands.size(), 4u) << m.out;
  const Band &plain = bands[0], &bold = bands[1], &mid = bands[2], &picture = bands[3];
  EXPECT_GT(bold.dark, plain.dark * 5 / 4) << m.out;
  EXPECT_GT(bold.right - bold.left, plain.right - plain.left) << m.out;
  EXPECT_EQ(bold.left, plain.left);
  EXPECT_NEAR((mid.left + mid.right) / 2.0, width / 2.0, 4) << m.out;
  // 10 cards of 8 pixels, 0.9 point each: 72 points, 96 CSS pixels; 40 pixels high: 48.
  EXPECT_NEAR(picture.right - picture.left + 1, 96, 2) << m.out;
  EXPECT_NEAR(picture.height, 48, 2) << m.out;
  // Its pixels: all of the box is dark.
  EXPECT_GT(picture.dark, 96 * 48 * 9 / 10) << m.out;
  EXPECT_NEAR(picture.left, plain.left, 3) << "at the left margin";
}

}  // namespace geos::test
