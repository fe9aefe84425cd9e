// DISPATCH's shell-script batches as a user runs them: the script written
// for a folder of converted files, run with sh in a copy of the folder,
// makes the same files as DISPATCH running the commands itself, and runs
// nothing that a file name holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/font_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

// Notes its first argument and the converted file (third) in log and ends
// with the code given as second argument.
const char kStep[] = "#!/bin/sh\nprintf '%s %s\\n' \"$1\" \"$3\" >> log\nexit $2\n";

const char kConfig[] =
    "# geoWrite: a step, then the text\n"
    "DOC   \"Write Image\"  ./step write 0 %F; prosout %F /F\n"
    "# photo scraps: the first entry fails in its second command\n"
    "*     \"Photo\"  ./step photo1 0 %F; ./step photo1b 5 %F; ./step never 0 %F\n"
    "*     \"Photo\"  ./step photo2 0 %F; ./step photo3 0 %F\n"
    "*     \"Photo\"  ./step never2 0 %F\n"
    "FONT  \"\"       ./step font 9 %F\n"
    "FONT  \"\"       fontout %F /F\n"
    "*     \"\"       ./step any 0 %F\n";

class DispatchScriptTest : public ::testing::Test {
 protected:
  // The same folder twice: one for DISPATCH itself, one for the script.
  void SetUp() override {
    for (TempDir* d : {&direct, &scripted}) {
      WriteFile(*d / "step", kStep);
      ASSERT_EQ(::chmod((*d / "step").c_str(), 0755), 0);
      WriteFile(*d / "dispatch.CFG", kConfig);
    }
  }
  void Add(const std::string& name, const Bytes& cvt) {
    for (TempDir* d : {&direct, &scripted}) WriteBytes(*d / name, cvt);
  }
  RunOptions In(const TempDir& d) {
    const char* path = std::getenv("PATH");
    std::string tools = ToolPath("");
    tools.pop_back();  // the tools' folder, without the trailing "/"
    return {.cwd = d.path(), .env = {{"PATH", tools + ":" + (path ? path : "/usr/bin:/bin")}}};
  }
  TempDir direct;
  TempDir scripted;
};

TEST_F(DispatchScriptTest, ScriptMakesTheSameFilesAndRunsNothingElse) {
  const Bytes write =
      WriteImageFile().Chain(0, PageBuilder().Text("Hello").Paragraph().Build()).Build();
  const Bytes photo = CvtBuilder().Seq().Class("Photo Scrap V1.1").Build();
  const Bytes font = FontBuilder().Name("Tiny").Size(6, 4, 3).Build();
  const Bytes other = CvtBuilder().GeosType(4).Class("System").Build();
  Add("a $(touch PWNED1).CVT", write);
  Add("b `touch PWNED2`.CVT", photo);
  Add("it's \"quoted\".CVT", font);
  Add("-dash x;y&z|w.CVT", other);
  Add("line\nbreak.CVT", other);
  Add("plain.CVT", photo);

  RunResult run = RunTool("dispatch", {"*.CVT"}, In(direct));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  RunResult writeScript = RunTool("dispatch", {"*.cvt", "CONVERT.sh"}, In(scripted));
  ASSERT_EQ(writeScript.exitCode, 0) << writeScript.out;

  const std::string script = ReadFile(scripted / "CONVERT.sh");
  EXPECT_EQ(script.substr(0, 10), "#!/bin/sh\n");
  EXPECT_EQ(script.find('\r'), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat((scripted / "CONVERT.sh").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0100, 0u) << "executable";

  RunResult sh = RunProgram("/bin/sh", {"CONVERT.sh"}, In(scripted));
  EXPECT_EQ(sh.exitCode, 0) << sh.out << sh.err;
  EXPECT_EQ(sh.err, "");

  // What ran, in which order, is in log; what the converters made beside it.
  std::vector<std::string> made = scripted.Files();
  std::erase(made, "CONVERT.sh");
  ASSERT_EQ(made, direct.Files());
  for (const std::string& name : made) {
    EXPECT_EQ(ReadBytes(scripted / name), ReadBytes(direct / name)) << name;
  }
  EXPECT_EQ(ReadFile(direct / "log"),
            "any ./-dash x;y&z|w.CVT\n"  // never read as options
            "write a $(touch PWNED1).CVT\n"
            "photo1 b `touch PWNED2`.CVT\nphoto1b b `touch PWNED2`.CVT\n"
            "photo2 b `touch PWNED2`.CVT\nphoto3 b `touch PWNED2`.CVT\n"
            "font it's \"quoted\".CVT\n"
            "any line\nbreak.CVT\n"
            "photo1 plain.CVT\nphoto1b plain.CVT\nphoto2 plain.CVT\nphoto3 plain.CVT\n");
  for (const char* pwned : {"PWNED1", "PWNED2"}) {
    EXPECT_EQ(std::count(made.begin(), made.end(), pwned), 0) << pwned;
  }
  EXPECT_EQ(std::count(made.begin(), made.end(), "a $(touch PWNED1).TXT"), 1);
  EXPECT_EQ(std::count(made.begin(), made.end(), "it's \"quoted\".FNT"), 1);
  // The script shows each file's name as DISPATCH's batch file does.
  EXPECT_NE(sh.out.find("b `touch PWNED2`.CVT:\n"), std::string::npos) << sh.out;
}

TEST_F(DispatchScriptTest, VerboseScriptShowsTheCommandsItRuns) {
  Add("p q.CVT", CvtBuilder().Seq().Class("Photo Scrap V1.1").Build());
  ASSERT_EQ(RunTool("dispatch", {"*", "v.sh", "/V"}, In(scripted)).exitCode, 0);
  RunResult sh = RunProgram("/bin/sh", {"v.sh"}, In(scripted));
  EXPECT_EQ(sh.exitCode, 0);
  EXPECT_EQ(sh.out, "") << "no name lines when verbose";
  EXPECT_NE(sh.err.find("./step photo1 0 "), std::string::npos) << sh.err;
  EXPECT_EQ(ReadFile(scripted / "log"),
            "photo1 p q.CVT\nphoto1b p q.CVT\nphoto2 p q.CVT\nphoto3 p q.CVT\n");
}

}  // namespace
}  // namespace geos::test
