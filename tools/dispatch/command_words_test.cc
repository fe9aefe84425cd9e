#include "tools/dispatch/command_words.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "tests/support/runner.h"
#include "tools/dispatch/quote.h"

namespace geos {
namespace {

using Words = std::vector<std::string>;

class CommandWordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::getcwd(old_, sizeof old_), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  }
  void TearDown() override {
    SetCommandInterpreter("");
    ASSERT_EQ(::chdir(old_), 0);
  }
  void Script(const std::string& name, const std::string& text, mode_t mode = 0755) {
    test::WriteFile(dir / name, text);
    ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0);
  }
  // An interpreter that notes each command line it is given, then lets
  // /bin/sh run it.
  void NotingInterpreter() {
    Script("noting-sh",
           "#!/bin/sh\nprintf '%s\\n' \"$2\" >> " + dir / "shell.log" + "\nexec /bin/sh \"$@\"\n");
    SetCommandInterpreter(dir / "noting-sh");
  }
  std::string ShellLog() {
    std::string log = test::ReadFile(dir / "shell.log");
    ::unlink((dir / "shell.log").c_str());
    return log;
  }
  // What /bin/sh itself makes of each command: one line per command, each
  // word in <>.
  std::vector<std::string> ShellSplits(const std::vector<std::string>& commands) {
    std::string script;
    for (const std::string& c : commands) script += "printf '<%s>' " + c + "\necho\n";
    test::WriteFile(dir / "split.sh", script);
    EXPECT_EQ(RunCommandLine("/bin/sh split.sh > split.out").status, 0);
    std::string out = test::ReadFile(dir / "split.out");
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos;
         start = end + 1) {
      lines.push_back(out.substr(start, end - start));
    }
    return lines;
  }
  static std::string Marked(const Words& words) {
    std::string line;
    for (const std::string& w : words) line += "<" + w + ">";
    return line;
  }

  test::TempDir dir;
  char old_[4096];
};

// Marks a table row that has to be left to the shell.
const std::optional<Words> kShell = std::nullopt;

// Every character that may stand inside quotes: all but the quote, the
// line break and the zero byte.
std::string Quotable() {
  std::string s;
  for (int c = 1; c < 256; ++c) {
    if (c != '\'' && c != '\n') s += static_cast<char>(c);
  }
  return s;
}

TEST_F(CommandWordsTest, WordsOrTheShell) {
  struct Case {
    std::string command;
    std::optional<Words> words;
  };
  const std::string everyQuotable = Quotable();
  const Case cases[] = {
      {"grafout A1.CVT /Q /F", Words{"grafout", "A1.CVT", "/Q", "/F"}},
      {"  prosout\tx.cvt   /F \t", Words{"prosout", "x.cvt", "/F"}},
      {"p --level=3 a,b x:y u@h 50%", Words{"p", "--level=3", "a,b", "x:y", "u@h", "50%"}},
      {"./step conv 0 'my file.cvt'", Words{"./step", "conv", "0", "my file.cvt"}},
      {"p 'it'\\''s.cvt'", Words{"p", "it's.cvt"}},
      {"p it\\'s", Words{"p", "it's"}},
      {"p '$(id)' 'a&b|c>d' 'C:\\GEOS\\' 'x; touch H' '\"' '*?[~#()`'",
       Words{"p", "$(id)", "a&b|c>d", "C:\\GEOS\\", "x; touch H", "\"", "*?[~#()`"}},
      {"p '' a''b 'c'd'e f'", Words{"p", "", "ab", "cde f"}},
      {"p '" + everyQuotable + "'", Words{"p", everyQuotable}},
      {"/bin/echo -e x", Words{"/bin/echo", "-e", "x"}},
      {"./true", Words{"./true"}},
      {"p A=1", Words{"p", "A=1"}},
      // Shell syntax, in a word and at its start.
      {"p a;b", kShell},
      {"p a|b", kShell},
      {"p a&b", kShell},
      {"p a<b", kShell},
      {"p a>b", kShell},
      {"p a$b", kShell},
      {"p a`b`", kShell},
      {"p a*", kShell},
      {"p a?", kShell},
      {"p a[b]", kShell},
      {"p ~", kShell},
      {"p ~/a", kShell},
      {"p (a)", kShell},
      {"p a)", kShell},
      {"p #a", kShell},
      {"p a#b", kShell},
      {"p a\nb", kShell},
      {"p 'a\nb'", kShell},
      {"p a\\b", kShell},
      {"p \\\\", kShell},
      {"p 'a", kShell},
      {"p a'b'c'", kShell},
      {"p \"a\"", kShell},
      {"p {a,b}", kShell},
      {"p !a", kShell},
      {"p a^b", kShell},
      {"p a\rb", kShell},
      {"p \xC3\xA9", kShell},
      {std::string("p a\0b", 5), kShell},
      {std::string("p 'a\0b'", 7), kShell},
      // What the shell does itself: builtins (quoted too), reserved words,
      // assignments, no program.
      {"echo -e x", kShell},
      {"'echo' x", kShell},
      {"exit 3", kShell},
      {"true", kShell},
      {"pwd", kShell},
      {"kill 1", kShell},
      {"test -f x", kShell},
      {"[ -f x ]", kShell},
      {"cd /", kShell},
      {". x", kShell},
      {": x", kShell},
      {"if x", kShell},
      {"A=1 p", kShell},
      {"'' p", kShell},
      {"", kShell},
      {" \t ", kShell},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainCommandWords(c.command), c.words) << c.command;
}

