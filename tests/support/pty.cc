#include "tests/support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <cstdlib>
#include <chrono>
#include <stdexcept>

namespace geos::test {

PtySession::PtySession(const std::string& program, const std::vector<std::string>& args,
                       const PtyOptions& options) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  jobControl_ = options.jobControl;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // Must come before the redirections below: it hands over the foreground through standard
    // input, which has to be the terminal still.
    if (options.jobControl) RunAsJob();
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    if (!options.stdoutPath.empty()) {
      int fd = open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
      close(fd);
    }
    // After both closes the pipe has no reader and just standard output as its writer, so the
    // program's first write there fails or raises SIGPIPE.
    if (options.stdoutToClosedPipe) {
      int ends[2];
      if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) _exit(126);
      close(ends[0]);
      close(ends[1]);
    }
    if (options.stdinFromNull) {
      int fd = open("/dev/null", O_RDONLY);
      if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) _exit(126);
      close(fd);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached when execv fails. _exit skips the exit handlers and stream buffers copied from the
    // test process.
    _exit(127);
  }
}

// In the child that leads the terminal's session: forks the program's
// process into a group of its own, gives that group the terminal's
// foreground and waits for it, ending with its exit code; only the
// program's process returns.
void PtySession::RunAsJob() {
  pid_t job = fork();
  if (job < 0) _exit(126);
  if (job == 0) {
    setpgid(0, 0);
    while (tcgetpgrp(STDIN_FILENO) != getpgrp()) usleep(1000);
    return;
  }
  // Parent and child both set the group, so it exists whichever of them runs first; the child then
  // waits until it is in the foreground.
  setpgid(job, job);
  // Once the job has the foreground, this process is in the background, where terminal calls could
  // stop it. Ignoring the signal after the fork leaves the program's own handling untouched.
  signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(STDIN_FILENO, job);
  int status = 0;
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

PtySession::~PtySession() {
  // The job has a group of its own, so killing pid_ alone would not reach it.
  if (jobControl_ && exitCode_ < 0) {
    pid_t group = tcgetpgrp(master_);
    if (group > 0 && group != pid_) kill(-group, SIGKILL);
  }
  if (pid_ > 0 && exitCode_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::Send(std::string_view keys) {
  // A write may take just part of the keys, so the rest is sent in further rounds.
  while (!keys.empty()) {
    ssize_t n = write(master_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot type on the terminal");
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool PtySession::ReadSome(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  int r = poll(&p, 1, timeoutMs);
  if (r <= 0) return false;
  char buf[4096];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;  // EIO once the program closed its side
  for (ssize_t i = 0; i < n; ++i) {
    // The terminal turns a newline into "\r\n"; without the carriage returns tests can search for
    // plain "\n".
    if (buf[i] != '\r') screen_ += buf[i];
  }
  return true;
}

bool PtySession::WaitFor(std::string_view text, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::size_t at = screen_.find(text, mark_);
    if (at != std::string::npos) {
      mark_ = at + text.size();
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0 || !ReadSome(static_cast<int>(left))) {
      if (screen_.find(text, mark_) != std::string::npos) continue;
      return false;
    }
  }
}

std::string PtySession::Screen() const { return screen_; }

int PtySession::Wait(int timeoutMs) {
  if (exitCode_ >= 0) return exitCode_;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Reading while waiting keeps the program from blocking on a full terminal buffer.
    ReadSome(20);
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // Output written just before the exit may still be in the terminal; this collects it until
      // 20 ms pass without any.
      while (ReadSome(20)) {
      }
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    if (std::chrono::steady_clock::now() > end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      // A timeout thus reads like a death by SIGKILL, 128 + 9 = 137, and later calls return the
      // same code.
      exitCode_ = 128 + SIGKILL;
      return exitCode_;
    }
  }
}

void PtySession::Signal(int sig) {
  pid_t group = jobControl_ ? tcgetpgrp(master_) : -1;
  if (group > 0) {
    kill(-group, sig);
  } else {
    kill(pid_, sig);
  }
}

bool PtySession::WaitStopped(int timeoutMs) const {
  for (int waited = 0; waited <= timeoutMs; waited += 5) {
    pid_t group = jobControl_ ? tcgetpgrp(master_) : pid_;
    std::ifstream stat("/proc/" + std::to_string(group) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state is the field after the command name, which ends with ")".
    std::size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T')
      return true;
    usleep(5000);
  }
  return false;
}

bool PtySession::LineModeWithEcho() const {
  // On Linux the master reports the settings of the program's side, so this sees what the program
  // has set.
  termios t{};
  if (tcgetattr(master_, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

}  // namespace geos::test
