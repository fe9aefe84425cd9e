#include "tools/prosout/document.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "tests/support/capture.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/runner.h"
#include "tools/common/clean_slate_test.h"
#include "tools/prosout/current_font.h"
#include "tools/prosout/output_form.h"
#include "tools/prosout/text_writer.h"
#include "tools/prosout/text_layout.h"

namespace geos {
namespace {

using test::Bytes;
using test::BytesOf;
using test::CvtBuilder;
using test::EncodeTextScrap;
using test::PageBuilder;
using test::Ruler;

// The text writer ends its lines with CR LF, while the FATAL messages compared below end with a
// bare line feed.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class DocumentTest : public test::CleanSlateTest {
 protected:
  void SetUp() override { CleanSlateTest::SetUp(); }
  void TearDown() override {
    if (doc) doc->AbandonDocument();
    CleanSlateTest::TearDown();
  }
  // The whole conversion as the driver runs it; returns the exit code.
  int Convert(const CvtBuilder& builder, bool verbose, const std::string& output = "") {
    doc.reset();
    writer.emplace(output, verbose);
    file.reset();
    int code = InFrame([&] {
      file.emplace("DOC.CVT", builder.Build());
      doc.emplace(*file);
      doc->StartDocument(*writer);
      for (int n = 0; n <= doc->LastChain(); ++n) doc->ConvertChain(static_cast<uint8_t>(n));
      doc->EndDocument();
      file->Close();
    });
    if (doc) doc->AbandonDocument();
    return code;
  }
  std::optional<ConvertedFile> file;
  std::optional<DocumentDecoder> doc;
  std::optional<PlainTextWriter> writer;  // its layout as the conversion left it
  // True when the output holds this line whole.
  bool HasLine(const std::string& line) const {
    return ("\r\n" + out).find("\r\n" + line + "\r\n") != std::string::npos;
  }
  test::TempDir dir;
};

// Each decoder reads its own file through its own cursor: two documents
// converted page by page in turn give what each gives alone.
TEST_F(DocumentTest, TwoDocumentsDecodedInTurnKeepTheirOwnPlace) {
  CvtBuilder first = test::WriteImageFile("2.0");
  first.Chain(0, PageBuilder().Text("one a").Paragraph().Text("one b").PageBreak().Build());
  first.Chain(1, PageBuilder().Text("one c").Build());
  CvtBuilder second = test::WriteImageFile("2.0");
  second.Chain(0, PageBuilder().Text("two a").PageBreak().Build());
  second.Chain(1, PageBuilder().Text("two b").Paragraph().Text("two c").Build());
  std::string alone[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(Convert(k == 0 ? first : second, true, dir / "alone.txt"), kExitDone) << out;
    alone[k] = test::ReadFile(dir / "alone.txt");
  }
  ASSERT_EQ(InFrame([&] {
              ConvertedFile files[2] = {{"A.CVT", first.Build()}, {"B.CVT", second.Build()}};
              PlainTextWriter writers[2] = {{dir / "a.txt", true}, {dir / "b.txt", true}};
              DocumentDecoder decoders[2] = {DocumentDecoder(files[0]), DocumentDecoder(files[1])};
              for (int k = 0; k < 2; ++k) decoders[k].StartDocument(writers[k]);
              for (int n = 0; n <= decoders[0].LastChain(); ++n) {
                for (DocumentDecoder& d : decoders) d.ConvertChain(static_cast<uint8_t>(n));
              }
              for (DocumentDecoder& d : decoders) d.EndDocument();
            }),
            kExitDone)
      << out;
  EXPECT_EQ(test::ReadFile(dir / "a.txt"), alone[0]);
  EXPECT_EQ(test::ReadFile(dir / "b.txt"), alone[1]);
  EXPECT_NE(alone[0].find("one c"), std::string::npos);
  EXPECT_NE(alone[1].find("two c"), std::string::npos);
}

TEST_F(DocumentTest, ClassAndVersionDecideWhatIsConverted) {
  struct Case {
    std::string cls;
    std::string message;  // empty: accepted
  };
  // The class text must match exactly, in case and in blanks, before the version counts. Each
  // class has its own range: 2.1 is accepted for a text album but refused for a text scrap.
  const Case cases[] = {
      {"Write Image V1.0", ""},
      {"Write Image V2.0", ""},
      {"Write Image V2.1", ""},
      {"Write Image V2.2", "unsupported text version"},
      {"Write Image V3.0", "unsupported text version"},
      {"Write Image V0.9", "unsupported text version"},
      {"Write Image", "unsupported text version"},  // no version tail: version 0
      {"text album V2.0", ""},
      {"text album V2.1", ""},
      {"text album V2.2", "unsupported text version"},
      {"Text  Scrap V1.0", ""},
      {"Text  Scrap V2.1", "unsupported text version"},
      {"Text Scrap V1.0", "no text file"},  // the class text has two blanks
      {"Notes V1.0", ""},
      {"Notes V1.1", "unsupported text version"},
      {"write image V2.0", "no text file"},
      {"Paint Image V1.1", "no text file"},
      {"", "no text file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    std::string output = dir / "out.txt";
    // All cases share one path, so a file from an accepted case would make the next refused one
    // fail.
    RemoveFile(output);
    // The file has a class but no chains. An accepted one still gets its output file, because
    // StartDocument lets the writer begin before any chain is read.
    int code = Convert(CvtBuilder().Class(c.cls), false, output);
    if (c.message.empty()) {
      EXPECT_EQ(code, kExitDone) << out;
      EXPECT_TRUE(FileExists(output));
    } else {
      EXPECT_EQ(code, kExitFatal);
      EXPECT_EQ(out, "FATAL: " + c.message + "\n");
      EXPECT_FALSE(FileExists(output));  // refused before any output exists
    }
  }
}

TEST_F(DocumentTest, PageEndsAndParagraphs) {
  CvtBuilder doc = test::WriteImageFile("2.0").Name("Letter");
  doc.Chain(0, PageBuilder().Text("Hello").Paragraph().Text("World").EndOfPage().Build());
  ASSERT_EQ(Convert(doc, false), kExitDone) << out;
  // The bar marks text that stops without a paragraph end: "Hello" was closed by a 13, "World" was
  // not.
  EXPECT_EQ(out, Lines({"Hello", "World|"}));
  ASSERT_EQ(Convert(doc, true), kExitDone) << out;
  EXPECT_EQ(out, Lines({"### Write Image V2.0: Letter", "### page 1", "Hello", "World|",
                        "### new page", "### End of Write Image"}));
}

// geoWrite ends every page but the last with the byte 12, alone or before
// an end-of-page byte; it ends the page wherever it stands in page text.
TEST_F(DocumentTest, PageBreakByteEndsThePage) {
  struct Case {
    PageBuilder first;
    std::string firstLines;  // without verbose
  };
  const Case cases[] = {
      {PageBuilder().Text("one").PageBreak(), "one|"},
      {PageBuilder().Text("one").PageBreak().EndOfPage(), "one|"},
      {PageBuilder().Text("one").PageBreak().EndOfPage(1), "one|"},
  };
  for (const Case& c : cases) {
    CvtBuilder doc = test::WriteImageFile("2.0").Name("Manual");
    doc.Chain(0, c.first.Build()).Chain(1, PageBuilder().Text("two").EndOfPage().Build());
    ASSERT_EQ(Convert(doc, false), kExitDone) << out;
    EXPECT_EQ(out, Lines({c.firstLines, "two|"}));
    ASSERT_EQ(Convert(doc, true), kExitDone) << out;
    EXPECT_EQ(out, Lines({"### Write Image V2.0: Manual", "### page 1", "one|", "### new page",
                          "### page 2", "two|", "### new page", "### End of Write Image"}));
  }
  // Inside a page the text after it comes after the page end.
  CvtBuilder mid = test::WriteImageFile("1.0");
  mid.Chain(0, PageBuilder(Ruler{}).Text("a").PageBreak().Text("b").Build());
  ASSERT_EQ(Convert(mid, true), kExitDone) << out;
  EXPECT_TRUE(HasLine("a|") && HasLine("### new page") && HasLine("b|")) << out;
  // A scrap has no pages: there it is a character.
  CvtBuilder scrap = test::TextScrapFile();
  scrap.Chain(0, EncodeTextScrap(BytesOf("a\x0C"
                                         "b")));
  ASSERT_EQ(Convert(scrap, false), kExitDone) << out;
  EXPECT_EQ(out, Lines({"a^^Lb|"}));
}

// The paragraph margin is where the first line starts on the page: at the
// left margin no indent, right of it an indent, left of it a hanging indent
// whose first line is that much wider. The page's first paragraph gets it as
// the one after a paragraph end does.
TEST_F(DocumentTest, ParagraphMarginIsAPagePosition) {
  struct Case {
    uint16_t paragraph;
    std::vector<std::string> lines;
  };
  const std::string words = "aaaa bbbb cccc dddd eeee ffff gggg";
  const std::string margin(7, ' ');
  const Case cases[] = {
      {48, {margin + "x", margin + "aaaa bbbb cccc dddd", margin + "eeee ffff gggg"}},
      // column 15: eight columns in
      {96,
       {std::string(15, ' ') + "x", std::string(15, ' ') + "aaaa bbbb cccc",
        margin + "dddd eeee ffff gggg"}},
      // column 0: the first line starts 7 columns left and is 29 wide
      {0, {"x", "aaaa bbbb cccc dddd eeee ffff", margin + "gggg"}},
  };
  for (const Case& c : cases) {
    Ruler ruler;
    ruler.left = 48;    // column 7
    ruler.right = 184;  // column 29: 22 columns
    ruler.paragraph = c.paragraph;
    CvtBuilder doc = test::WriteImageFile("2.0");
    doc.Chain(0, PageBuilder().RulerEscape(ruler).Text("x").Paragraph().Text(words).Build());
    ASSERT_EQ(Convert(doc, false), kExitDone) << out;
    std::string expected;
    for (const std::string& l : c.lines) expected += l + "\r\n";
    expected.insert(expected.size() - 2, "|");  // the text ends inside its paragraph
    EXPECT_EQ(out, expected) << c.paragraph;
    ASSERT_EQ(Convert(doc, true), kExitDone) << out;
    EXPECT_TRUE(
        HasLine("###RULER [ 48 " + std::to_string(c.paragraph) + " | 0 0 0 0 0 0 0 0 | 184 ]"))
        << out;
  }
}

// A paragraph begins at the top of every page as after a paragraph end: a
// page's first paragraph is indented, or hangs, as the ruler at its start
// says, and a paragraph end before a ruler, a markup line or the end of the
// page leaves no line of blanks behind.
TEST_F(DocumentTest, EveryPageBeginsAParagraph) {
  const Ruler indent{.left = 16, .right = 184, .paragraph = 80};   // columns 2, 29, first 13
  const Ruler hanging{.left = 80, .right = 248, .paragraph = 16};  // columns 13, 40, first 2
  const std::string words = "aaaa bbbb cccc dddd eeee ffff";
  CvtBuilder doc = test::WriteImageFile("2.0");
  doc.Chain(0, PageBuilder()
                   .RulerEscape(indent)
                   .Text(words)
                   .Paragraph()
                   .RulerEscape(indent)
                   .Text("two")
                   .Paragraph()
                   .PageBreak()
                   .Build());
  doc.Chain(1, PageBuilder()
                   .RulerEscape(hanging)
                   .Text(words + " gggg hhhh")
                   .Paragraph()
                   .RulerEscape(hanging)
                   .Text("four")
                   .EndOfPage()
                   .Build());
  const std::vector<std::string> text = {std::string(13, ' ') + "aaaa bbbb cccc",
                                         "  dddd eeee ffff",
                                         std::string(13, ' ') + "two",
                                         "  " + words + " gggg",
                                         std::string(13, ' ') + "hhhh",
                                         "  four|"};
  ASSERT_EQ(Convert(doc, false), kExitDone) << out;
  std::string expected;
  for (const std::string& l : text) expected += l + "\r\n";
  EXPECT_EQ(out, expected);
  ASSERT_EQ(Convert(doc, true), kExitDone) << out;
  for (const std::string& l : text) EXPECT_TRUE(HasLine(l)) << l << "\n" << out;
  EXPECT_EQ(out.find(" |\r\n"), std::string::npos) << "a line of blanks:\n" << out;
}

// Header and footer come after the pages; a mark says which text is which,
// with and without verbose.
TEST_F(DocumentTest, HeaderAndFooterAreMarked) {
  CvtBuilder doc = test::WriteImageFile("2.0");
  doc.Chain(0, BytesOf("body")).Chain(61, BytesOf("head")).Chain(62, BytesOf("foot"));
  ASSERT_EQ(Convert(doc, false), kExitDone) << out;
  // Chain 0 has no end-of-page byte, yet its line is closed before the header mark, so the two
  // texts cannot run together.
  EXPECT_EQ(out, Lines({"body|", "### header", "head|", "### footer", "foot|"}));
}

TEST_F(DocumentTest, OnlyPresentPagesAreConverted) {
  CvtBuilder doc = test::WriteImageFile("2.0");
  // The page number is the chain number plus one, so missing chains leave gaps in the count:
  // chains 0, 2 and 5 are pages 1, 3 and 6.
  doc.Chain(0, BytesOf("p1")).Chain(2, BytesOf("p3")).Chain(5, BytesOf("p6"));
  ASSERT_EQ(Convert(doc, true), kExitDone) << out;
  EXPECT_EQ(out, Lines({"### Write Image V2.0: TEST", "### page 1", "p1|", "### page 3", "p3|",
                        "### page 6", "p6|", "### End of Write Image"}));
}

TEST_F(DocumentTest, HeaderAndFooterChainsOnlyInVersionTwo) {
  CvtBuilder v2 = test::WriteImageFile("2.0");
  v2.Chain(60, BytesOf("a")).Chain(61, BytesOf("head")).Chain(62, BytesOf("foot"));
  v2.Chain(63, BytesOf("never"));
  ASSERT_EQ(Convert(v2, true), kExitDone) << out;
  EXPECT_TRUE(HasLine("### page 61"));
  EXPECT_TRUE(HasLine("### header") && HasLine("head|"));
  EXPECT_TRUE(HasLine("### footer") && HasLine("foot|"));
  EXPECT_FALSE(HasLine("### page 62") || HasLine("### page 63"));
  EXPECT_FALSE(HasLine("### page 64"));
  EXPECT_EQ(doc->LastChain(), 62);

  CvtBuilder v1 = test::WriteImageFile("1.3");
  v1.Chain(60, PageBuilder(Ruler{}).Text("a").Build());
  v1.Chain(61, PageBuilder(Ruler{}).Text("head").Build());
  ASSERT_EQ(Convert(v1, true), kExitDone) << out;
  EXPECT_TRUE(HasLine("### page 61"));
  EXPECT_FALSE(HasLine("### page 62"));
  EXPECT_FALSE(HasLine("head|"));
  EXPECT_EQ(doc->LastChain(), 60);
}

TEST_F(DocumentTest, EndOfPageOnlyAsTheLastByte) {
  struct Case {
    std::string version;
    Bytes page;
    std::string text;
  };
  const Case cases[] = {
      {"2.0", PageBuilder().Text("a").Byte(1).Text("b").Byte(1).Build(),
       Lines({"a^^Ab|", "### new page"})},
      {"2.0", PageBuilder().Byte(0).Text("b").Byte(0).Build(), Lines({"^^@b|", "### new page"})},
      {"2.0", PageBuilder().Text("ab").Build(), Lines({"ab|"})},
      // Version 1 has no ruler escapes: 17 is a character, what follows is text.
      {"1.0", PageBuilder(Ruler{}).Text("x").Byte(17).Text("yz").Build(), Lines({"x^^Qyz|"})},
  };
  for (const Case& c : cases) {
    CvtBuilder doc = test::WriteImageFile(c.version);
    doc.Chain(0, c.page);
    ASSERT_EQ(Convert(doc, true), kExitDone) << out;
    std::string body = out.substr(out.find("### page 1\r\n") + 12);
    if (c.version == "1.0") body = body.substr(body.find("]\r\n") + 3);
    EXPECT_EQ(body, c.text + Lines({"### End of Write Image"})) << c.text;
  }
}

TEST_F(DocumentTest, PicturesAreMarkedAlsoWithoutVerbose) {
  CvtBuilder doc = test::WriteImageFile("2.0");
  // 40 cards of eight pixels make the 320 in the mark, and chain 64 is $40. The file has no chain
  // 64: the mark comes from the escape alone.
  doc.Chain(0, PageBuilder().Text("before").Picture(40, 96, 64).Text("after").Build());
  ASSERT_EQ(Convert(doc, false), kExitDone) << out;
  EXPECT_EQ(out, Lines({"before|", "### photo scrap $40 [320x96]", "after|"}));
}

TEST_F(DocumentTest, FontChangesAreReportedWithTheirStyles) {
  struct Case {
    std::string version;
    uint8_t style;
    std::string line;
  };
  // The high bits run from underline (0x80) and bold (0x40) down to superscript (0x04) and
  // subscript (0x02). Version 1 drops the last two, so 0x06 leaves nothing. Bit 0 is dropped in
  // both versions, and 0xFF in version 1 becomes 0xF8.
  const Case cases[] = {
      {"2.0", 0xC0, "### NEWCARDSET California[9] underline bold"},
      {"2.0", 0x02, "### NEWCARDSET California[9] subscript"},
      {"2.0", 0x3C, "### NEWCARDSET California[9] reverse italics outline superscript"},
      {"1.0", 0x06, "### NEWCARDSET California[9]"},
      {"1.0", 0xFF, "### NEWCARDSET California[9] underline bold reverse italics outline"},
  };
  for (const Case& c : cases) {
    CvtBuilder doc = test::WriteImageFile(c.version);
    PageBuilder page = c.version == "1.0" ? PageBuilder(Ruler{}) : PageBuilder();
    doc.Chain(0, page.Font(2, 9, c.style).Text("x").Build());
    ASSERT_EQ(Convert(doc, true), kExitDone) << out;
    EXPECT_TRUE(HasLine(c.line)) << out;
    // Without verbose a font change leaves no trace, not even a break in the line.
    ASSERT_EQ(Convert(doc, false), kExitDone) << out;
    EXPECT_EQ(out, Lines({"x|"}));
  }
}

TEST_F(DocumentTest, UnknownFontIsNamedByItsId) {
  CvtBuilder doc = test::WriteImageFile("2.0");
  // 1023 and 63 are the largest id and size a font word can hold, 10 and 6 bits: together they
  // make 0xFFFF. The page has no text, so the lines come from the escapes alone.
  doc.Chain(0, PageBuilder().Font(26, 12).Font(1023, 63).Build());
  ASSERT_EQ(Convert(doc, true), kExitDone) << out;
  EXPECT_TRUE(HasLine("### NEWCARDSET #26#[12]"));
  EXPECT_TRUE(HasLine("### NEWCARDSET #1023#[63]"));
}

TEST_F(DocumentTest, FontChoosesTheCharacterTableAcrossPages) {
  // Starting a document does not touch the language, so this choice holds until the first font
  // change.
  SetLanguage(kGerman);  // as /G does
  CvtBuilder doc = test::WriteImageFile("2.0");
  doc.Chain(0, PageBuilder().Text("[").Font(3, 10).Text("[").Font(64, 10).Text("[").Build());
  doc.Chain(1, PageBuilder().Text("[").Font(26, 10).Text("[").Build());
  ASSERT_EQ(Convert(doc, false), kExitDone) << out;
  // German by the option, English in Roma, German in Roma_GE and on the next
  // page, then the built-in default for an unknown font.
  // Without verbose nothing marks the page, so both pages make one line.
  EXPECT_EQ(out, "\x8E[\x8E\x8E[|\r\n");
}

TEST_F(DocumentTest, RulerEscapeSetsTheLayoutAndIsReported) {
  Ruler ruler;
  ruler.tabs[0] = 0x8000 | 160;  // a decimal tab at pixel 160: column 26
  CvtBuilder doc = test::WriteImageFile("2.0");
  doc.Chain(0, PageBuilder().RulerEscape(ruler).Text("ab").Tab().Text("c").Build());
  ASSERT_EQ(Convert(doc, true), kExitDone) << out;
  EXPECT_TRUE(HasLine("###RULER [ 0 0 | 160d 0 0 0 0 0 0 0 | 479 ]")) << out;
  EXPECT_TRUE(HasLine("###RULER flushleft  line space: 1.0  color: $00  reserved: $0000")) << out;
  // "ab" fills columns 0 and 1, and the tab pads with 24 blanks up to column 26.
  EXPECT_TRUE(HasLine("ab" + std::string(24, ' ') + "c|"));
  ASSERT_EQ(Convert(doc, false), kExitDone) << out;
  EXPECT_EQ(out, Lines({"ab" + std::string(24, ' ') + "c|"}));
}

TEST_F(DocumentTest, RulerFieldsInMarkupAndLayout) {
  Ruler ruler;
  ruler.left = 48;       // column 7
  ruler.right = 288;     // column 46: width 39
  ruler.paragraph = 80;  // column 13: the first line 6 columns in
  ruler.tabs = {96, 0, 0, 0, 0, 0, 0, 0};
  ruler.justification = 0x0D;  // center, spacing code 3
  ruler.colour = 0x1F;
  ruler.reserved = 0xBEEF;
  CvtBuilder doc = test::WriteImageFile("2.0");
  doc.Chain(0, PageBuilder().RulerEscape(ruler).Text("centre").Paragraph().Text("x").Build());
  ASSERT_EQ(Convert(doc, true), kExitDone) << out;
  EXPECT_TRUE(HasLine("###RULER [ 48 80 | 96 0 0 0 0 0 0 0 | 288 ]")) << out;
  EXPECT_TRUE(HasLine("###RULER center  line space: 2.5  color: $1F  reserved: $BEEF")) << out;
  LayoutView v = writer->Layout().CurrentLayout();
  EXPECT_EQ(v.indent, 7);
  EXPECT_EQ(v.width, 39);
  EXPECT_EQ(v.paragraphIndent, 6);
  EXPECT_EQ(v.lineSpacing, 2);
  EXPECT_EQ(v.tabStops, std::vector<uint16_t>{8});  // column 15 from the indent
  // Each paragraph 6 columns in, centred in 39 columns after 7 blanks of
  // margin, then a spacing line.
  EXPECT_TRUE(HasLine(std::string(7 + 13, ' ') + "      centre"));
  EXPECT_TRUE(HasLine(std::string(7 + 16, ' ') + "      x|"));
}

TEST_F(DocumentTest, SpacingCodesGiveOneOrTwoLineEnds) {
  struct Case {
    uint8_t justification;
    uint8_t spacing;
  };
  // Bit 4 is no part of the code: geoWrite 2.x sets it in every ruler.
  const Case cases[] = {{0x00, 1}, {0x04, 1}, {0x08, 2}, {0x0C, 2}, {0x10, 1},
                        {0x13, 1}, {0x14, 1}, {0x18, 2}, {0x1F, 2}};
  for (const Case& c : cases) {
    Ruler ruler;
    ruler.justification = c.justification;
    CvtBuilder doc = test::WriteImageFile("2.0");
    // The text ends with a paragraph end, so no bar is written and just the line ends differ.
    doc.Chain(0, PageBuilder().RulerEscape(ruler).Text("a").Paragraph().Build());
    ASSERT_EQ(Convert(doc, false), kExitDone) << out;
    EXPECT_EQ(out, c.spacing == 1 ? "a\r\n" : "a\r\n\r\n") << int(c.justification);
  }
}

TEST_F(DocumentTest, VersionOnePageRuler) {
  Ruler ruler;
  ruler.left = 96;                                     // column 15
  ruler.tabs = {0x8000 | 160, 240, 0, 0, 0, 0, 0, 0};  // bit 15 is kept on these pages
  CvtBuilder doc = test::WriteImageFile("1.1");
  doc.Chain(0, PageBuilder(ruler).Text("a").Tab().Text("b").Build());
  ASSERT_EQ(Convert(doc, true), kExitDone) << out;
  EXPECT_TRUE(HasLine("### [ 96 | 32928 240 0 0 0 0 0 0 | 479 ]")) << out;
  // Only the stop at 240 (column 39) lies on the page: 24 columns from the margin.
  EXPECT_TRUE(HasLine(std::string(15, ' ') + "a" + std::string(23, ' ') + "b|")) << out;
}

TEST_F(DocumentTest, LayoutCarriesOverUntilTheNextRuler) {
  Ruler indented;
  indented.left = 96;
  indented.paragraph = 96;  // no indent of the first line
  CvtBuilder v2 = test::WriteImageFile("2.0");
  v2.Chain(0, PageBuilder().RulerEscape(indented).Text("one").EndOfPage().Build());
  v2.Chain(1, PageBuilder().Text("two").Build());
  ASSERT_EQ(Convert(v2, false), kExitDone) << out;
  EXPECT_EQ(out, Lines({std::string(15, ' ') + "one|", std::string(15, ' ') + "two|"}));

  CvtBuilder v1 = test::WriteImageFile("1.0");
  v1.Chain(0, PageBuilder(indented).Text("one").EndOfPage().Build());
  v1.Chain(1, PageBuilder(Ruler{}).Text("two").Build());
  ASSERT_EQ(Convert(v1, false), kExitDone) << out;
  EXPECT_EQ(out, Lines({std::string(15, ' ') + "one|", "two|"}));
}

TEST_F(DocumentTest, DamagedMarginsGiveTheLayoutTheyMap) {
  struct Case {
    uint16_t left, right;
    uint16_t indent, width;
  };
  const Case cases[] = {
      {400, 100, 0, 78},   // crossed
      {0, 65535, 0, 153},  // column 10649, kept as one byte
      {65535, 65535, 0, 78},
      {479, 480, 0, 78},  // both on column 77/78: 77 < 78
  };
  for (const Case& c : cases) {
    Ruler ruler;
    ruler.left = c.left;
    ruler.right = c.right;
    ruler.tabs = {65535, 480, 479, 1, 0, 0, 0, 0};
    CvtBuilder doc = test::WriteImageFile("2.0");
    doc.Chain(0, PageBuilder().RulerEscape(ruler).Text(std::string(300, 'w')).Tab().Build());
    ASSERT_EQ(Convert(doc, false), kExitDone) << out;
    LayoutView v = writer->Layout().CurrentLayout();
    if (c.left == 479) {
      EXPECT_EQ(v.indent, 77);
      EXPECT_EQ(v.width, 1);
    } else {
      EXPECT_EQ(v.indent, c.indent) << c.left << "-" << c.right;
      EXPECT_EQ(v.width, c.width) << c.left << "-" << c.right;
    }
    for (uint16_t stop : v.tabStops) EXPECT_LT(stop, v.width);
    // All 300 letters arrive.
    std::size_t letters = 0;
    for (char ch : out) letters += ch == 'w';
    EXPECT_EQ(letters, 300u) << c.left << "-" << c.right;
  }
}

TEST_F(DocumentTest, ScrapLengthWordLimitsTheText) {
  struct Case {
    Bytes chain;
    std::string verboseLine;  // empty: sizes agree
    std::string text;
  };
  Bytes text88 = BytesOf(std::string(40, 'a') + "\r" + std::string(47, 'b'));
  const Case cases[] = {
      {EncodeTextScrap(text88, 100), "### 90 <> 102",
       Lines({std::string(40, 'a'), std::string(47, 'b') + "|"})},
      {EncodeTextScrap(BytesOf("abcXYZ"), 3), "### 8 <> 5", Lines({"abc|"})},
      // The largest length words declare more than the chain: all of it is text.
      {EncodeTextScrap(BytesOf("abc"), 0xFFFF), "### 5 <> 65537", Lines({"abc|"})},
      {EncodeTextScrap(BytesOf("abc"), 0xFFFE), "### 5 <> 65536", Lines({"abc|"})},
      {EncodeTextScrap(BytesOf("a\tb")), "", Lines({"a      b|"})},  // stops every 7.8 columns
      {EncodeTextScrap({}), "", ""},
  };
  for (const Case& c : cases) {
    CvtBuilder scrap = test::TextScrapFile();
    scrap.Chain(0, c.chain);
    ASSERT_EQ(Convert(scrap, false), kExitDone) << out;
    EXPECT_EQ(out, c.text);
    ASSERT_EQ(Convert(scrap, true), kExitDone) << out;
    std::string expected = Lines({"### Text Scrap V1.0: TEST"});
    if (!c.verboseLine.empty()) expected += Lines({c.verboseLine});
    EXPECT_EQ(out, expected + c.text + Lines({"### End of Text Scrap"}));
  }
}

TEST_F(DocumentTest, ScrapTabStops) {
  CvtBuilder scrap = test::TextScrapFile();
  Bytes text;
  for (int i = 0; i < 9; ++i) text.push_back(9);
  text.push_back('x');
  scrap.Chain(0, EncodeTextScrap(text));
  ASSERT_EQ(Convert(scrap, false), kExitDone) << out;
  EXPECT_EQ(writer->Layout().CurrentLayout().tabStops,
            (std::vector<uint16_t>{7, 15, 23, 31, 39, 46, 54, 62}));
  // The ninth tab passes the last stop: the line is written and a new one padded.
  EXPECT_EQ(out, Lines({std::string(62, ' '), std::string(7, ' ') + "x|"}));
}

TEST_F(DocumentTest, AlbumMarksEveryScrap) {
  CvtBuilder album = test::TextAlbumFile("2.0");
  // Scraps are numbered by their chain like pages, so chain 3 is scrap 4 although it is the second
  // one converted.
  album.Chain(0, EncodeTextScrap(BytesOf("first"))).Chain(3, EncodeTextScrap(BytesOf("fourth")));
  ASSERT_EQ(Convert(album, false), kExitDone) << out;
  EXPECT_EQ(out, Lines({"### scrap 1", "first|", "### scrap 4", "fourth|"}));
  ASSERT_EQ(Convert(album, true), kExitDone) << out;
  EXPECT_EQ(out, Lines({"### Text Album V2.0: TEST", "### scrap 1", "first|", "### scrap 4",
                        "fourth|", "### End of Text Album"}));
}

// Version 2.1 keeps its pages exactly as 2.0 does: rulers as escapes, the
// header and footer in chains 61 and 62.
TEST_F(DocumentTest, VersionTwoPointOneReadsLikeTwoPointZero) {
  auto doc = [](std::string_view version) {
    CvtBuilder d = test::WriteImageFile(version).Name("Letter");
    test::Ruler ruler;
    ruler.left = 48;
    ruler.justification = 1;
    d.Chain(0, PageBuilder()
                   .RulerEscape(ruler)
                   .Text("Dear")
                   .Paragraph()
                   .Font(2, 9, 0x06)
                   .Text("x")
                   .EndOfPage()
                   .Build());
    d.Chain(61, PageBuilder().Text("head").Build()).Chain(62, PageBuilder().Text("foot").Build());
    return d;
  };
  ASSERT_EQ(Convert(doc("2.0"), true), kExitDone) << out;
  std::string two = out;
  ASSERT_EQ(Convert(doc("2.1"), true), kExitDone) << out;
  ASSERT_EQ(out.substr(0, out.find('\n')), "### Write Image V2.1: Letter\r");
  EXPECT_EQ(out.substr(out.find('\n')), two.substr(two.find('\n')));
  EXPECT_TRUE(HasLine("### footer")) << out;
  EXPECT_NE(out.find("foot|"), std::string::npos) << out;
  EXPECT_TRUE(HasLine("### NEWCARDSET California[9] superscript subscript"))
      << "styles of version 2\n"
      << out;
}

// A 2.1 text album keeps the names of its scraps in its last chain; each
// name goes with its scrap in order, and the names chain is no scrap.
TEST_F(DocumentTest, TextAlbumTwoPointOneNamesItsScraps) {
  auto album = [](std::string_view version, const Bytes& last) {
    CvtBuilder a = test::TextAlbumFile(version);
    a.Chain(0, EncodeTextScrap(BytesOf("first"))).Chain(2, EncodeTextScrap(BytesOf("third")));
    a.Chain(5, EncodeTextScrap(BytesOf("sixth"))).Chain(9, last);
    return a;
  };
  Bytes names = test::AlbumNamesChain({"Greeting", "", "Closing words"}, 0xEE);
  ASSERT_EQ(Convert(album("2.1", names), false), kExitDone) << out;
  EXPECT_EQ(out, Lines({"### scrap 1 Greeting", "first|", "### scrap 3", "third|",
                        "### scrap 6 Closing words", "sixth|"}));
  ASSERT_EQ(Convert(album("2.1", names), true), kExitDone) << out;
  EXPECT_EQ(out,
            Lines({"### Text Album V2.1: TEST", "### scrap 1 Greeting", "first|", "### scrap 3",
                   "third|", "### scrap 6 Closing words", "sixth|", "### End of Text Album"}));

  // A names chain whose length does not fit its count is a scrap; so is
  // one in a 2.0 album.
  Bytes lying = names;
  lying[0] = 3;
  for (const auto& [version, last] :
       {std::pair<std::string_view, Bytes>{"2.1", lying}, {"2.0", names}}) {
    ASSERT_EQ(Convert(album(version, last), false), kExitDone) << out;
    EXPECT_TRUE(HasLine("### scrap 1")) << version << "\n" << out;
    EXPECT_TRUE(HasLine("### scrap 6")) << version;
    EXPECT_TRUE(HasLine("### scrap 10")) << version;
  }

  // An album whose only chain is its names chain has no scrap at all.
  CvtBuilder empty = test::TextAlbumFile("2.1");
  empty.Chain(0, test::AlbumNamesChain({"Lonely"}));
  ASSERT_EQ(Convert(empty, true), kExitDone) << out;
  EXPECT_EQ(out, Lines({"### Text Album V2.1: TEST", "### End of Text Album"}));
}

TEST_F(DocumentTest, NotesEndAtZero) {
  CvtBuilder notes = test::NotesFile();
  // The length is given because the literal contains a zero byte. D lies behind that zero and is
  // not converted. In a note 9 is no tab but a character, shown as ^^I.
  notes.Chain(0, BytesOf(std::string("AB\rC\0D", 6))).Chain(1, BytesOf("x\ty"));
  ASSERT_EQ(Convert(notes, false), kExitDone) << out;
  EXPECT_EQ(out, Lines({"### note 1", "AB", "C|", "### note 2", "x^^Iy|"}));
}

TEST_F(DocumentTest, CutEscapesAndShortChainsAreFatal) {
  struct Case {
    CvtBuilder file;
    std::string message;
    std::string written;  // the output file as the fault leaves it
  };
  const std::string v2Start = Lines({"### Write Image V2.0: TEST", "### page 1"});
  const Case cases[] = {
      {test::WriteImageFile("1.0").Chain(0, Bytes(19, 0)), "no write image header",
       Lines({"### Write Image V1.0: TEST", "### page 1"})},
      {test::WriteImageFile("2.0").Chain(0, PageBuilder().Text("ab").Raw({16, 1, 2, 3}).Build()),
       "bad graphic escape", v2Start},
      {test::WriteImageFile("2.0").Chain(
           0, PageBuilder().Text("ab").Byte(17).Raw(Bytes(25, 0)).Build()),
       "bad ruler escape", v2Start},
      {test::WriteImageFile("2.0").Chain(0, PageBuilder().Text("ab").Raw({23, 0x89, 0}).Build()),
       "bad NEWCARDSET", v2Start},
      {test::WriteImageFile("2.0").Chain(0, BytesOf("done\r")).Chain(1, Bytes{23}),
       "bad NEWCARDSET", v2Start + Lines({"done", "### page 2"})},
      {test::TextScrapFile().Chain(0, Bytes{5}), "no scrap header",
       Lines({"### Text Scrap V1.0: TEST"})},
      {test::TextAlbumFile().Chain(0, Bytes{}), "no scrap header",
       Lines({"### Text Album V1.0: TEST", "### scrap 1"})},
  };
  for (const Case& c : cases) {
    std::string output = dir / "cut.txt";
    EXPECT_EQ(Convert(c.file, true, output), kExitFatal) << c.message;
    EXPECT_EQ(out, "FATAL: " + c.message + "\n");
    EXPECT_EQ(test::ReadFile(output), c.written) << c.message;
  }
}

TEST_F(DocumentTest, HeaderNamesTheGeosFile) {
  SetLanguage(kGerman);
  CvtBuilder doc = test::WriteImageFile("2.0").Name("Br[cke");
  ASSERT_EQ(Convert(doc, true), kExitDone) << out;
  EXPECT_EQ(out, Lines({"### Write Image V2.0: Br\x8E"
                        "cke",
                        "### End of Write Image"}));
}

TEST_F(DocumentTest, MapsFourHundredEightyPixelsOntoSeventyEightColumns) {
  struct Case {
    uint16_t pixels, column;
  };
  // The column is pixels * 78 / 480, rounded down: 6 gives 0.975 and stays in column 0, 7 gives
  // 1.1 and is column 1. Nothing is clamped here, so 65535 gives 10649.
  const Case cases[] = {{0, 0}, {6, 0}, {7, 1}, {160, 26}, {479, 77}, {480, 78}, {65535, 10649}};
  for (const Case& c : cases) EXPECT_EQ(PixelToColumn(c.pixels), c.column) << c.pixels;
}

}  // namespace
}  // namespace geos
