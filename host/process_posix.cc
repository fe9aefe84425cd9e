#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/process.h"

extern char** environ;

namespace geos {
namespace {

std::string interpreter;  // empty: /bin/sh

constexpr uint16_t kEndedBySignal = 0x0100;

}  // namespace

void SetCommandInterpreter(const std::string& path) { interpreter = path; }

CommandOutcome RunCommandLine(const std::string& command) {
  std::string shell = interpreter.empty() ? "/bin/sh" : interpreter;
  std::string dashC = "-c";
  std::string line = command;
  char* argv[] = {shell.data(), dashC.data(), line.data(), nullptr};
  pid_t pid;
  // posix_spawn reports a failed exec of the interpreter as its result.
  int error = ::posix_spawn(&pid, shell.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) return {false, error, 0};
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return {false, errno, 0};
  }
  CommandOutcome outcome{true, 0, 0};
  if (WIFEXITED(wstatus)) {
    outcome.status = static_cast<uint16_t>(WEXITSTATUS(wstatus));
  } else {
    outcome.status = static_cast<uint16_t>(kEndedBySignal | (WTERMSIG(wstatus) & 0xFF));
  }
  return outcome;
}

std::string ProgramPath() {
  std::vector<char> buffer(4096);
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace geos
