#include "tools/prosout/text_layout.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "frame/output.h"
#include "frame/run.h"
#include "host/files.h"
#include "tests/support/capture.h"
#include "tests/support/runner.h"
#include "tools/common/clean_slate_test.h"

namespace geos {
namespace {

// The expected output: each line followed by carriage return and line feed.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class TextLayoutTest : public test::CleanSlateTest {
 protected:
  void SetUp() override {
    CleanSlateTest::SetUp();
    layout = TextLayout{};
    layout.CreateTextOutput("");
  }
  void TearDown() override {
    ClearFileFaults();
    layout.AbandonTextOutput();
    CleanSlateTest::TearDown();
  }
  // Everything written so far.
  std::string Written() {
    FlushOutput();
    return out;
  }
  void Type(std::string_view text) {
    for (char c : text) layout.AppendText(std::string(1, c));
  }
  TextLayout layout;
};

// A run of characters lays out exactly as the same characters one by one:
// every wrap falls where it would, also on a hanging first line and with
// words longer than half the line.
TEST_F(TextLayoutTest, RunOfCharactersLaysOutAsOneAtATime) {
  struct Case {
    uint8_t left, right, alignment, hanging;
    std::string text;
  };
  const std::string words = "the quick brown fox jumps over the lazy dog again and again ";
  const Case cases[] = {
      {0, 20, kFlushLeft, 0, words + words},
      {4, 30, kBlock, 0, words + std::string(70, 'x') + " end"},
      {8, 24, kCenter, 6, words + words},
      {0, 10, kFlushRight, 0, "abcdefghijklmnopqrstuvwxyz abc defghijk"},
      {10, 11, kFlushLeft, 0, words},  // one column
  };
  for (const Case& c : cases) {
    std::string outputs[2];
    for (int batched = 0; batched < 2; ++batched) {
      out.clear();
      layout = TextLayout{};
      layout.CreateTextOutput("");
      layout.SetLayout(c.left, 0, c.right, c.alignment);
      layout.SetHangingIndent(c.hanging);
      for (int paragraph = 0; paragraph < 2; ++paragraph) {
        if (batched) {
          layout.AppendCharacters(c.text);
        } else {
          Type(c.text);
        }
        layout.EndParagraph();
        layout.IndentParagraph();
      }
      layout.WriteMarkupLine("### end");
      outputs[batched] = Written();
    }
    EXPECT_EQ(outputs[1], outputs[0]) << c.text;
    EXPECT_GT(outputs[0].size(), c.text.size());
  }
}

TEST_F(TextLayoutTest, CreateSetsFullPageLayout) {
  layout.SetLayout(10, 2, 40, kBlock);
  layout.AddTabStop(20);
  layout = TextLayout{};
  layout.CreateTextOutput("");
  LayoutView v = layout.CurrentLayout();
  EXPECT_EQ(v.indent, 0);
  EXPECT_EQ(v.width, 78);
  EXPECT_EQ(v.paragraphIndent, 0);
  EXPECT_EQ(v.alignment, kFlushLeft);
  EXPECT_EQ(v.lineSpacing, 1);
  EXPECT_TRUE(v.tabStops.empty());
  EXPECT_FALSE(v.wrapped);
}

TEST_F(TextLayoutTest, LongParagraphBreaksAtBlanksWithinTheWidth) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  words += "end";
  Type(words);
  layout.EndParagraph();
  std::string text = Written();
  std::string joined;
  std::size_t start = 0;
  int lines = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = text.substr(start, end - start);
    EXPECT_LE(line.size(), 78u) << line;
    EXPECT_NE(line.back(), '|') << line;
    joined += (lines++ ? " " : "") + line;
    ASSERT_LT(lines, 10);
  }
  EXPECT_EQ(start, text.size());
  EXPECT_GE(lines, 3);
  EXPECT_EQ(joined, words);  // one blank lost at each break, nothing else
}

TEST_F(TextLayoutTest, BreakTakesTheRightmostBlankInsideTheWidth) {
  layout.SetLayout(0, 0, 10, kFlushLeft);
  Type("aaaa bbbb cccc");
  layout.EndParagraph();
  EXPECT_EQ(Written(), Lines({"aaaa bbbb", "cccc"}));
}

