// The HTML and RTF writers fed by the decoder: characters, fonts and styles,
// rulers, tabs, pages with header and footer, pictures, the sections of
// scraps, albums and Notes, escaping, and damaged documents failing as they
// do in text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "cvt/reader.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/runner.h"
#include "tools/common/clean_slate_test.h"
#include "tools/prosout/document.h"
#include "tools/prosout/html_writer.h"
#include "tools/prosout/output_form.h"
#include "tools/prosout/rtf_writer.h"

namespace geos {
namespace {

using test::BytesOf;
using test::CvtBuilder;
using test::PageBuilder;
using test::ReadFile;
using test::Ruler;

// The search resumes one character past each match's start, so overlapping matches count too: "aa"
// is found twice in "aaa".
int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// The page with each class of its style sheet ("p" or "s" and a number)
// written back as the style attribute it stands for, so that an element and
// its look can be checked in one piece.
std::string Inlined(std::string html) {
  std::vector<std::pair<std::string, std::string>> rules;
  for (std::size_t at = html.find("\n."); at != std::string::npos; at = html.find("\n.", at + 1)) {
    const std::size_t brace = html.find('{', at);
    const std::size_t end = html.find("}\n", brace);
    if (brace == std::string::npos || end == std::string::npos) break;
    const std::string name = html.substr(at + 2, brace - at - 2);
    if (name.size() < 2 || (name[0] != 'p' && name[0] != 's') ||
        name.find_first_not_of("0123456789", 1) != std::string::npos) {
      continue;
    }
    rules.emplace_back(name, html.substr(brace + 1, end - brace - 1));
  }
  for (const auto& [name, css] : rules) {
    const std::string from = "class=\"" + name + "\"", to = "style=\"" + css + "\"";
    for (std::size_t at; (at = html.find(from)) != std::string::npos;)
      html.replace(at, from.size(), to);
  }
  return html;
}

class RichWriterTest : public test::CleanSlateTest {
 protected:
  void SetUp() override { CleanSlateTest::SetUp(); }
  void TearDown() override {
    if (doc) doc->AbandonDocument();
    CleanSlateTest::TearDown();
  }
  // The whole conversion in one form, to standard output; the exit code.
  int Convert(const CvtBuilder& builder, OutputForm form, const std::string& output = "") {
    std::unique_ptr<DocumentWriter> writer = MakeWriter(form, output, false);
    doc.reset();
    file.reset();
    int code = InFrame([&] {
      file.emplace("DOC.CVT", builder.Build());
      doc.emplace(*file);
      doc->StartDocument(*writer);
      doc->ConvertDocument();
      doc->EndDocument();
      file->Close();
    });
    if (doc) doc->AbandonDocument();
    return code;
  }
  std::optional<ConvertedFile> file;
  std::optional<DocumentDecoder> doc;
  std::string Html(const CvtBuilder& b) {
    EXPECT_EQ(Convert(b, OutputForm::kHtml), kExitDone) << out;
    return Inlined(out);
  }
  std::string Rtf(const CvtBuilder& b) {
    EXPECT_EQ(Convert(b, OutputForm::kRtf), kExitDone) << out;
    return out;
  }
  test::TempDir dir;
  static CvtBuilder OnePage(const PageBuilder& page) {
    CvtBuilder doc = test::WriteImageFile("2.0").Name("Letter");
    doc.Chain(0, page.Build());
    return doc;
  }
};

TEST_F(RichWriterTest, OutputNameChoosesTheForm) {
  struct Case {
    std::string name;
    OutputForm form;
  };
  const Case cases[] = {
      {"LETTER.html", OutputForm::kHtml},
      {"letter.HTM", OutputForm::kHtml},
      {"a/b.HtMl", OutputForm::kHtml},
      {"LETTER.rtf", OutputForm::kRtf},
      {"LETTER.RTF", OutputForm::kRtf},
      {"LETTER.TXT", OutputForm::kText},
      {"LETTER", OutputForm::kText},
      {"html", OutputForm::kText},
      {"LETTER.rtf.txt", OutputForm::kText},
      {"LETTER.htmlx", OutputForm::kText},
      {"", OutputForm::kText},
  };
  for (const Case& c : cases) EXPECT_EQ(FormOfName(c.name), c.form) << c.name;
}

// Each style bit is tried alone, after a plain run in the same font, so its words must show up in
// the second run only.
TEST_F(RichWriterTest, EveryStyleBitAndTheFont) {
  struct Case {
    uint8_t styleBits;
    std::string css;
    std::string rtf;
  };
  // The space at the end of each RTF entry closes the last control word. Without it the letters of
  // the text would be read as part of that word.
  const Case cases[] = {
      {0x40, "font-weight:bold", "\\b "},
      {0x10, "font-style:italic", "\\i "},
      {0x80, "text-decoration:underline", "\\ul "},
      {0x08, "-webkit-text-stroke:1px", "\\outl "},
      {0x20, "color:#fff;background:#000", "\\cf2\\highlight1 "},
      {0x04, "vertical-align:super", "\\super "},
      {0x02, "vertical-align:sub", "\\sub "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.css);
    // Roma, 18 dots (16.2 points): a serif font, the fourth row of the table.
    CvtBuilder doc =
        OnePage(PageBuilder().Font(3, 18).Text("plain").Font(3, 18, c.styleBits).Text("styled"));
    const std::string html = Html(doc);
    EXPECT_NE(html.find("<span style=\"font-family:'Roma','Times New "
                        "Roman',serif;font-size:16.2pt\">plain</span>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find(c.css), std::string::npos) << html;
    // Counted from the body on, because the style sheet still holds the rule and would add one to
    // the count.
    EXPECT_EQ(Count(html.substr(html.find("<body>")), c.css), 1);
    const std::string rtf = Rtf(doc);
    // The font number is 3 for the common fonts plus row 3 of the table, so 6. The size is in half
    // points: (18 * 18 + 5) / 10 = 32.
    EXPECT_NE(rtf.find("{\\f6\\fs32 plain}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f6\\fs32" + c.rtf + "styled}"), std::string::npos) << rtf;
  }
}

// Each style is written once, in the style sheet, and named by every
// paragraph and run that has it.
TEST_F(RichWriterTest, HtmlStylesAreClassesWrittenOnce) {
  PageBuilder page;
  // Twenty paragraphs alternate between two run styles under one ruler, so the style sheet should
  // need two run rules and one paragraph rule.
  for (int i = 0; i < 20; ++i) page.Font(3, 12, i % 2 ? 0x40 : 0).Text("w ").Paragraph();
  // Convert is called directly because Html would write the classes back as style attributes and
  // hide what is tested here.
  ASSERT_EQ(Convert(OnePage(page), OutputForm::kHtml), kExitDone) << out;
  const std::string head = out.substr(0, out.find("<body>"));
  const std::string body = out.substr(out.find("<body>"));
  EXPECT_EQ(body.find("style=\"font"), std::string::npos) << body;
  EXPECT_EQ(Count(head, "font-weight:bold"), 1) << head;
  EXPECT_EQ(Count(head, "{font-family:'Roma'"), 2) << head;  // plain and bold
  EXPECT_EQ(Count(body, "<span class=\"s"), 20) << body;
  EXPECT_EQ(Count(head, "{margin-left"), 1) << head;  // one ruler for every paragraph
  EXPECT_EQ(Count(body, "<p class=\"p"), 20) << body;
  EXPECT_LT(head.find(".p"), head.find("</style>"));
}

// The bits 0x46 are bold (0x40), superscript (0x04) and subscript (0x02). A version 1.0 document
// must keep the bold and drop the other two.
TEST_F(RichWriterTest, VersionOneKnowsNoSuperscriptOrSubscript) {
  CvtBuilder doc = test::WriteImageFile("1.0");
  doc.Chain(0, PageBuilder(Ruler{}).Font(3, 12, 0x46).Text("x").Build());
  const std::string html = Html(doc);
  EXPECT_NE(html.find("font-weight:bold"), std::string::npos);
  // The cut-off value matches both super and sub, so one search rules out either.
  EXPECT_EQ(html.find("vertical-align:su"), std::string::npos);
  EXPECT_NE(Rtf(doc).find("{\\f6\\fs22\\b x}"), std::string::npos) << out;
}

TEST_F(RichWriterTest, FontsOfEveryLookAndUnknownOnes) {
  struct Case {
    uint16_t id;
    std::string family;
    std::string rtfFont;
  };
  // A known font's RTF number is 3 plus its row, so \f12 is row 9 and \f5 is row 2. An unknown id
  // has no row and takes the number of its look's common font, here 1 for sans-serif. Ten dots are
  // 9 points, or \fs18 in half points.
  const Case cases[] = {
      {9, "'Harmon','Courier New',monospace", "\\f12"},
      {2, "'California','Arial',sans-serif", "\\f5"},
      {64, "'Roma_GE','Times New Roman',serif", "\\f31"},
      {500, "'Arial',sans-serif", "\\f1"},  // unknown: the sans-serif fallback
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CvtBuilder doc = OnePage(PageBuilder().Font(c.id, 10).Text("a"));
    EXPECT_NE(Html(doc).find("font-family:" + c.family + ";font-size:9.0pt\">a"), std::string::npos)
        << out;
    EXPECT_NE(Rtf(doc).find("{" + c.rtfFont + "\\fs18 a}"), std::string::npos) << out;
  }
}

TEST_F(RichWriterTest, CharactersOfBothLanguagesAsUnicode) {
  // The same GEOS bytes in a US font and in a German one.
  CvtBuilder doc = OnePage(PageBuilder().Font(3, 12).Text("[\\]").Font(64, 12).Text("[\\]~"));
  const std::string html = Html(doc);
  EXPECT_NE(html.find(">[\\]</span>"), std::string::npos) << html;
  EXPECT_NE(html.find(">\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F</span>"), std::string::npos) << html;
  const std::string rtf = Rtf(doc);
  // The backslash is doubled because RTF would otherwise read it as the start of a control word.
  // Square brackets need no escape.
  EXPECT_NE(rtf.find(" [\\\\]}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(" \\u196?\\u214?\\u220?\\u223?}"), std::string::npos) << rtf;
}

// Both the document's name and its text are tried, since they reach the output by different paths:
// the name goes into the title, the text into a paragraph.
TEST_F(RichWriterTest, NothingTheDocumentHoldsBecomesMarkup) {
  CvtBuilder doc = test::WriteImageFile("2.0").Name("<b>\"&'");
  doc.Chain(0, PageBuilder().Text("<script>&amp;\"'{\\par}").Build());
  const std::string html = Html(doc);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("<title>&lt;b&gt;&quot;&amp;&#39;</title>"), std::string::npos) << html;
  // The ampersand of text that already looks escaped is escaped again, so a reader sees &amp; as
  // it was typed. Braces and backslashes mean nothing in HTML text and stay.
  EXPECT_NE(html.find("&lt;script&gt;&amp;amp;&quot;&#39;{\\par}"), std::string::npos) << html;
  const std::string rtf = Rtf(doc);
  EXPECT_NE(rtf.find(" <script>&amp;\"'\\{\\\\par\\}}"), std::string::npos) << rtf;
  // Braces that open and close groups must balance once the escaped ones are taken off each side.
  // One unescaped brace from the text would upset the sum.
  EXPECT_EQ(Count(rtf, "{"), Count(rtf, "}") + Count(rtf, "\\{") - Count(rtf, "\\}"));
}

TEST_F(RichWriterTest, RulersGiveMarginsIndentAlignmentAndSpacing) {
  struct Case {
    uint8_t justification;
    std::string align;
    std::string rtfAlign;
  };
  // The low two bits choose the alignment and bits 2-3 the spacing. In RTF the spacing is 240 +
  // 120 * code: 0x04 is code 1 and gives 360, 0x08 is code 2 and gives 480. Code 0 writes no
  // spacing at all.
  const Case cases[] = {
      {0, "text-align:left", "\\ql"},
      {1, "text-align:center", "\\qc"},
      {2, "text-align:right", "\\qr"},
      {3 | 0x08, "text-align:justify;line-height:2.40", "\\qj\\sl480\\slmult1"},
      {0 | 0x04, "text-align:left;line-height:1.80", "\\ql\\sl360\\slmult1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    // 80 pixels in from the left, 560 from the left for the right margin,
    // the first line at 120, 40 pixels further in: 72pt, 72pt, 36pt.
    Ruler r{.left = 80, .right = 560, .paragraph = 120, .justification = c.justification};
    CvtBuilder doc = OnePage(PageBuilder().RulerEscape(r).Text("words"));
    EXPECT_NE(
        Html(doc).find("<p style=\"margin-left:72.0pt;margin-right:72.0pt;text-indent:36.0pt;" +
                       c.align + "\">"),
        std::string::npos)
        << out;
    // A pixel is 18 twips: 80 pixels are 1440 for each margin, and the 40 pixels of indent are
    // 720.
    EXPECT_NE(Rtf(doc).find("\\pard\\plain\\li1440\\ri1440\\fi720" + c.rtfAlign + " "),
              std::string::npos)
        << out;
  }
}

// The paragraph margin is a page position: the first line's indent is its
// distance from the left margin, negative for a hanging indent.
TEST_F(RichWriterTest, ParagraphMarginIsAPagePosition) {
  struct Case {
    uint16_t paragraph;
    std::string css;  // empty: no text-indent
    std::string fi;
  };
  // RTF states \fi even when it is 0, while HTML leaves text-indent out. A margin at 40 is 40
  // pixels left of the left margin at 80: -36 points, or -720 twips.
  const Case cases[] = {
      {80, "", "\\fi0"},
      {120, ";text-indent:36.0pt", "\\fi720"},
      {0, ";text-indent:-72.0pt", "\\fi-1440"},
      {40, ";text-indent:-36.0pt", "\\fi-720"},
      {600, "", "\\fi0"},  // beyond the right margin: none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paragraph);
    Ruler r{.left = 80, .right = 560, .paragraph = c.paragraph};
    CvtBuilder doc = OnePage(PageBuilder().RulerEscape(r).Text("words"));
    EXPECT_NE(Html(doc).find("<p style=\"margin-left:72.0pt;margin-right:72.0pt" + c.css +
                             ";text-align:left\">"),
              std::string::npos)
        << out;
    EXPECT_NE(Rtf(doc).find("\\li1440\\ri1440" + c.fi + "\\ql "), std::string::npos) << out;
  }
}

// A page's first paragraph is a paragraph as those after a paragraph end
// are: indented, or hanging, as its ruler says, on every page.
TEST_F(RichWriterTest, EveryPageBeginsAParagraphWithItsMargin) {
  const Ruler indent{.left = 16, .right = 184, .paragraph = 80};
  const Ruler hanging{.left = 80, .right = 248, .paragraph = 16};
  CvtBuilder doc = test::WriteImageFile("2.0");
  doc.Chain(0, PageBuilder()
                   .RulerEscape(indent)
                   .Text("one")
                   .Paragraph()
                   .RulerEscape(indent)
                   .Text("two")
                   .Paragraph()
                   .PageBreak()
                   .Build());
  doc.Chain(1, PageBuilder()
                   .RulerEscape(hanging)
                   .Text("three")
                   .Paragraph()
                   .RulerEscape(hanging)
                   .Text("four")
                   .EndOfPage()
                   .Build());
  const std::string html = Html(doc);
  const std::string rtf = Rtf(doc);
  for (const char* text : {"one", "two", "three", "four"}) {
    SCOPED_TRACE(text);
    const bool first = std::string(text) == "one" || std::string(text) == "two";
    const std::string css = first ? "margin-left:14.4pt;margin-right:410.4pt;text-indent:57.6pt"
                                  : "margin-left:72.0pt;margin-right:352.8pt;text-indent:-57.6pt";
    EXPECT_NE(html.find("<p style=\"" + css + ";text-align:left\">" + text + "</p>"),
              std::string::npos)
        << html;
    const std::string controls = first ? "\\pard\\plain\\li288\\ri8208\\fi1152\\ql "
                                       : "\\pard\\plain\\li1440\\ri7056\\fi-1152\\ql ";
    EXPECT_NE(rtf.find(controls + "{\\f3\\fs22 " + text + "}\\par\n"), std::string::npos) << rtf;
  }
}

// Only bits 2-3 are the spacing code; geoWrite 2.x sets bit 4 in every ruler.
TEST_F(RichWriterTest, SpacingBitFourIsNoSpacing) {
  // Taken as part of the spacing code, bit 4 would turn 0x10 into code 4 and spread the lines far
  // apart. The second value adds full justification, whose bits must not count as spacing either.
  for (uint8_t justification : {0x10, 0x13}) {
    Ruler r{.justification = justification};
    CvtBuilder doc = OnePage(PageBuilder().RulerEscape(r).Text("words"));
    EXPECT_EQ(Html(doc).find("line-height"), std::string::npos) << out;
    EXPECT_EQ(Rtf(doc).find("\\sl"), std::string::npos) << out;
  }
}

// geoWrite ends every page but the last with the byte 12: a page break in
// RTF, the end of the page's block in HTML, never a character.
TEST_F(RichWriterTest, PageBreakByteEndsThePage) {
  // The first page stops right at the break byte and the second has an end of page after it. Both
  // must end their page once, without an empty paragraph or a second break.
  CvtBuilder doc = test::WriteImageFile("2.0");
  doc.Chain(0, PageBuilder().Text("one").PageBreak().Build());
  doc.Chain(1, PageBuilder().Text("two").PageBreak().EndOfPage().Build());
  doc.Chain(2, PageBuilder().Text("three").EndOfPage().Build());
  const std::string html = Html(doc);
  EXPECT_EQ(html.find("^^L"), std::string::npos) << html;
  EXPECT_NE(html.find(">one</p>\n</section>"), std::string::npos) << html;
  EXPECT_NE(html.find(">two</p>\n</section>"), std::string::npos) << html;
  const std::string rtf = Rtf(doc);
  EXPECT_EQ(rtf.find("^^L"), std::string::npos) << rtf;
  // Three pages have two breaks. The RTF writer holds a break back until the next paragraph opens,
  // so the last page gets none.
  EXPECT_EQ(Count(rtf, "\\page\n"), 2) << rtf;
  EXPECT_LT(rtf.find("one"), rtf.find("\\page\n"));
  EXPECT_LT(rtf.rfind("\\page\n"), rtf.find("three"));
}

// The footer sits at the foot of the page block, not right after the text.
TEST_F(RichWriterTest, HtmlFooterAtThePageFoot) {
  CvtBuilder doc = test::WriteImageFile("2.0");
  doc.Chain(0, BytesOf("body")).Chain(62, BytesOf("foot"));
  const std::string html = Html(doc);
  // The rule is checked whole because its parts work together: the column layout and the minimum
  // height leave free space on a short page, and the footer's automatic top margin takes up that
  // space.
  EXPECT_NE(html.find(".page{min-height:11in;break-after:page;page-break-after:always;"
                      "display:flex;flex-direction:column}"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find(".footer{margin-top:auto"), std::string::npos) << html;
  EXPECT_NE(html.find("<div class=\"footer\">\n<p"), std::string::npos) << html;
}

TEST_F(RichWriterTest, TabStopsLeftAndDecimal) {
  Ruler r{.left = 40, .right = 600, .paragraph = 40};
  r.tabs = {200, 0x8000 | 120, 40, 640, 0, 0, 0, 0};  // at or beyond the margins: no stop
  CvtBuilder doc = OnePage(PageBuilder().RulerEscape(r).Text("a").Tab().Text("1.5"));
  const std::string rtf = Rtf(doc);
  // Stops come out sorted whatever their order in the ruler: 120 * 18 = 2160, then 200 * 18 =
  // 3600. The flag 0x8000 marks the stop at 120 as decimal and is removed before its position is
  // compared or written.
  EXPECT_NE(rtf.find("\\li720\\ri720\\fi0\\ql\\tqdec\\tx2160\\tx3600 {\\f3\\fs22 a\\tab 1.5}"),
            std::string::npos)
      << rtf;
  EXPECT_EQ(Count(rtf, "\\tx"), 2);
  // HTML: one tab size, the first stop's distance from the margin (80 pixels).
  const std::string html = Html(doc);
  EXPECT_NE(html.find("tab-size:72.0pt\">"), std::string::npos) << html;
  EXPECT_NE(html.find("a\t1.5"), std::string::npos);
}

TEST_F(RichWriterTest, PagesCarryTheHeaderAndFooter) {
  CvtBuilder doc = test::WriteImageFile("2.0");
  doc.Chain(0, PageBuilder().Text("one").EndOfPage().Build());
  doc.Chain(1, PageBuilder().Text("two").EndOfPage().Build());
  doc.Chain(61, PageBuilder().Font(64, 12).Text("head[").Build());
  doc.Chain(62, PageBuilder().Text("foot").Build());
  const std::string html = Html(doc);
  EXPECT_EQ(Count(html, "<section class=\"page\""), 2) << html;
  EXPECT_EQ(Count(html, "<div class=\"header\">"), 2);
  EXPECT_EQ(Count(html, "<div class=\"footer\">"), 2);
  // Each search finds the first occurrence, so this order shows the footer inside the first page's
  // block, ahead of the second page's text.
  const std::size_t head = html.find("head\xC3\x84"), one = html.find(">one<"),
                    foot = html.find(">foot<"), two = html.find(">two<");
  ASSERT_NE(head, std::string::npos);
  EXPECT_LT(head, one);
  EXPECT_LT(one, foot);
  EXPECT_LT(foot, two);
  EXPECT_NE(html.find("break-after:page"), std::string::npos);
  // The header's German font does not carry over into the pages.
  EXPECT_NE(html.find("<p style=\"margin-left:0.0pt;margin-right:0.0pt;text-align:left\">one</p>"),
            std::string::npos);

  const std::string rtf = Rtf(doc);
  // In RTF the header and footer are written once, ahead of the body text, and the reader repeats
  // them. The HTML carries a copy in every page.
  const std::size_t rhead = rtf.find("{\\header "), rfoot = rtf.find("{\\footer "),
                    rone = rtf.find("one}");
  ASSERT_NE(rhead, std::string::npos) << rtf;
  EXPECT_LT(rhead, rfoot);
  EXPECT_LT(rfoot, rone);
  EXPECT_NE(rtf.find("head\\u196?"), std::string::npos);
  EXPECT_EQ(Count(rtf, "\\page\n"), 1) << "between the pages, not after the last";
  EXPECT_LT(rone, rtf.find("\\page\n"));
}

TEST_F(RichWriterTest, PicturesAsPngBesideThePageAndInTheRtf) {
  // A picture of 10 cards by 16 lines in chain 64, drawn 50 lines high.
  CvtBuilder doc = OnePage(PageBuilder().Text("see").Paragraph().Picture(10, 50, 64).Text("after"));
  doc.Chain(64, test::BitmapBuilder(10, 16).Encode(test::ScrapStream(10, 16)).Build());
  const std::string page = dir / "DOC.html";
  // The picture file takes its name from the page's file, so this conversion needs a real output
  // name. The 40 in DOC.40.PNG is chain 64 in hexadecimal.
  ASSERT_EQ(Convert(doc, OutputForm::kHtml, page), kExitDone) << out;
  const std::string html = ReadFile(page);
  EXPECT_NE(html.find("<img class=\"picture\" src=\"DOC.40.PNG\" alt=\"picture, chain 64\" "
                      "style=\"width:72.0pt;height:45.0pt\">after"),
            std::string::npos)
      << html;
  EXPECT_EQ(ReadFile(dir / "DOC.40.PNG").substr(0, 4), "\x89PNG");
  const std::string rtf = Rtf(doc);
  // The first two sizes are the bitmap's own, 80 by 16. The goals are the size on the page in
  // twips: 80 * 18 = 1440 and 50 * 18 = 900. The hex digits that follow are the first four bytes
  // of every PNG file.
  EXPECT_NE(rtf.find("{\\pict\\pngblip\\picw80\\pich16\\picwgoal1440\\pichgoal900\n89504e47"),
            std::string::npos)
      << rtf.substr(0, 200);
}

TEST_F(RichWriterTest, PicturesThatCannotBeShownAreFramedBoxesSayingWhy) {
  struct Case {
    std::string what;
    test::Bytes chain;  // empty: no chain 64
  };
  const Case cases[] = {
      {"no picture chain", {}},
      {"damaged", test::BitmapBuilder(10, 16).Repeat(20, 0xFF).Build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CvtBuilder doc = OnePage(PageBuilder().Picture(10, 16, 64).Text("after"));
    if (!c.chain.empty()) doc.Chain(64, c.chain);
    const std::string page = dir / "BOX.html";
    ASSERT_EQ(Convert(doc, OutputForm::kHtml, page), kExitDone) << out;
    const std::string html = ReadFile(page);
    const std::size_t box =
        html.find("<span class=\"picture\" role=\"img\" aria-label=\"picture, chain 64: ");
    ASSERT_NE(box, std::string::npos) << html;
    // The exact reason is checked for the missing chain only. For the damaged one it is enough
    // that some reason follows the chain number.
    if (c.chain.empty()) {
      EXPECT_NE(html.find("chain 64: no picture chain\""), std::string::npos);
    }
    EXPECT_NE(html.find("width:72.0pt;height:14.4pt\">picture, chain 64: ", box),
              std::string::npos);
    EXPECT_NE(html.find("</span>after</p>", box), std::string::npos) << "the conversion goes on";
    EXPECT_FALSE(FileExists(dir / "BOX.40.PNG"));
    const std::string rtf = Rtf(doc);
    EXPECT_NE(rtf.find("{\\chbrdr\\brdrs\\brdrw10 [picture, chain 64, 80x16: "), std::string::npos)
        << rtf;
    EXPECT_EQ(rtf.find("\\pngblip"), std::string::npos);
  }
}

// Converting the same document again finds each picture file, and the
// document's own file in every form, holding its bytes already and leaves
// it as it is (the same file); a file with other bytes is replaced whole.
TEST_F(RichWriterTest, PictureFileHoldingTheSameBytesIsLeftAlone) {
  CvtBuilder doc = OnePage(PageBuilder().Picture(10, 16, 64).Text("after"));
  doc.Chain(64, test::BitmapBuilder(10, 16).Encode(test::ScrapStream(10, 16)).Build());
  const std::string page = dir / "DOC.html", picture = dir / "DOC.40.PNG";
  // A file that is replaced gets another inode, so an unchanged number shows that the old file was
  // left in place. A missing file gives 0, which is why the first result is checked against 0.
  const auto inode = [](const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  ASSERT_EQ(Convert(doc, OutputForm::kHtml, page), kExitDone) << out;
  const std::string png = ReadFile(picture);
  const auto first = inode(picture);
  ASSERT_NE(first, 0u);
  const auto firstPage = inode(page);
  ASSERT_EQ(Convert(doc, OutputForm::kHtml, page), kExitDone) << out;
  EXPECT_EQ(inode(picture), first);
  EXPECT_EQ(ReadFile(picture), png);
  EXPECT_EQ(inode(page), firstPage);
  for (OutputForm form : {OutputForm::kText, OutputForm::kRtf}) {
    const std::string other = dir / "OTHER";
    ASSERT_EQ(Convert(doc, form, other), kExitDone) << out;
    const std::string text = ReadFile(other);
    const auto before = inode(other);
    ASSERT_EQ(Convert(doc, form, other), kExitDone) << out;
    EXPECT_EQ(inode(other), before);
    // One byte more makes the contents differ, so the next conversion has to write the file again.
    test::WriteFile(other, text + "x");
    ASSERT_EQ(Convert(doc, form, other), kExitDone) << out;
    EXPECT_EQ(ReadFile(other), text);
  }
  // The stale files are one of the same length with another last byte, one that is a byte longer,
  // and an empty one. Comparing only the lengths or only the beginnings would miss one of them.
  for (const std::string& stale : {png.substr(0, png.size() - 1) + "x", png + "x", std::string()}) {
    test::WriteFile(picture, stale);
    ASSERT_EQ(Convert(doc, OutputForm::kHtml, page), kExitDone) << out;
    EXPECT_EQ(ReadFile(picture), png) << stale.size();
  }
}

TEST_F(RichWriterTest, UnwritablePictureEndsTheRunAsInGrafout) {
  CvtBuilder doc = OnePage(PageBuilder().Text("before").Paragraph().Picture(10, 16, 64));
  doc.Chain(64, test::BitmapBuilder(10, 16).Encode(test::ScrapStream(10, 16)).Build());
  std::filesystem::create_directory(dir / "DOC.40.PNG");  // no file can take its place
  EXPECT_EQ(Convert(doc, OutputForm::kHtml, dir / "DOC.html"), kExitFatal);
  // The whole of out is compared: the page goes to a file, so the message is all that may reach
  // standard output.
  EXPECT_EQ(out, "FATAL: unable to create file " + dir / "DOC.40.PNG" + "\n");
  // The page is still put in place with what was written before the picture failed.
  EXPECT_NE(ReadFile(dir / "DOC.html").find(">before</p>"), std::string::npos);
}

TEST_F(RichWriterTest, ScrapsAlbumsAndNotesAreSections) {
  CvtBuilder album = test::TextAlbumFile("2.0");
  album.Chain(0, test::EncodeTextScrap(BytesOf("first")))
      .Chain(1, test::EncodeTextScrap(BytesOf("second")));
  std::string html = Html(album);
  EXPECT_EQ(Count(html, "<section class=\"scrap\""), 2) << html;
  EXPECT_NE(html.find(">first</p>"), std::string::npos);
  std::string rtf = Rtf(album);
  // Two scraps need one section break, since it is written before every scrap but the first.
  EXPECT_EQ(Count(rtf, "\\sect\\sectd"), 1) << rtf;

  CvtBuilder notes = test::NotesFile();
  // The carriage return ends a paragraph, and the text after the zero byte must not appear in the
  // note.
  notes.Chain(0, BytesOf("line\ranother\0ignored"));
  html = Html(notes);
  EXPECT_EQ(Count(html, "<section class=\"note\""), 1) << html;
  EXPECT_NE(html.find(">line</p>\n<p "
                      "style=\"margin-left:0.0pt;margin-right:0.0pt;text-align:left\">another</p>"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("ignored"), std::string::npos);
}

TEST_F(RichWriterTest, TwoPointOneAlbumsNameTheirScraps) {
  CvtBuilder album = test::TextAlbumFile("2.1");
  album.Chain(0, test::EncodeTextScrap(BytesOf("first")))
      .Chain(1, test::EncodeTextScrap(BytesOf("second")));
  // Chain 2 holds the names and must not become a third scrap. The second name is empty, so that
  // scrap gets no heading.
  album.Chain(2, test::AlbumNamesChain({"<Greeting>", ""}));
  const std::string html = Html(album);
  EXPECT_EQ(Count(html, "<section class=\"scrap\""), 2) << html;
  EXPECT_EQ(Count(html, "<h2>"), 1);
  EXPECT_NE(html.find("<h2>&lt;Greeting&gt;</h2>\n<p"), std::string::npos) << html;
  const std::string rtf = Rtf(album);
  EXPECT_NE(rtf.find("{\\f1\\fs28\\b <Greeting>}\\par"), std::string::npos) << rtf;
  EXPECT_EQ(Count(rtf, "\\fs28\\b"), 1);
}

TEST_F(RichWriterTest, DamagedDocumentsFailAsInText) {
  struct Case {
    CvtBuilder doc;
    std::string message;
  };
  CvtBuilder v1 = test::WriteImageFile("1.0");
  v1.Chain(0, BytesOf("short"));
  // Three pages are cut off in the middle of an escape, the 1.0 page is too short for its header,
  // and 2.2 is a version the decoder refuses.
  const Case cases[] = {
      {OnePage(PageBuilder().Text("a").Byte(17).Raw({1, 2, 3})), "bad ruler escape"},
      {OnePage(PageBuilder().Text("a").Byte(23).Byte(1)), "bad NEWCARDSET"},
      {OnePage(PageBuilder().Text("a").Byte(16).Byte(1)), "bad graphic escape"},
      {v1, "no write image header"},
      {test::WriteImageFile("2.2"), "unsupported text version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    for (OutputForm form : {OutputForm::kText, OutputForm::kHtml, OutputForm::kRtf}) {
      EXPECT_EQ(Convert(c.doc, form), kExitFatal);
      // The message is searched for, not compared with all of out, because text decoded before the
      // damage may already have been written ahead of it.
      EXPECT_NE(out.find("FATAL: " + c.message + "\n"), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace geos
