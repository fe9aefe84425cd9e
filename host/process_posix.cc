#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>
#include <vector>

#include "host/process.h"

extern char** environ;

namespace geos {
namespace {

std::string interpreter;  // empty: /bin/sh

constexpr uint16_t kEndedBySignal = 0x0100;

// The signals that have a handler here, which the child puts back to the
// default before its exec: until then it runs in our memory, where one of
// our handlers must not run. Signals ignored here stay ignored in the
// child, as the shell leaves them. They are read at the first start: no
// tool changes its handlers once it starts programs.
const std::vector<int>& HandledSignals() {
  static const std::vector<int> handled = [] {
    std::vector<int> signals;
    for (int sig = 1; sig < NSIG; ++sig) {
      struct sigaction action {};
      if (sigaction(sig, nullptr, &action) == 0 && action.sa_handler != SIG_IGN &&
          action.sa_handler != SIG_DFL) {
        signals.push_back(sig);
      }
    }
    return signals;
  }();
  return handled;
}

// What the child is given, prepared before it exists: between vfork and
// exec it may only read memory, make system calls and leave a number here.
struct Start {
  const char* path;
  char* const* argv;
  const std::vector<int>* handled;
  const sigset_t* mask;  // the mask to run with
  volatile int error;    // set by a child whose exec failed
};

// A child that shares our memory until its exec, as the shell starts its
// programs: no copy of our pages and no new stack, the cheapest start
// there is. Every signal is blocked meanwhile, so that none is handled in
// the child before it has put the handlers back to the default.
__attribute__((noinline)) pid_t StartChild(Start* start) {
  pid_t pid = ::vfork();
  if (pid == 0) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    for (int sig : *start->handled) ::sigaction(sig, &fallback, nullptr);
    ::sigprocmask(SIG_SETMASK, start->mask, nullptr);
    ::execve(start->path, start->argv, environ);
    start->error = errno;
    ::_exit(127);
  }
  return pid;
}

CommandOutcome SpawnAndWait(const char* path, char* const argv[]) {
  sigset_t all, old;
  sigfillset(&all);
  Start start{.path = path, .argv = argv, .handled = &HandledSignals(), .mask = &old, .error = 0};
  ::sigprocmask(SIG_SETMASK, &all, &old);
  pid_t pid = StartChild(&start);
  int startError = errno;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (pid < 0) return {.error = startError};
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return {.error = errno};
  }
  if (start.error != 0) return {.execFailed = true, .error = start.error};
  CommandOutcome outcome{.started = true};
  if (WIFEXITED(wstatus)) {
    outcome.status = static_cast<uint16_t>(WEXITSTATUS(wstatus));
  } else {
    outcome.status = static_cast<uint16_t>(kEndedBySignal | (WTERMSIG(wstatus) & 0xFF));
  }
  return outcome;
}

// The program a name without "/" starts: the first executable regular
// file of that name along PATH (an empty entry is the current directory),
// as the shell finds it; or the error of the search, EACCES when only
// files that may not be executed were found. Each name is looked for once
// while PATH stays the same, as the shell remembers where its commands are.
struct Found {
  std::string path;
  int error = 0;
};

Found SearchPath(const std::string& name) {
  static std::string searchedPath;
  static std::map<std::string, Found> found;
  const char* pathVariable = std::getenv("PATH");
  std::string path = pathVariable != nullptr ? pathVariable : "";
  if (path != searchedPath) {
    found.clear();
    searchedPath = path;
  }
  auto known = found.find(name);
  if (known != found.end()) return known->second;
  Found result{.error = ENOENT};
  std::size_t from = 0;
  while (true) {
    std::size_t colon = path.find(':', from);
    std::string dir =
        path.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (::access(candidate.c_str(), X_OK) == 0) {
        result = {.path = candidate};
        break;
      }
      result.error = EACCES;
    }
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  found[name] = result;
  return result;
}

}  // namespace

void SetCommandInterpreter(const std::string& path) { interpreter = path; }

CommandOutcome RunCommandLine(const std::string& command) {
  std::string shell = interpreter.empty() ? "/bin/sh" : interpreter;
  std::string dashC = "-c";
  std::string line = command;
  char* argv[] = {shell.data(), dashC.data(), line.data(), nullptr};
  return SpawnAndWait(shell.c_str(), argv);
}

CommandOutcome RunArgumentVector(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {.execFailed = true, .error = EINVAL};
  std::vector<std::string> copies = arguments;  // the exec interface takes char*
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (copies[0].find('/') != std::string::npos) return SpawnAndWait(argv[0], argv.data());
  Found program = SearchPath(copies[0]);
  if (program.path.empty()) return {.execFailed = true, .error = program.error};
  return SpawnAndWait(program.path.c_str(), argv.data());
}

std::string ProgramPath() {
  std::vector<char> buffer(4096);
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace geos