// A line breaks at its last blank wherever it lies, also left of the
// middle, so that a word that fits a line is never cut; only a word longer
// than the line is.
TEST_F(TextLayoutTest, LineBreaksAtItsLastBlankWhereverItIs) {
  const std::string word = "GeoDesk-Icons-und-Zeichen-xy";  // 28 letters
  struct Case {
    uint8_t width;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {10, "ab cdefghijkl", {"ab", "cdefghijkl"}},  // the only blank left of the middle
      {48, "aaaa bbbb cccc ddddd " + word + " end", {"aaaa bbbb cccc ddddd", word + " end"}},
      // The word ends exactly at the width: the blank after it breaks.
      {48, "aaaa bbbb cccc dddd " + word + " end", {"aaaa bbbb cccc dddd " + word, "end"}},
      {10, "abcdefghijklmn op", {"abcdefghijk|", "lmn op"}},  // longer than the line
      {10, "ab  cdefghijkl", {"ab ", "cdefghijkl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    out.clear();
    layout.SetLayout(0, 0, c.width, kFlushLeft);
    Type(c.text);
    layout.EndParagraph();
    std::string expected;
    for (const std::string& l : c.lines) expected += l + "\r\n";
    EXPECT_EQ(Written(), expected);
  }
}

TEST_F(TextLayoutTest, WordLongerThanTheLine) {
  Type(std::string(100, 'x'));
  EXPECT_TRUE(layout.CurrentLayout().wrapped);
  layout.EndParagraph();
  EXPECT_EQ(Written(), Lines({std::string(79, 'x') + "|", std::string(21, 'x')}));
}

TEST_F(TextLayoutTest, ParagraphEndRightAfterACutWritesNothing) {
  Type(std::string(79, 'x'));  // written at once as a cut line
  layout.EndParagraph();
  layout.EndParagraph();  // an empty paragraph directly after it: nothing either
  Type("next");
  layout.EndParagraph();
  layout.EndParagraph();  // a real empty paragraph: one empty line
  EXPECT_EQ(Written(), Lines({std::string(79, 'x') + "|", "next", ""}));
}

TEST_F(TextLayoutTest, MarkupLineInterruptsAParagraph) {
  Type("first half");
  layout.WriteMarkupLine("### page 2");
  Type("second half");
  layout.EndParagraph();
  EXPECT_EQ(Written(), Lines({"first half|", "### page 2", "second half"}));
}

TEST_F(TextLayoutTest, EmptyMarkupWritesOnlyThePendingLine) {
  layout.WriteMarkupLine("");
  EXPECT_EQ(Written(), "");
  Type("rest");
  layout.WriteMarkupLine("");
  EXPECT_EQ(Written(), Lines({"rest|"}));
}

TEST_F(TextLayoutTest, TabsPadToTheNextStop) {
  layout.AddTabStop(7);
  layout.AddTabStop(15);
  layout.AddTabStop(23);
  Type("abc");
  layout.AdvanceToTab();
  EXPECT_EQ(layout.CurrentLayout().line, "abc    ");
  layout.AdvanceToTab();
  EXPECT_EQ(layout.CurrentLayout().line.size(), 15u);
  Type("12345678");       // exactly 23 characters now
  layout.AdvanceToTab();  // the line is written whole, the tab starts a new one
  EXPECT_EQ(layout.CurrentLayout().line, std::string(7, ' '));
  Type("z");
  layout.EndParagraph();
  EXPECT_EQ(Written(), Lines({"abc            12345678", "       z"}));
}

TEST_F(TextLayoutTest, TabWithoutStopsIsOneBlank) {
  Type("a");
  layout.AdvanceToTab();
  Type("b");
  EXPECT_EQ(layout.CurrentLayout().line, "a b");
}

TEST_F(TextLayoutTest, TabStopsAreKeptAscendingWithinTheLine) {
  struct Case {
    uint8_t left, right;
    std::vector<uint16_t> columns;
    std::vector<uint16_t> stops;
  };
  const Case cases[] = {
      {0, 78, {30, 10, 20}, {10, 20, 30}},
      {0, 78, {20, 10, 20}, {10, 20, 20}},                             // duplicates stay
      {0, 78, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8}},  // a ninth is ignored
      {10, 50, {10, 5, 11, 49, 50, 60}, {1, 39}},  // at or left of the indent, or past the width
      {0, 78, {0, 77, 78}, {77}},
  };
  for (const Case& c : cases) {
    layout.SetLayout(c.left, 0, c.right, kFlushLeft);
    for (uint16_t col : c.columns) layout.AddTabStop(col);
    EXPECT_EQ(layout.CurrentLayout().tabStops, c.stops) << "first column " << c.columns[0];
  }
}

TEST_F(TextLayoutTest, SetLayoutMargins) {
  struct Case {
    uint8_t left, paragraph, right, alignment;
    uint16_t indent, width, paragraphIndent;
    uint8_t alignmentSet;
  };
  const Case cases[] = {
      {10, 5, 60, 2, 10, 50, 5, kFlushRight},
      {60, 0, 10, 0, 0, 78, 0, kFlushLeft},   // crossed margins: full page
      {0, 0, 0, 0, 0, 78, 0, kFlushLeft},     // none at all
      {20, 20, 20, 1, 0, 78, 20, kCenter},    // equal margins count as crossed
      {0, 40, 30, 3, 0, 30, 0, kBlock},       // indent not below the width: dropped
      {0, 29, 30, 7, 0, 30, 29, kFlushLeft},  // alignment out of range
      {0, 0, 255, 0, 0, 255, 0, kFlushLeft},
  };
  for (const Case& c : cases) {
    layout.SetLineSpacing(2);
    layout.AddTabStop(5);
    layout.SetLayout(c.left, c.paragraph, c.right, c.alignment);
    LayoutView v = layout.CurrentLayout();
    SCOPED_TRACE(testing::Message() << int(c.left) << "," << int(c.paragraph) << "," << int(c.right)
                                    << "," << int(c.alignment));
    EXPECT_EQ(v.indent, c.indent);
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.paragraphIndent, c.paragraphIndent);
    EXPECT_EQ(v.alignment, c.alignmentSet);
    EXPECT_EQ(v.lineSpacing, 1);
    EXPECT_TRUE(v.tabStops.empty());
  }
}

