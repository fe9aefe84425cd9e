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

// Starts file with argv, along PATH when search is set, and waits for it.
// posix_spawn reports a failed exec of the child as its result.
CommandOutcome SpawnAndWait(const char* file, char* const argv[], bool search) {
  pid_t pid;
  int error = search ? ::posix_spawnp(&pid, file, nullptr, nullptr, argv, environ)
                     : ::posix_spawn(&pid, file, nullptr, nullptr, argv, environ);
  if (error != 0) return {.execFailed = true, .error = error};
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return {.error = errno};
  }
  CommandOutcome outcome{.started = true};
  if (WIFEXITED(wstatus)) {
    outcome.status = static_cast<uint16_t>(WEXITSTATUS(wstatus));
  } else {
    outcome.status = static_cast<uint16_t>(kEndedBySignal | (WTERMSIG(wstatus) & 0xFF));
  }
  return outcome;
}

}  // namespace

void SetCommandInterpreter(const std::string& path) { interpreter = path; }

CommandOutcome RunCommandLine(const std::string& command) {
  std::string shell = interpreter.empty() ? "/bin/sh" : interpreter;
  std::string dashC = "-c";
  std::string line = command;
  char* argv[] = {shell.data(), dashC.data(), line.data(), nullptr};
  return SpawnAndWait(shell.c_str(), argv, false);
}

CommandOutcome RunArgumentVector(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {.execFailed = true, .error = EINVAL};
  std::vector<std::string> copies = arguments;  // the exec interface takes char*
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  return SpawnAndWait(argv[0], argv.data(), true);
}

std::string ProgramPath() {
  std::vector<char> buffer(4096);
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace geos
