#include "tests/support/runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace geos::test {

namespace fs = std::filesystem;

// The build's tool folder, the one way the tests learn it (tests/support's
// CMakeLists.txt).
std::string ToolPath(const std::string& name) { return std::string(GEOS_TOOL_DIR) + "/" + name; }

namespace {

std::string LinesOf(std::string_view transcript, bool diagnostics) {
  std::string kept;
  bool ended = false;  // a FATAL line ends the run: what follows is its usage line
  while (!transcript.empty()) {
    std::size_t end = std::min(transcript.find('\n'), transcript.size() - 1) + 1;
    std::string_view line = transcript.substr(0, end);
    ended = ended || line.starts_with("FATAL: ");
    bool diagnostic = ended || line.starts_with("ERROR: ") || line.starts_with("WARNING: ");
    if (diagnostic == diagnostics) kept += line;
    transcript.remove_prefix(end);
  }
  return kept;
}

}  // namespace

std::string ReportLines(std::string_view transcript) { return LinesOf(transcript, false); }
std::string DiagnosticLines(std::string_view transcript) { return LinesOf(transcript, true); }

namespace {

// Another user cannot reach a program inside a checkout whose folders only
// their owner may enter, so a run as nobody starts a copy in an open folder.
struct ProgramFor {
  // The copy keeps its file name, so the last part of argv[0] stays the same. The folder lives as
  // long as this object, which RunProgram holds until the child has been reaped.
  ProgramFor(const std::string& program, bool otherUser) : path(program) {
    if (!otherUser) return;
    open.emplace(TempDir::Access::Everyone);
    path = *open / fs::path(program).filename().string();
    fs::copy_file(program, path);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  std::optional<TempDir> open;
  std::string path;
};

}  // namespace

RunResult RunProgram(const std::string& programPath, const std::vector<std::string>& args,
                     const RunOptions& options) {
  ProgramFor copy(programPath, options.asNobody && geteuid() == 0);
  const std::string& program = copy.path;
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 ||
      pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> argvStore{program};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (options.newSession) setsid();
    if (options.asNobody && geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
    }
    dup2(inPipe[0], 0);
    if (!options.stdoutPath.empty()) {
      int fd = open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) _exit(126);
      dup2(fd, 1);
    } else if (options.stdoutToClosedPipe) {
      int ends[2];
      if (pipe(ends) != 0) _exit(126);
      dup2(ends[1], 1);
      close(ends[0]);
      close(ends[1]);
    } else {
      dup2(outPipe[1], 1);
    }
    if (!options.stderrPath.empty()) {
      int fd = open(options.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) _exit(126);
      dup2(fd, 2);
    } else {
      dup2(options.stderrToStdout ? 1 : errPipe[1], 2);
    }
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : options.env) setenv(k.c_str(), v.c_str(), 1);
    signal(SIGPIPE, SIG_DFL);
    if (options.fileSizeLimit > 0) {
      // The write fails (EFBIG) instead of the signal ending the program.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                   static_cast<rlim_t>(options.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);

  RunResult result;
  std::size_t written = 0;
  int inFd = inPipe[1];
  if (options.input.empty()) {
    close(inFd);
    inFd = -1;
  }
  signal(SIGPIPE, SIG_IGN);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  int outFd = outPipe[0], errFd = errPipe[0];
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0 || poll(fds, n, left) == 0) {
      kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inFd) {
        ssize_t w = write(inFd, options.input.data() + written, options.input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        if (w < 0 || written == options.input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buffer[65536];
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      if (r <= 0) {
        close(fds[i].fd);
        (fds[i].fd == outFd ? outFd : errFd) = -1;
        continue;
      }
      (fds[i].fd == outFd ? result.out : result.err).append(buffer, static_cast<std::size_t>(r));
    }
  }
  if (inFd >= 0) close(inFd);
  if (outFd >= 0) close(outFd);
  if (errFd >= 0) close(errFd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

RunResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                  const RunOptions& options) {
  return RunProgram(ToolPath(tool), args, options);
}

TempDir::TempDir(Access access) {
  // /tmp is open to every user on any Linux system; TMPDIR may lie in a
  // folder that only its owner may enter.
  fs::path base = access == Access::Everyone ? fs::path("/tmp") : fs::temp_directory_path();
  std::string pattern = (base / "geostest.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (access == Access::Everyone && chmod(path_.c_str(), 0755) != 0)
    throw std::runtime_error("chmod failed");
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken its own rights to the folder away; they are needed to empty it. Errors
  // go to ec, so the destructor does not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Files() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename());
  // A directory is listed in no fixed order; sorting lets tests compare the names directly.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

Bytes ReadBytes(const std::string& path) {
  std::string s = ReadFile(path);
  return Bytes(s.begin(), s.end());
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that could not be opened is caught here too, since the write on a failed stream leaves
  // it failed.
  if (!f) throw std::runtime_error("cannot write " + path);
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace geos::test
