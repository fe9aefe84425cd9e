#include "host/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/runner.h"

namespace geos {
namespace {

TEST(ProcessTest, StatusOfTheChild) {
  struct Case {
    const char* command;
    uint16_t status;
  };
  // The low byte is the exit code and 0x0100 marks death by a signal. With SIGTERM as 15 the last
  // case expects 0x010F, which no exit code can give, since those end at 0x00FF.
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
    // Holds for the missing program too: the shell did start, and 127 is the shell's own exit code
    // for a command it can't find.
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
  // Goes back before the results are judged, so a failed check can't leave later tests in the
  // temporary directory.
  ASSERT_EQ(::chdir(old), 0);
  EXPECT_TRUE(o.started);
  // The 42 proves that a shell did the arithmetic, and finding the file under dir proves that the
  // child inherited the directory set by chdir.
  EXPECT_EQ(test::ReadFile(dir / "out.txt"), "42\n");
}

TEST(ProcessTest, InterpreterThatCannotStart) {
  SetCommandInterpreter("/nonexistent/sh");
  // The command would succeed under a working shell, so the ENOENT expected below comes from the
  // interpreter's path.
  CommandOutcome o = RunCommandLine("exit 0");
  SetCommandInterpreter("");
  EXPECT_FALSE(o.started);
  EXPECT_EQ(o.error, ENOENT);
}

TEST(ProcessTest, ArgumentVectorWithoutAShell) {
  // Quotes, a semicolon, a substitution and a wildcard all mean something to a shell, so this text
  // must reach the child as it stands.
  const std::string argument = "it's a \"x; y\" $(id) *";
  struct Case {
    std::vector<std::string> arguments;
    bool started;
    int error;
    uint16_t status;
  };
  // The "sh" after a script becomes $0, so the arguments behind it count from $1. The case with $#
  // = 2 fails if "a b" is split or the empty argument dropped. Programs that can't start leave
  // status 0 and report through error.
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
    // back() on an empty vector is undefined, and the last case has no arguments.
    std::string shown = c.arguments.empty() ? "(none)" : c.arguments.back();
    CommandOutcome o = RunArgumentVector(c.arguments);
    EXPECT_EQ(o.started, c.started) << shown;
    EXPECT_EQ(o.execFailed, !c.started) << shown << ": it never ran";
    EXPECT_EQ(o.error, c.error) << shown;
    EXPECT_EQ(o.status, c.status) << shown;
  }
}

// A small program in a folder of its own: a shell script that exits with
// the given code, executable or not.
void WriteProgram(const std::string& path, int code, bool executable) {
  test::WriteFile(path, "#!/bin/sh\nexit " + std::to_string(code) + "\n");
  // Sets the mode outright, so it doesn't depend on the umask. A failed ASSERT leaves this helper
  // but not the test that called it.
  ASSERT_EQ(::chmod(path.c_str(), executable ? 0755 : 0644), 0);
}

TEST(ProcessTest, ProgramsAreFoundAlongPathAsTheShellFindsThem) {
  test::TempDir dir;
  for (const char* sub : {"a", "b", "c", "d"}) std::filesystem::create_directory(dir / sub);
  WriteProgram(dir / "a/prog", 1, false);             // not executable: passed over
  std::filesystem::create_directory(dir / "b/prog");  // a folder: passed over
  WriteProgram(dir / "c/prog", 6, true);
  WriteProgram(dir / "d/prog", 7, true);  // behind the first one found
  WriteProgram(dir / "a/only", 1, false);
  const char* saved = std::getenv("PATH");
  std::string oldPath = saved != nullptr ? saved : "";
  struct Case {
    std::string path;
    const char* program;
    bool started;
    int error;
    uint16_t status;
  };
  const Case cases[] = {
      {dir / "a" + ":" + dir / "b" + ":" + dir / "c" + ":" + dir / "d", "prog", true, 0, 6},
      {dir / "d" + ":" + dir / "c", "prog", true, 0, 7},  // a new PATH is searched anew
      {dir / "a" + ":" + dir / "b", "prog", false, EACCES, 0},
      {dir / "a", "only", false, EACCES, 0},
      {dir / "b", "only", false, ENOENT, 0},
  };
  for (const Case& c : cases) {
    ::setenv("PATH", c.path.c_str(), 1);
    CommandOutcome o = RunArgumentVector({c.program});
    EXPECT_EQ(o.started, c.started) << c.path << " " << c.program;
    EXPECT_EQ(o.error, c.error) << c.path << " " << c.program;
    EXPECT_EQ(o.status, c.status) << c.path << " " << c.program;
  }
  // An empty entry is the current directory.
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir((dir / "c").c_str()), 0);
  ::setenv("PATH", (":" + dir / "d").c_str(), 1);
  CommandOutcome here = RunArgumentVector({"prog"});
  ASSERT_EQ(::chdir(old), 0);
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(here.status, 6);
}

// An empty handler differs from SIG_IGN: exec resets a handled signal to its default but leaves an
// ignored one ignored.
void Ignore(int) {}

TEST(ProcessTest, ChildStartsWithDefaultSignalsAndOurMask) {
  // A signal handled here is the default again in the child (it ends the
  // child), one ignored here stays ignored, one blocked here stays
  // blocked; the handler here is untouched by the child's changes.
  struct sigaction handler {};
  handler.sa_handler = Ignore;
  ASSERT_EQ(::sigaction(SIGUSR1, &handler, nullptr), 0);
  ASSERT_NE(::signal(SIGUSR2, SIG_IGN), SIG_ERR);
  sigset_t blocked, old;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGHUP);
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, &blocked, &old), 0);
  struct Case {
    std::vector<std::string> arguments;
    uint16_t status;
  };
  // USR1 kills the shell before it reaches exit 5; USR2 is ignored and HUP stays pending, so both
  // of those go on to 5. The grep case reads the child's blocked mask, where SIGHUP, signal 1, is
  // the lowest bit: a hex value ending in 1 after zeros means that nothing else is blocked.
  const Case cases[] = {
      {{"sh", "-c", "kill -USR1 $$; exit 5"}, static_cast<uint16_t>(0x0100 | SIGUSR1)},
      {{"sh", "-c", "kill -USR2 $$; exit 5"}, 5},
      {{"sh", "-c", "kill -HUP $$; exit 5"}, 5},
      {{"grep", "-q", "^SigBlk:[[:space:]]*0*1$", "/proc/self/status"}, 0},
  };
  for (const Case& c : cases) {
    CommandOutcome o = RunArgumentVector(c.arguments);
    EXPECT_TRUE(o.started) << c.arguments.back();
    EXPECT_EQ(o.status, c.status) << c.arguments.back();
  }
  ASSERT_EQ(::sigprocmask(SIG_SETMASK, &old, nullptr), 0);
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGUSR1, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, &Ignore);
  ::signal(SIGUSR1, SIG_DFL);
  ::signal(SIGUSR2, SIG_DFL);
}

TEST(ProcessTest, ProgramPathIsThisTest) {
  std::string path = ProgramPath();
  ASSERT_FALSE(path.empty());
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path would be
  // compared.
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "host_test");
}

}  // namespace
}  // namespace geos
