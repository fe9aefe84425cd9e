// Runs a program on a pseudo-terminal of its own, as a person at a terminal
// would start it: the terminal is its controlling terminal and (unless told
// otherwise) its standard input and output. The test types keys and reads
// what appears on the screen.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace geos::test {

struct PtyOptions {
  std::string cwd;             // empty: the test's own
  std::string stdoutPath;      // when set, standard output goes to this file instead
  bool stdinFromNull = false;  // standard input /dev/null; the terminal stays controlling
  std::vector<std::pair<std::string, std::string>> env;  // set in the program's environment
  // Standard output a pipe whose reading end is closed (the program's
  // output piped into a command that has already ended).
  bool stdoutToClosedPipe = false;
  // The program runs as a job, as a shell with job control starts one: in a
  // process group of its own in the terminal's foreground, its parent in the
  // terminal's session, so that Ctrl-Z stops it. Signal goes to that group.
  bool jobControl = false;
};

class PtySession {
 public:
  PtySession(const std::string& program, const std::vector<std::string>& args,
             const PtyOptions& options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void Send(std::string_view keys);
  // Reads the screen until text appears after the last place waited for;
  // false after the timeout or when the program closed the terminal.
  bool WaitFor(std::string_view text, int timeoutMs = 10000);
  // Everything shown so far, with the terminal's "\r\n" turned into "\n".
  std::string Screen() const;
  // Waits for the end; the exit code, or 128 + signal.
  int Wait(int timeoutMs = 10000);
  void Signal(int sig);
  // With job control: waits until the program's process is stopped (after a
  // Ctrl-Z), so that a continue sent next cannot overtake the stop.
  bool WaitStopped(int timeoutMs = 10000) const;
  // The terminal's settings as the program left them: true when it is back
  // in line mode with echo.
  bool LineModeWithEcho() const;

 private:
  static void RunAsJob();
  bool ReadSome(int timeoutMs);
  int master_ = -1;
  pid_t pid_ = -1;
  std::string screen_;
  std::size_t mark_ = 0;
  int exitCode_ = -1;
  bool jobControl_ = false;
};

}  // namespace geos::test
