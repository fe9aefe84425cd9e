#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include "host/process.h"

extern char** environ;

namespace geos {
namespace {

std::string interpreter;  // empty: /bin/sh

constexpr uint16_t kEndedBySignal = 0x0100;

// Before its exec the child puts every signal that has a handler here back
// to the default, as exec would; left to itself posix_spawn first asks
// about each signal, told which ones it sets them at once, which halves
// the system calls of a start. Signals ignored here stay ignored in the
// child, as the shell leaves them. They are read at the first start: no
// tool changes which signals it ignores.
const posix_spawnattr_t* SpawnAttributes() {
  static posix_spawnattr_t attr;
  static const bool ready = [] {
    sigset_t toDefault;
    sigemptyset(&toDefault);
    for (int sig = 1; sig < NSIG; ++sig) {
      struct sigaction action {};
      if (sigaction(sig, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
        sigaddset(&toDefault, sig);
      }
    }
    return posix_spawnattr_init(&attr) == 0 &&
           posix_spawnattr_setsigdefault(&attr, &toDefault) == 0 &&
           posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF) == 0;
  }();
  return ready ? &attr : nullptr;
}

// Starts file with argv, along PATH when search is set, and waits for it.
// posix_spawn reports a failed exec of the child as its result.
CommandOutcome SpawnAndWait(const char* file, char* const argv[], bool search) {
  pid_t pid;
  const posix_spawnattr_t* attr = SpawnAttributes();
  int error = search ? ::posix_spawnp(&pid, file, nullptr, attr, argv, environ)
                     : ::posix_spawn(&pid, file, nullptr, attr, argv, environ);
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
