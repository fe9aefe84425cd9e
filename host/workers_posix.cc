#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "host/workers.h"

namespace geos {
namespace {

// Signals reach the loop through a pipe it polls beside the items' output:
// the handler only writes the signal's number into it.
int wakeRead = -1;
int wakeWrite = -1;

void Wake(int sig) {
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(sig);
  [[maybe_unused]] ssize_t n = ::write(wakeWrite, &byte, 1);
  errno = saved;
}

constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The handlers this run puts in place, and what was there before.
struct Handlers {
  std::vector<std::pair<int, struct sigaction>> saved;

  void Install() {
    Catch(SIGCHLD);
    for (int sig : kStopSignals) {
      struct sigaction old {};
      ::sigaction(sig, nullptr, &old);
      // An ignored signal stays ignored, for us and for the commands.
      if (old.sa_handler != SIG_IGN) Catch(sig);
    }
  }
  void Catch(int sig) {
    struct sigaction action {}, old{};
    action.sa_handler = Wake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(sig, &action, &old);
    saved.emplace_back(sig, old);
  }
  void Restore() const {
    for (const auto& [sig, old] : saved) ::sigaction(sig, &old, nullptr);
  }
};

struct Job {
  std::size_t item = 0;
  pid_t pid = -1;
  std::array<int, 2> fds{-1, -1};  // read ends of its standard output and error (-1: closed)
  std::array<std::string, 2> held;  // what came while an earlier item was still going
  bool exited = false;
  int code = 0;

