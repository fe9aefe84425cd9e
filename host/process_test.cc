#include "host/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "tests/support/runner.h"

namespace geos {
namespace {

TEST(ProcessTest, StatusOfTheChild) {
  struct Case {
    const char* command;
    uint16_t status;
  };
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"exit 255", 255},
      {"true; false", 1},
      {"no-such-program-here 2>/dev/null", 127},
      {"kill -TERM $$", static_cast<uint16_t>(0x0100 | SIGTERM)},
  };
  for (const Case& c : cases) {
    CommandOutcome o = RunCommandLine(c.command);
    EXPECT_TRUE(o.started) << c.command;
    EXPECT_EQ(o.status, c.status) << c.command;
  }
}

TEST(ProcessTest, CommandRunsThroughTheShellInTheCurrentDirectory) {
  test::TempDir dir;
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  CommandOutcome o = RunCommandLine("echo \"$((6 * 7))\" > out.txt");
  ASSERT_EQ(::chdir(old), 0);
  EXPECT_TRUE(o.started);
  EXPECT_EQ(test::ReadFile(dir / "out.txt"), "42\n");
}

TEST(ProcessTest, InterpreterThatCannotStart) {
  SetCommandInterpreter("/nonexistent/sh");
  CommandOutcome o = RunCommandLine("exit 0");
  SetCommandInterpreter("");
  EXPECT_FALSE(o.started);
  EXPECT_EQ(o.error, ENOENT);
}

TEST(ProcessTest, ArgumentVectorWithoutAShell) {
  const std::string argument = "it's a \"x; y\" $(id) *";
  struct Case {
    std::vector<std::string> arguments;
    bool started;
    int error;
    uint16_t status;
  };
  const Case cases[] = {
      {{"/bin/sh", "-c", "exit 3"}, true, 0, 3},
      {{"sh", "-c", "exit 4"}, true, 0, 4},  // found along PATH
      {{"sh", "-c", "test \"$1\" = \"$2\"", "sh", argument, argument}, true, 0, 0},
      {{"sh", "-c", "test $# = 2", "sh", "a b", ""}, true, 0, 0},
      {{"sh", "-c", "kill -TERM $$"}, true, 0, static_cast<uint16_t>(0x0100 | SIGTERM)},
      {{"no-such-program-here"}, false, ENOENT, 0},
      {{"/nonexistent/sh", "-c", "exit 0"}, false, ENOENT, 0},
      {{"/etc/passwd"}, false, EACCES, 0},
      {{}, false, EINVAL, 0},
  };
  for (const Case& c : cases) {
    std::string shown = c.arguments.empty() ? "(none)" : c.arguments.back();
    CommandOutcome o = RunArgumentVector(c.arguments);
    EXPECT_EQ(o.started, c.started) << shown;
    EXPECT_EQ(o.execFailed, !c.started) << shown << ": it never ran";
    EXPECT_EQ(o.error, c.error) << shown;
    EXPECT_EQ(o.status, c.status) << shown;
  }
}

TEST(ProcessTest, ProgramPathIsThisTest) {
  std::string path = ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "host_test");
}

}  // namespace
}  // namespace geos
