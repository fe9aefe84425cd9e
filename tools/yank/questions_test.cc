/*
 * Drives both questions with scripted keys and compares the answer and the exact text shown. Each
 * test loops over a table: a case loads its keys, empties the captured text, asks, and flushes
 * before comparing. The overwrite question looks at real files, so the fixture moves into a
 * temporary folder where the relative names of the cases resolve. Prompts are not kept apart from
 * the reports here, so they land in the same captured text.
 */
#include "tools/yank/questions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "frame/output.h"
#include "host/terminal.h"
#include "tests/support/capture.h"
#include "tests/support/runner.h"

namespace geos {
namespace {

const std::string kAboutOne = "YANK: Warning! ONE.SEQ already exists. Overwrite (y/n/a/r)? ";

// The questions with scripted keys (prompts then go with the reports) in a
// folder of their own, where ONE.SEQ and TWO.SEQ exist.
class QuestionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    test::WriteFile("ONE.SEQ", "1");
    test::WriteFile("TWO.SEQ", "2");
    test::CaptureOutput(out);
  }
  void TearDown() override {
    SetOutputSink({});
    StartTerminal();
    // The folder is left while dir still exists; dir is destroyed only after TearDown.
    ASSERT_EQ(chdir(oldCwd), 0);
  }
  char oldCwd[4096];
  test::TempDir dir;
  std::string out;
};

TEST_F(QuestionsTest, TakeEntryWithYesEnterOrNo) {
  struct Case {
    std::string keys;
    bool taken;
    std::string shown;
  };
  // The shown text has neither the entry's line nor a line end after the answer, because both are
  // added only when prompts go apart. In "q a\x7f\xe9y" the five keys before y leave no trace. A 0
  // swallows the key after it, so "\0y" runs out of input and answers N.
  const Case cases[] = {
      {"y", true, " (Y,n)? Y"},
      {"Y", true, " (Y,n)? Y"},
      {"\r", true, " (Y,n)? Y"},
      {"\n", true, " (Y,n)? Y"},
      {"n", false, " (Y,n)? N"},
      {"", false, " (Y,n)? N"},  // no key comes any more
      {"q a\x7f\xe9y", true, " (Y,n)? Y"},
      {std::string("\0\x48n", 3), false, " (Y,n)? N"},  // a cursor key, then N
      {std::string("\0y", 2), false, " (Y,n)? N"},      // y as the scan code is no answer
  };
  for (const Case& c : cases) {
    UseScriptedInput(c.keys);
    out.clear();
    EXPECT_EQ(AskTakeEntry("\"ONE\" -> ONE.SEQ"), c.taken) << c.keys;
    FlushOutput();
    EXPECT_EQ(out, c.shown) << c.keys;
  }
}

TEST_F(QuestionsTest, OverwriteAnswers) {
  using Answer = OverwriteAnswer;
  struct Case {
    const char* what;
    std::string target;
    bool overwriteAll;
    std::string keys;
    std::optional<Answer> chosen;
    bool overwriteAllAfter;
    std::string shown;
  };
  // The line end directly after r does not count as the new name: "r\nthree\n" gives three, and an
  // empty name takes two of them, as in "r\n\nn". With "r" alone no line comes, and the repeated
  // question meets the end of input and answers N.
  const Case cases[] = {
      {"not there", "NEW.SEQ", false, "n", Answer{"NEW.SEQ", false}, false, ""},
      {"another letter case is another file", "one.SEQ", false, "n", Answer{"one.SEQ", false},
       false, ""},
      {"all of them already", "ONE.SEQ", true, "n", Answer{"ONE.SEQ", true}, true, ""},
      {"yes", "ONE.SEQ", false, "y", Answer{"ONE.SEQ", true}, false, kAboutOne + "Y\n"},
      {"no", "ONE.SEQ", false, "n", std::nullopt, false, kAboutOne + "N\n"},
      {"all", "ONE.SEQ", false, "a", Answer{"ONE.SEQ", true}, true, kAboutOne + "A\n"},
      {"end of input", "ONE.SEQ", false, "", std::nullopt, false, kAboutOne + "N\n"},
      {"Enter counts for nothing", "ONE.SEQ", false, "\rxy", Answer{"ONE.SEQ", true}, false,
       kAboutOne + "Y\n"},
      {"new name", "ONE.SEQ", false, "r\nthree\n", Answer{"three.SEQ", false}, false,
       kAboutOne + "R\nNew name? three\n"},
      {"new name with its own extension", "ONE.SEQ", false, "r\nthree.txt\n",
       Answer{"three.txt", false}, false, kAboutOne + "R\nNew name? three.txt\n"},
      {"new name that exists too", "ONE.SEQ", false, "r\nTWO\ny", Answer{"TWO.SEQ", true}, false,
       kAboutOne + "R\nNew name? TWO\n" +
           "YANK: Warning! TWO.SEQ already exists. Overwrite (y/n/a/r)? Y\n"},
      {"new name in another letter case", "ONE.SEQ", false, "r\ntwo\n", Answer{"two.SEQ", false},
       false, kAboutOne + "R\nNew name? two\n"},
      {"empty line asks again", "ONE.SEQ", false, "r\n\nn", std::nullopt, false,
       kAboutOne + "R\nNew name? \n" + kAboutOne + "N\n"},
      {"a name elsewhere, as typed", "ONE.SEQ", false, "r\n../x\n", Answer{"../x.SEQ", false},
       false, kAboutOne + "R\nNew name? ../x\n"},
      {"no line comes", "ONE.SEQ", false, "r", std::nullopt, false,
       kAboutOne + "R\nNew name? \n" + kAboutOne + "N\n"},
  };
  for (const Case& c : cases) {
    UseScriptedInput(c.keys);
    out.clear();
    // A copy, since AskOverwrite sets it on the answer A and the cases are const.
    bool overwriteAll = c.overwriteAll;
    EXPECT_EQ(AskOverwrite(c.target, ".SEQ", overwriteAll), c.chosen) << c.what;
    EXPECT_EQ(overwriteAll, c.overwriteAllAfter) << c.what;
    FlushOutput();
    EXPECT_EQ(out, c.shown) << c.what;
  }
}

}  // namespace
}  // namespace geos