  bool Done() const { return exited && fds[0] < 0 && fds[1] < 0; }
};

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool SameFile(int a, int b) {
  struct stat sa {}, sb{};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int ExitCodeOf(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  return 128 + WTERMSIG(wstatus);
}

class Runner {
 public:
  explicit Runner(const OrderedRun& run) : run_(run), merged_(SameFile(1, 2)) {}

  OrderedOutcome Go() {
    handlers_.Install();
    while (true) {
      if (!StartWhatFits()) break;
      if (window_.empty()) break;
      if (!Wait()) break;
      if (stopSignal_ != 0) {
        if (Running() == 0) break;
        continue;
      }
      if (!Advance()) break;
    }
    if (outcome_.writeError != 0 || outcome_.startError != 0) EndTheRest();
    handlers_.Restore();
    return outcome_;
  }

  int StopSignal() const { return stopSignal_; }

 private:
  std::size_t Jobs() const { return run_.jobs == 0 ? 1 : run_.jobs; }

  std::size_t Running() const {
    std::size_t n = 0;
    for (const Job& job : window_) n += job.exited ? 0 : 1;
    return n;
  }

  // False when no item can be started while none runs: the run gives up.
  bool StartWhatFits() {
    while (stopSignal_ == 0 && next_ < run_.items && Running() < Jobs()) {
      if (!Start(next_)) {
        // No process to be had now: wait for one of ours to end.
        if (Running() != 0) return true;
        outcome_.startError = errno != 0 ? errno : EAGAIN;
        return false;
      }
      ++next_;
    }
    return true;
  }

  bool Start(std::size_t item) {
    int out[2], err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    if (!merged_ && ::pipe2(err, O_CLOEXEC) != 0) {
      ::close(out[0]);
      ::close(out[1]);
      return false;
    }
    sigset_t all, old;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, &old);
    pid_t pid = ::fork();
    if (pid == 0) {
      handlers_.Restore();
      ::sigprocmask(SIG_SETMASK, &old, nullptr);
      ::setsid();
      int null = ::open("/dev/null", O_RDONLY);
      if (null >= 0 && null != 0) {
        ::dup2(null, 0);
        ::close(null);
      }
      ::dup2(out[1], 1);
      ::dup2(merged_ ? out[1] : err[1], 2);
      for (int fd : {out[0], out[1], err[0], err[1], wakeRead, wakeWrite}) {
        if (fd > 2) ::close(fd);
      }
      for (Job& job : window_) {
        for (int& fd : job.fds) CloseFd(fd);
      }
      ::_exit(run_.work(item));
    }
    int forkError = errno;
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    ::close(out[1]);
    if (err[1] >= 0) ::close(err[1]);
    if (pid < 0) {
      ::close(out[0]);
      if (err[0] >= 0) ::close(err[0]);
      errno = forkError;
      return false;
    }
    Job job{.item = item, .pid = pid};
    job.fds = {out[0], err[0]};
    for (int fd : job.fds) {
      if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    window_.push_back(std::move(job));
    return true;
  }

  // Waits until something happens and deals with it: output, an end, a signal.
  bool Wait() {
    std::vector<pollfd> polled{{.fd = wakeRead, .events = POLLIN, .revents = 0}};
    for (Job& job : window_) {
      for (int fd : job.fds) {
        if (fd >= 0) polled.push_back({.fd = fd, .events = POLLIN, .revents = 0});
      }
    }
    while (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno != EINTR) return false;
    }
    if (polled[0].revents != 0) TakeSignals();
    for (Job& job : window_) {
      for (std::size_t s = 0; s < 2; ++s) {
        if (job.fds[s] >= 0) Drain(job, s);
      }
    }
    Reap();
    // A command may leave a program behind that keeps the pipe open; what
    // the item itself wrote is all there once it has ended.
    for (Job& job : window_) {
      for (std::size_t s = 0; s < 2; ++s) {
        if (job.exited && job.fds[s] >= 0) {
          Drain(job, s);
          CloseFd(job.fds[s]);
        }
      }
    }
    return outcome_.writeError == 0;
  }

  void TakeSignals() {
    unsigned char bytes[64];
    ssize_t n;
    while ((n = ::read(wakeRead, bytes, sizeof bytes)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (bytes[i] != SIGCHLD) Stop(bytes[i]);
      }
    }
  }

  void Stop(int sig) {
    bool again = stopSignal_ != 0;
    if (!again) stopSignal_ = sig;
    for (Job& job : window_) {
      if (!job.exited) ::kill(-job.pid, again ? SIGKILL : sig);
    }
  }

  void Reap() {
    int wstatus = 0;
    pid_t pid;
    while ((pid = ::waitpid(-1, &wstatus, WNOHANG)) > 0) {
      for (Job& job : window_) {
        if (job.pid != pid) continue;
        job.exited = true;
        job.code = ExitCodeOf(wstatus);
      }
    }
  }

  // Reads what is there now; closes the pipe at its end.
  void Drain(Job& job, std::size_t stream) {
    char buffer[1 << 16];
    while (true) {
      ssize_t n = ::read(job.fds[stream], buffer, sizeof buffer);
      if (n > 0) {
        Deliver(job, stream, std::string_view(buffer, static_cast<std::size_t>(n)));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      CloseFd(job.fds[stream]);
      return;
    }
  }

  void Deliver(Job& job, std::size_t stream, std::string_view bytes) {
    if (&job == &window_.front()) {
      Pass(stream, bytes);
    } else {
      job.held[stream].append(bytes);
    }
  }

  void Pass(std::size_t stream, std::string_view bytes) {
    int fd = stream == 0 ? 1 : 2;
    while (!bytes.empty() && outcome_.writeError == 0) {
      ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        pollfd p{.fd = fd, .events = POLLOUT, .revents = 0};
        ::poll(&p, 1, -1);
        continue;
      }
      if (n <= 0) {
        outcome_.writeError = n < 0 ? errno : EIO;
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Passes on the items that are done, in order; false when the run ends
  // at one of them.
  bool Advance() {
    while (!window_.empty() && window_.front().Done()) {
      Job& job = window_.front();
      if (job.code != 0) {
        outcome_.code = job.code;
        EndTheRest();
        return false;
      }
      window_.pop_front();
      ++head_;
      if (window_.empty()) break;
      Job& now = window_.front();
      for (std::size_t s = 0; s < 2; ++s) {
        std::string held;
        held.swap(now.held[s]);
        Pass(s, held);
      }
      if (outcome_.writeError != 0) return false;
    }
    return true;
  }

  // The items after one that ended the run: stopped, their output dropped.
  void EndTheRest() {
    for (Job& job : window_) {
      for (int& fd : job.fds) CloseFd(fd);
      if (!job.exited) ::kill(-job.pid, SIGTERM);
    }
    for (Job& job : window_) {
      if (job.exited) continue;
      int wstatus;
      while (::waitpid(job.pid, &wstatus, 0) < 0 && errno == EINTR) {
      }
      job.exited = true;
    }
    window_.clear();
  }

  Handlers handlers_;
  const OrderedRun& run_;
  bool merged_;
  std::deque<Job> window_;  // the items started and not yet passed on, in order
  std::size_t head_ = 0;    // the first item not yet passed on
  std::size_t next_ = 0;    // the next item to start
  int stopSignal_ = 0;
  OrderedOutcome outcome_;
};

}  // namespace

OrderedOutcome RunOrdered(const OrderedRun& run) {
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return {.startError = errno};
  wakeRead = wake[0];
  wakeWrite = wake[1];
  Runner runner(run);
  OrderedOutcome outcome = runner.Go();
  ::close(wakeRead);
  ::close(wakeWrite);
  wakeRead = wakeWrite = -1;
  if (int sig = runner.StopSignal(); sig != 0) {
    // Ended as a run one at a time would end: by the signal itself.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(sig, &fallback, nullptr);
    ::raise(sig);
  }
  return outcome;
}

std::size_t UsableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<std::size_t>(n);
  }
  long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<std::size_t>(online) : 1;
}

}  // namespace geos
