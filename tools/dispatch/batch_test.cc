#include "tools/dispatch/batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/capture.h"
#include "tests/support/runner.h"
#include "tools/common/clean_slate_test.h"
#include "tools/dispatch/dispatcher.h"

namespace geos {
namespace {

using test::CvtBuilder;

class BatchTest : public test::CleanSlateTest {
 protected:
  void Configure(const std::string& text) {
    ASSERT_EQ(RunTool([&] { dispatcher.emplace(ParseConfiguration(text)); }), kExitDone);
  }
  // Writes one section per (class, file name) into a new batch file and
  // returns its text.
  std::string Batch(const std::vector<std::pair<std::string, std::string>>& files, bool verbose) {
    std::string path = dir / "out.bat";
    return Write(path, files, verbose);
  }
  std::string Write(const std::string& path,
                    const std::vector<std::pair<std::string, std::string>>& files, bool verbose) {
    batch.reset();
    int code = RunTool([&] {
      batch.emplace(path, verbose);
      dispatcher->SetCommandQuoting(batch->BatchQuoting());
      for (const auto& [cls, name] : files) {
        std::string command = dispatcher->FirstCommand(CvtBuilder().Class(cls).infoBlock, name);
        if (!command.empty()) batch->WriteBatchSection(*dispatcher, command, name);
      }
      batch->CloseBatch();
    });
    EXPECT_EQ(code, kExitDone) << out;
    return test::ReadFile(path);
  }