TEST_F(TextLayoutTest, IndentAndFlushRight) {
  layout.SetLayout(10, 5, 60, kFlushRight);
  layout.IndentParagraph();
  Type("right");
  layout.EndParagraph();
  Type("again");
  layout.EndParagraph();
  EXPECT_EQ(Written(), Lines({std::string(10, ' ') + std::string(40, ' ') + "     right",
                              std::string(10, ' ') + std::string(45, ' ') + "again"}));
}

TEST_F(TextLayoutTest, AlignmentOfShortAndEmptyLines) {
  struct Case {
    uint8_t alignment;
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {kFlushLeft, "abc", "abc"},
      {kCenter, "abc", "   abc"},  // (10 - 3) div 2
      {kFlushRight, "abc", "       abc"},
      {kBlock, "a b c", "a b c"},  // a paragraph's last line is not stretched
      {kBlock, "abc", "abc"},
      {kFlushLeft, "", ""},
      {kCenter, "", "     "},
      {kFlushRight, "", "          "},
      {kBlock, "", ""},
  };
  for (const Case& c : cases) {
    out.clear();
    layout.SetLayout(0, 0, 10, c.alignment);
    Type(c.text);
    layout.EndParagraph();
    EXPECT_EQ(Written(), Lines({c.written})) << int(c.alignment) << " '" << c.text << "'";
  }
}

TEST_F(TextLayoutTest, JustifyLine) {
  struct Case {
    std::string line;
    uint16_t width;
    std::string justified;
  };
  const Case cases[] = {
      {"a b c", 10, "a   b    c"},
      {"  a   b  ", 10, "a        b"},  // runs of blanks and the ends go first
      {"one two three", 13, "one two three"},
      {"one two three", 15, "one  two  three"},
      {"one two three", 16, "one  two   three"},
      {"toolongforthis", 5, "toolongforthis"},  // longer than the width: unchanged
      {"word", 8, "  word"},
      {"   ", 8, ""},
      {"", 8, ""},
  };
  for (const Case& c : cases) {
    std::string got = JustifyLine(c.line, c.width);
    EXPECT_EQ(got, c.justified) << "'" << c.line << "' in " << c.width;
    if (c.line.size() <= c.width && got.find(' ') != std::string::npos && got[0] != ' ') {
      EXPECT_EQ(got.size(), c.width) << c.line;
    }
  }
}

TEST_F(TextLayoutTest, BlockAlignedParagraphFillsEveryLine) {
  layout.SetLayout(0, 0, 20, kBlock);
  Type("the quick brown fox jumps over the lazy dog");
  layout.EndParagraph();
  // The last line of the paragraph stays flush left, as in print.
  EXPECT_EQ(Written(), Lines({"the quick brown  fox", "jumps over the  lazy", "dog"}));
}