// The words of any command, to look at: split at blanks and operators,
// quotes and escapes taken away.
TEST_F(CommandWordsTest, SplitOfEveryCommand) {
  struct Case {
    std::string command;
    Words words;
    bool plain;
  };
  const Case cases[] = {
      {"grafout 'a b' /Q", Words{"grafout", "a b", "/Q"}, true},
      {"p '' x", Words{"p", "", "x"}, true},
      {"cd out && grafout ../%F /F", Words{"cd", "out", "grafout", "../%F", "/F"}, false},
      {"a;b|c&d(e)f<g>h`i`$j\nk", Words{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"},
       false},
      {"sh -c \"yank 'X'\"", Words{"sh", "-c", "yank 'X'"}, false},
      {"p a\\;b \\\\", Words{"p", "a;b", "\\"}, false},
      {"p 'open", Words{"p", "open"}, false},
      {"p a*", Words{"p", "a*"}, false},
      {"p \\", Words{"p", ""}, false},
      {"", Words{}, true},
  };
  for (const Case& c : cases) {
    CommandSplit split = SplitCommand(c.command);
    EXPECT_EQ(split.words, c.words) << c.command;
    EXPECT_EQ(split.plain, c.plain) << c.command;
  }
}

// Whatever we split, the shell splits the same way: the table's plain
// commands, file names quoted as the % escapes quote them, and commands
// made at random of characters on both sides of the line.
TEST_F(CommandWordsTest, SplitsAsTheShellDoes) {
  std::vector<std::string> commands = {
      "grafout A1.CVT /Q /F",
      "  prosout\tx.cvt   /F \t",
      "p --level=3 a,b x:y u@h 50%",
      "p 'it'\\''s.cvt'",
      "p it\\'s",
      "p '' a''b 'c'd'e f'",
  };
  for (const char* name : {"my file.cvt", "it's", "a\"b", "50%PATH%", "C:\\GEOS\\", "a&b|c>d",
                           "x; touch HACKED", "$(id)", "''\\'", "\x01\x7F\x8E\xFF"}) {
    commands.push_back("./step conv 0 " + QuoteValue(name, QuoteStyle::kShell) + " /F");
  }
  const std::string alphabet = "ab =%,-./:\t\'\\;$*\"#~(";
  commands.push_back("p '" + Quotable() + "'");
  std::mt19937 rng(15);
  std::size_t rejected = 0;
  while (commands.size() < 400) {
    std::string command = "p ";
    for (std::size_t n = rng() % 12; n > 0; --n) command += alphabet[rng() % alphabet.size()];
    if (PlainCommandWords(command)) {
      commands.push_back(command);
    } else {
      ++rejected;
    }
  }
  EXPECT_GT(rejected, 100u) << "the random commands reach both sides";
  std::vector<std::string> shell = ShellSplits(commands);
  ASSERT_EQ(shell.size(), commands.size());
  for (std::size_t i = 0; i < commands.size(); ++i) {
    std::optional<Words> words = PlainCommandWords(commands[i]);
    ASSERT_TRUE(words) << commands[i];
    EXPECT_EQ(Marked(*words), shell[i]) << commands[i];
  }
}

TEST_F(CommandWordsTest, PlainCommandsStartWithoutTheInterpreter) {
  // The step notes each argument with a "|" after it and exits with its first argument: "./step 3
  // 'my file.cvt'" leaves "3|my file.cvt|" and status 3.
  Script("step", "#!/bin/sh\nprintf '%s|' \"$@\" >> log\necho >> log\nexit $1\n");
  NotingInterpreter();
  struct Case {
    std::string command;
    uint16_t status;
    std::string log;  // what the step noted
    bool throughShell;
  };
  const std::string quoted = QuoteValue("it's a \"x; y\" $(id)", QuoteStyle::kShell);
  // The quoted line break takes the way through the shell although the word is passed on whole;
  // "exit 5" never starts the step and leaves no log.
  const Case cases[] = {
      {"./step 0 a", 0, "0|a|\n", false},
      {"./step 3 'my file.cvt'", 3, "3|my file.cvt|\n", false},
      {"./step 0 " + quoted, 0, "0|it's a \"x; y\" $(id)|\n", false},
      {"./step 4 a > /dev/null", 4, "4|a|\n", true},
      {"./step 0 " + quoted + " | cat", 0, "0|it's a \"x; y\" $(id)|\n", true},
      {"./step 0 'line\nbreak'", 0, "0|line\nbreak|\n", true},
      {"exit 5", 5, "", true},
  };
  for (const Case& c : cases) {
    ::unlink("log");
    CommandOutcome o = RunCommand(c.command);
    EXPECT_TRUE(o.started) << c.command;
    EXPECT_EQ(o.status, c.status) << c.command;
    EXPECT_EQ(::access("log", F_OK) == 0 ? test::ReadFile(dir / "log") : "", c.log) << c.command;
    // After a direct start there is no shell.log to read, which counts as empty.
    std::string shellLog = ::access("shell.log", F_OK) == 0 ? ShellLog() : "";
    EXPECT_EQ(shellLog, c.throughShell ? c.command + "\n" : "") << c.command;
  }
}

// A program that cannot be executed gets what the shell makes of it: its
// message, and its status.
TEST_F(CommandWordsTest, ProgramsThatCannotRunFailAsInTheShell) {
  Script("data.txt", "not a program\n", 0644);
  Script("no-first-line", "exit 6\n");  // a script without #!: the shell runs it
  ASSERT_EQ(::mkdir("folder", 0755), 0);
  NotingInterpreter();
  struct Case {
    std::string command;
    uint16_t status;
  };
  const Case cases[] = {
      {"no-such-program-here x", 127},
      {"./no-such-program-here", 127},
      {"./data.txt", 126},
      {"./folder", 126},
      {"./no-first-line", 6},
  };
  for (const Case& c : cases) {
    // The redirection makes the command no longer plain, so this run goes to the shell at once and
    // gives the status that the direct attempt below has to match.
    CommandOutcome o = RunCommand(c.command + " 2>/dev/null");
    EXPECT_EQ(o.status, c.status) << c.command << " through the shell";
    o = RunCommand(c.command);
    EXPECT_TRUE(o.started) << c.command;
    EXPECT_EQ(o.status, c.status) << c.command;
    EXPECT_EQ(ShellLog(), c.command + " 2>/dev/null\n" + c.command + "\n")
        << "the shell was asked after the direct start failed";
  }
  // With no interpreter at this path either, the direct start and the shell both fail, and the
  // error of the second is the one reported.
  SetCommandInterpreter(dir / "no-shell");
  CommandOutcome o = RunCommand("no-such-program-here");
  EXPECT_FALSE(o.started);
  EXPECT_EQ(o.error, ENOENT) << "the interpreter's own error, as before";
}

// Without PATH the shell searches a list of its own: a program named
// without a directory is left to it.
TEST_F(CommandWordsTest, NoPathLeavesTheSearchToTheShell) {
  Script("step", "#!/bin/sh\nexit 7\n");
  NotingInterpreter();
  // Copied into a string, because the pointer from getenv need not stay valid once the variable is
  // removed.
  std::string path = std::getenv("PATH");
  ASSERT_EQ(::unsetenv("PATH"), 0);
  CommandOutcome bare = RunCommand("sleep 0");
  CommandOutcome local = RunCommand("./step");
  std::string log = ShellLog();
  // PATH is restored before the results are checked.
  ASSERT_EQ(::setenv("PATH", path.c_str(), 1), 0);
  EXPECT_EQ(bare.status, 0);
  EXPECT_EQ(local.status, 7);
  // "./step" contains a slash and needs no search, so it starts directly even without PATH; just
  // the bare name reaches the shell.
  EXPECT_EQ(log, "sleep 0\n");
}

}  // namespace
}  // namespace geos