  test::TempDir dir;
  std::optional<Dispatcher> dispatcher;
  std::optional<BatchFile> batch;  // the file written last
};

TEST_F(BatchTest, SectionsWithLabelsPerFile) {
  Configure("* \"one\" single %F\n* \"two\" A; B\n* \"two\" C\n* \"none\"\n");
  EXPECT_EQ(Batch({{"one", "W.CVT"}, {"none", "N.CVT"}, {"two", "X.CVT"}, {"two", "Y.CVT"}}, false),
            "@ECHO=OFF\r\n"
            "ECHO W.CVT:\r\nsingle W.CVT\r\n"
            "ECHO X.CVT:\r\nA\r\nIF ERRORLEVEL 1 GOTO 2-1\r\nB\r\nIF NOT ERRORLEVEL 1 GOTO end2\r\n"
            ":2-1\r\nC\r\n:end2\r\n"
            "ECHO Y.CVT:\r\nA\r\nIF ERRORLEVEL 1 GOTO 3-1\r\nB\r\nIF NOT ERRORLEVEL 1 GOTO end3\r\n"
            ":3-1\r\nC\r\n:end3\r\n");
  EXPECT_EQ(batch->BatchLabel(), 4u);
}

TEST_F(BatchTest, SeveralEntriesAndVerbose) {
  Configure("* \"\" A\n* \"\" B; C\n* \"\" D;E\n* \"\" F\n");
  // The number after the dash counts just the entries of several commands: A needs no label, B; C
  // gets 1-1 and D; E gets 1-2. The last entry, F, has no next one to skip, so no test follows it.
  EXPECT_EQ(Batch({{"k", "Z.CVT"}}, true),
            "A\r\nIF NOT ERRORLEVEL 1 GOTO end1\r\n"
            "B\r\nIF ERRORLEVEL 1 GOTO 1-1\r\nC\r\nIF NOT ERRORLEVEL 1 GOTO end1\r\n:1-1\r\n"
            "D\r\nIF ERRORLEVEL 1 GOTO 1-2\r\nE\r\nIF NOT ERRORLEVEL 1 GOTO end1\r\n:1-2\r\n"
            "F\r\n:end1\r\n");
}

TEST_F(BatchTest, NamesAreQuotedForTheInterpreter) {
  Configure("* \"\" conv %F /F\n");
  // A percent sign is doubled because the interpreter expands %PATH% even inside double quotes,
  // while the quotes are enough for the & and the blank.
  EXPECT_EQ(Batch({{"", "a&b %PATH%.CVT"}}, false),
            "@ECHO=OFF\r\nECHO \"a&b %%PATH%%.CVT\":\r\nconv \"a&b %%PATH%%.CVT\" /F\r\n");
}

TEST_F(BatchTest, NameWithALineBreakGetsNoSection) {
  // The interpreter ends a line at either byte; the rest of the name would
  // be a command of its own.
  Configure("* \"\" conv %F /F\n");
  for (const char* name : {"x\ntouch HACKED.CVT", "x\r\ntouch HACKED.CVT", "x\rtouch HACKED.CVT"}) {
    out.clear();
    EXPECT_EQ(Batch({{"", name}, {"", "ok.CVT"}}, false),
              "@ECHO=OFF\r\nECHO ok.CVT:\r\nconv ok.CVT /F\r\n");
    EXPECT_EQ(out, "name cannot go into a batch file [line break]\n");
    EXPECT_EQ(batch->BatchLabel(), 2u) << "the refused file uses no label number";
  }
}

TEST_F(BatchTest, ShellScriptNames) {
  struct Case {
    const char* name;
    bool script;
  };
  const Case cases[] = {
      {"convert.sh", true},   {"CONVERT.SH", true}, {"c.Sh", true}, {"dir/.sh", true},
      {"convert.bat", false}, {"convert", false},   {"sh", false},  {"c.shx", false},
      {"dir.sh/c", false},    {"c.sh.bat", false},  {"c.s", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsShellScriptName(c.name), c.script) << c.name;
}

TEST_F(BatchTest, ShellScriptSectionsFollowTheEntries) {
  Configure(
      "* \"one\" single %F\n* \"two\" A; B\n* \"two\" C\n* \"three\" D\n* \"three\" E; F\n"
      "* \"three\" G\n* \"none\"\n");
  const std::string head =
      "#!/bin/sh\n"
      "# Written by DISPATCH. Each command runs in a shell of its own; when one\n"
      "# fails, the commands of the next matching entry run instead.\n";
  EXPECT_EQ(
      Write(dir / "out.sh",
            {{"one", "W.CVT"}, {"none", "N.CVT"}, {"two", "X.CVT"}, {"three", "Y.CVT"}}, false),
      head +
          "\nprintf '%s\\n' 'W.CVT:'\n( single W.CVT )\n"
          "\nprintf '%s\\n' 'X.CVT:'\n{\n  ( A ) &&\n  ( B )\n} || {\n  ( C )\n}\n"
          "\nprintf '%s\\n' 'Y.CVT:'\n{\n  ( D )\n} || {\n  ( E ) &&\n  ( F )\n} || {\n"
          "  ( G )\n}\n");
  EXPECT_EQ(batch->BatchLabel(), 4u);
  struct stat st {};
  ASSERT_EQ(stat((dir / "out.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0100, 0100u) << "the owner may run it";
}

TEST_F(BatchTest, ShellScriptVerboseShowsTheCommands) {
  Configure("* \"\" A %F; B\n* \"\" C\n");
  // The upper-case extension must choose the script as well; with "set -x" the printf lines are
  // left out.
  EXPECT_EQ(Write(dir / "out.SH", {{"", "Z.CVT"}}, true),
            "#!/bin/sh\n"
            "# Written by DISPATCH. Each command runs in a shell of its own; when one\n"
            "# fails, the commands of the next matching entry run instead.\n"
            "set -x\n"
            "\n{\n  ( A Z.CVT ) &&\n  ( B )\n} || {\n  ( C )\n}\n");
}

TEST_F(BatchTest, ShellScriptQuotesNamesInSingleQuotes) {
  // A line break is safe inside single quotes; a "#" in a command must not
  // swallow the closing parenthesis.
  Configure("* \"\" conv %F /F # note\n");
  std::string script =
      Write(dir / "out.sh",
            {{"", "it's $(id) `id` \"x\".CVT"}, {"", "a\nb.CVT"}, {"", "50%PATH%.CVT"}}, false);
  EXPECT_EQ(
      script.substr(script.find("\n\n") + 1),
      "\nprintf '%s\\n' 'it'\\''s $(id) `id` \"x\".CVT:'\n"
      "( conv 'it'\\''s $(id) `id` \"x\".CVT' /F # note\n)\n"
      "\nprintf '%s\\n' 'a?b.CVT:'\n( conv 'a\nb.CVT' /F # note\n)\n"  // shown with "?", passed whole
      "\nprintf '%s\\n' '50%PATH%.CVT:'\n( conv '50%PATH%.CVT' /F # note\n)\n");
  EXPECT_EQ(out, "") << "no name is refused";
  EXPECT_EQ(script.find('\r'), std::string::npos);
}

TEST_F(BatchTest, UncreatableFileIsFatal) {
  SetUsageLine("DISPATCH [/?] filename [batch] [options]");
  std::string path = dir / "missing/out.bat";
  EXPECT_EQ(RunTool([&] { BatchFile batch(path, false); }), kExitFatal);
  FlushOutput();
  EXPECT_EQ(
      out, "FATAL: unable to create file " + path + "\nDISPATCH [/?] filename [batch] [options]\n");
}

}  // namespace
}  // namespace geos