// Lines cut inside a paragraph are stretched: by a markup line, and by a tab
// beyond the last stop; a word alone is centred.
TEST_F(TextLayoutTest, BlockAlignedLinesCutInsideTheParagraphAreStretched) {
  layout.SetLayout(0, 0, 10, kBlock);
  Type("a b c");
  layout.WriteMarkupLine("### mark");
  Type("abc");
  layout.WriteMarkupLine({});
  layout.AddTabStop(4);
  Type("xx yy");
  layout.AdvanceToTab();
  Type("z");
  layout.EndParagraph();
  EXPECT_EQ(Written(), Lines({"a   b    c|", "### mark", "   abc|", "xx      yy", "    z"}));
}

TEST_F(TextLayoutTest, LineSpacingTwoAddsAnEmptyLineAfterTextLines) {
  layout.SetLineSpacing(2);
  Type("one");
  layout.EndParagraph();
  Type("cut");
  layout.WriteMarkupLine("### mark");
  layout.EndParagraph();  // right after the cut: nothing
  EXPECT_EQ(Written(), Lines({"one", "", "cut|", "", "### mark"}));
  layout.SetLineSpacing(0);
  EXPECT_EQ(layout.CurrentLayout().lineSpacing, 1);
}

TEST_F(TextLayoutTest, ParagraphIndentStartsTheNextParagraph) {
  layout.SetLayout(0, 4, 78, kFlushLeft);
  Type("one");
  layout.EndParagraph();
  layout.IndentParagraph();
  Type("two");
  layout.EndParagraph();
  EXPECT_EQ(Written(), Lines({"one", "    two"}));
}

// The indent is the paragraph's own: that of the ruler in force when its
// text comes. A markup line, or the end, between a paragraph end and the
// next text writes no line of blanks; an empty paragraph is a line of its
// indent.
TEST_F(TextLayoutTest, ParagraphIndentComesWithTheParagraphsText) {
  layout.SetLayout(0, 4, 78, kFlushLeft);
  Type("one");
  layout.EndParagraph();
  layout.IndentParagraph();
  layout.WriteMarkupLine("### mark");
  layout.SetLayout(0, 8, 78, kFlushLeft);
  Type("two");
  layout.EndParagraph();
  layout.IndentParagraph();
  layout.EndParagraph();
  layout.IndentParagraph();
  layout.WriteMarkupLine({});
  EXPECT_EQ(Written(), Lines({"one", "### mark", "        two", "        "}));
}

// A damaged ruler can give a width of 255 columns; text beyond 255
// characters is wrapped like any other, not dropped.
TEST_F(TextLayoutTest, WidestLineLosesNoText) {
  layout.SetLayout(0, 0, 255, kFlushLeft);
  Type(std::string(300, 'w'));
  layout.EndParagraph();
  EXPECT_EQ(Written(), Lines({std::string(256, 'w') + "|", std::string(44, 'w')}));
}

TEST_F(TextLayoutTest, CloseWritesThePendingLine) {
  Type("last words");
  layout.CloseTextOutput();
  EXPECT_FALSE(layout.TextOutputOpen());
  EXPECT_EQ(Written(), Lines({"last words|"}));
}

TEST_F(TextLayoutTest, FileOutputAndItsFailures) {
  test::TempDir dir;
  layout = TextLayout{};
  layout.CreateTextOutput(dir / "out.txt");
  Type("into the file");
  layout.EndParagraph();
  layout.CloseTextOutput();
  EXPECT_EQ(test::ReadFile(dir / "out.txt"), Lines({"into the file"}));
  EXPECT_EQ(Written(), "");

  std::string missing = dir / "no/such/dir.txt";
  EXPECT_EQ(RunTool([&] { layout.CreateTextOutput(missing); }), kExitFatal);
  EXPECT_EQ(Written(), "FATAL: unable to create file " + missing + "\n");

  out.clear();
  layout.CreateTextOutput(dir / "full.txt");
  InjectFileFault(FileOp::kWrite, 28 /* ENOSPC */);
  EXPECT_EQ(RunTool([&] {
              Type("cannot be written");
              layout.CloseTextOutput();
            }),
            kExitInternal);
  EXPECT_EQ(Written(),
            "FATAL: unable to write " + (dir / "full.txt") + " [No space left on device]\n");
}

}  // namespace
}  // namespace geos
