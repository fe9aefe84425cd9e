#include "host/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frame/output.h"
#include "frame/run.h"
#include "tests/support/capture.h"

namespace geos {
namespace {

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override { test::CaptureOutput(out); }
  void TearDown() override {
    SetOutputSink({});
    StartTerminal();
  }
  std::string out;
};

TEST_F(TerminalTest, KeysLinesAndTheEndOfInput) {
  // Piped answers come a line each: the line end after a key belongs to it,
  // an empty line is Enter, and a line typed after a key is read whole.
  UseScriptedInput("y\n\nr\r\nname one\nlast");
  EXPECT_EQ(ReadKey(), 'y');
  EXPECT_EQ(ReadKey(), kKeyEnter);
  EXPECT_EQ(ReadKey(), 'r');
  EXPECT_EQ(ReadLine(), "name one");
  EXPECT_EQ(ReadLine(), "last");  // a last line without its line end
  EXPECT_EQ(ReadLine(), std::nullopt);
  EXPECT_EQ(ReadKey(), kEndOfInput);
  EXPECT_EQ(ReadKey(), kEndOfInput);
  // Without a terminal the lines read are echoed with the reports.
  EXPECT_EQ(out, "name one\nlast\n");
}

TEST_F(TerminalTest, AnswersALineEachOrAllInOneLine) {
  struct Case {
    std::string input;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"y\nn\ny\n", {'y', 'n', 'y', kEndOfInput}},
      {"y\r\nn\r\n", {'y', 'n', kEndOfInput}},
      {"qy", {'q', 'y', kEndOfInput}},
      {"\n\n", {kKeyEnter, kKeyEnter, kEndOfInput}},
      {"a\n\nb", {'a', kKeyEnter, 'b', kEndOfInput}},
  };
  for (const Case& c : cases) {
    UseScriptedInput(c.input);
    std::vector<int> keys;
    for (std::size_t i = 0; i < c.keys.size(); ++i) keys.push_back(ReadKey());
    EXPECT_EQ(keys, c.keys);
  }
}

TEST_F(TerminalTest, LongLinesAreCut) {
  UseScriptedInput(std::string(300, 'a') + "\r\nb\n");
  EXPECT_EQ(ReadLine(), std::string(255, 'a'));
  EXPECT_EQ(ReadLine(), "b");
}

TEST_F(TerminalTest, PromptsFollowTheReportsWithoutATerminal) {
  UseScriptedInput("");
  WriteText("report");
  EXPECT_FALSE(PromptsApart());
  AskForKey(" (Y,n)? ");
  EXPECT_EQ(out, "report (Y,n)? ");  // flushed: visible before the key is read
}

// True once the terminal of the pseudo-terminal's master is in key mode
// (no line editing, no echo), as the child sets it when it waits for its
// first key; false when that does not come within 5 s. Asked of the master,
// Linux answers with the settings of the child's side.
bool AwaitKeyMode(int master) {
  for (int tries = 0; tries < 500; ++tries) {
    termios modes{};
    if (tcgetattr(master, &modes) == 0 && (modes.c_lflag & (ICANON | ECHO)) == 0) return true;
    usleep(10000);
  }
  return false;
}

// The real terminal: a child on a pseudo-terminal reads keys and a line and
// reports the codes it got; all that the terminal showed.
std::string KeysOnATerminal(const std::vector<std::string>& typed, int keys, bool thenLine) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    // The parent's test captures the output; the child writes to its terminal.
    SetOutputSink({});
    StartTerminal();
    std::string codes;
    for (int i = 0; i < keys; ++i) codes += std::to_string(ReadKey()) + " ";
    if (thenLine) codes += "[" + ReadLine().value_or("<end>") + "]";
    RestoreTerminal();
    codes = "<" + codes + ">";
    ssize_t n = write(STDOUT_FILENO, codes.data(), codes.size());
    _exit(n == static_cast<ssize_t>(codes.size()) ? 0 : 1);
  }
  std::string screen;
  char buf[256];
  // Reads what the child shows until the mark appears; gives up after 5 s.
  auto readUntil = [&](char mark) {
    while (screen.find(mark) == std::string::npos) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return;
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return;
      screen.append(buf, static_cast<std::size_t>(n));
    }
  };
  // From key mode on, keys are read as typed and not echoed.
  EXPECT_TRUE(AwaitKeyMode(master));
  // Each key as a terminal sends it, all bytes at once, keys apart in time.
  for (const std::string& key : typed) {
    if (write(master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) break;
    usleep(100000);
  }
  readUntil('>');
  kill(pid, SIGKILL);  // still waiting for keys only when the test fails
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return screen;
}

TEST_F(TerminalTest, CursorAndFunctionKeysArriveAsZeroAndTheScanCode) {
  std::string got = KeysOnATerminal(
      {"\x1b[A", "\x1bOP", "\x1b[15~", "\x1b[1;5C", "\x1b[6~", "\x1b[99~", "a", "\r", "\x1b"}, 13,
      false);
  EXPECT_EQ(got, "<0 72 0 59 0 63 0 77 0 81 97 13 27 >");
}

TEST_F(TerminalTest, KeysAreNotEchoedAndALineIsTypedWithEcho) {
  std::string got = KeysOnATerminal({"y", "hello\r"}, 1, true);
  // The key is not shown; the line's echo comes from the terminal, then the result.
  EXPECT_EQ(got, "hello\r\n<121 [hello]>");
}

}  // namespace
}  // namespace geos
