#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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

// A descriptor of ours: closed when it goes, handed on by moving.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A pipe closed on exec, or the error that kept it from being made.
struct Pipe {
  Fd read, write;
  int error = 0;
};

Pipe MakePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {.error = errno};
  return {Fd(ends[0]), Fd(ends[1])};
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
    struct sigaction action {
    }, old{};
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
  std::array<Fd, 2> fds;            // read ends of its standard output and error (empty: closed)
  std::array<Fd, 2> ends;           // the write ends while the item waits to be handed over again
  std::array<std::string, 2> held;  // what came while an earlier item was still going
  bool exited = false;
  int code = 0;

  bool Done() const { return exited && !fds[0] && !fds[1]; }
};

// A process that runs items one after another, so that a run of many
// small items does not copy our address space once an item. Each item is
// handed over on a socket with the write ends of its pipes, which are the
// process's standard output and error while the item runs; its exit code
// comes back the same way. A worker is handed its next items while it
// still runs one, so that it goes on without waiting for us; an item that
// waits there behind a long one is taken back for a worker that is idle.
struct Worker {
  uint32_t id = 0;  // how epoll names its socket
  pid_t pid = -1;
  Fd socket;                      // our end: items go out, codes come back; empty: closed
  Fd back;                        // the worker's end, for taking back what it has not read
  std::deque<std::size_t> items;  // handed over, not yet ended: the running one first
  bool reaped = false;
};

// The running item and the next ones. Items of half a millisecond (a
// converter's start and end, most of a run of small files) come back to
// back, and we may wait for a processor ourselves on a busy machine: with
// one item in hand a worker often went to sleep waiting for us, with three
// it almost never does. An item waiting there is taken back for an idle
// worker at the end, so the last items still spread.
constexpr std::size_t kItemsPerWorker = 4;

struct ItemMessage {
  uint64_t item;
};
struct ReplyMessage {
  uint64_t item;
  int32_t code;
};

// An item's message as the socket carries it: the item, and room beside it
// for the descriptors of its two pipes.
struct ItemEnvelope {
  ItemEnvelope() {
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
  }
  ItemEnvelope(const ItemEnvelope&) = delete;
  ItemEnvelope& operator=(const ItemEnvelope&) = delete;
  ItemMessage body{};
  iovec data{.iov_base = &body, .iov_len = sizeof body};
  alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
  msghdr message{};
};

// Sends the item with the write ends of its pipes (ends[1] may be empty);
// 0, or the error.
int SendItem(int socket, std::size_t item, const std::array<Fd, 2>& ends) {
  const std::array<int, 2> fds{ends[0].get(), ends[1].get()};
  const std::size_t count = ends[1] ? 2 : 1;
  ItemEnvelope envelope;
  envelope.body.item = item;
  msghdr& message = envelope.message;
  message.msg_controllen = CMSG_SPACE(count * sizeof(int));
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(count * sizeof(int));
  std::memcpy(CMSG_DATA(header), fds.data(), count * sizeof(int));
  while (true) {
    ssize_t n = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    if (n == static_cast<ssize_t>(sizeof envelope.body)) return 0;
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? errno : EIO;
  }
}

// What a read of a worker's socket brought: an item with the descriptors
// that came with it (closed on exec; fds[1] empty when one came), the end
// of the socket, or nothing (none there under MSG_DONTWAIT, or a fault).
struct Received {
  enum Status { kNothing, kItem, kEnded } status = kNothing;
  std::size_t item = 0;
  std::array<Fd, 2> fds;
};

Received ReceiveItem(int socket, int flags) {
  ItemEnvelope envelope;
  msghdr& message = envelope.message;
  ssize_t n;
  while ((n = ::recvmsg(socket, &message, flags | MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
  }
  Received got;
  if (n == 0) got.status = Received::kEnded;
  if (n <= 0) return got;
  std::size_t count = 0;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    std::size_t given = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < given; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
      Fd owned(fd);
      if (count < got.fds.size()) got.fds[count++] = std::move(owned);
    }
  }
  got.item = static_cast<std::size_t>(envelope.body.item);
  if (n == static_cast<ssize_t>(sizeof envelope.body) && count > 0) {
    got.status = Received::kItem;
  } else {
    for (Fd& fd : got.fds) fd.Close();
  }
  return got;
}

// The scheduling attributes of sched_setattr(2), which the C library has
// no declaration of.
struct SchedulingAttributes {
  uint32_t size;
  uint32_t policy;
  uint64_t flags;
  int32_t nice;
  uint32_t priority;
  uint64_t runtime;  // for SCHED_OTHER: the slice asked for, in nanoseconds
  uint64_t deadline;
  uint64_t period;
  uint32_t utilMin;  // utilization clamps: 0 and 1024 when none is asked for
  uint32_t utilMax;
};
constexpr uint32_t kFullUtilization = 1024;
constexpr uint64_t kResetOnFork = 0x01;
constexpr uint64_t kShortSlice = 100'000;

// A worker sleeps while its item's command runs and has little to do when
// that ends, but every processor is busy then with the other commands: with
// a short slice the scheduler lets it run at once, and the next command
// starts without a gap. Its children get the usual slice again (reset on
// fork), and nothing else of theirs changes as long as we run under the
// normal policy without a raised priority or utilization clamps, the only
// case it is asked in.
bool MayAskForSlice(const SchedulingAttributes& now) {
  if (now.policy != SCHED_OTHER || now.nice < 0 || (now.flags & kResetOnFork) != 0) return false;
  // Without clamps in the kernel both read 0.
  return now.utilMin == 0 && (now.utilMax == kFullUtilization || now.utilMax == 0);
}

// A slice of that length (0: the usual one) under the normal policy; false
// when the system refuses it.
bool SetSlice(const SchedulingAttributes& now, uint64_t flags, uint64_t slice) {
  SchedulingAttributes attributes{.size = sizeof attributes,
                                  .policy = SCHED_OTHER,
                                  .flags = flags,
                                  .nice = now.nice,
                                  .runtime = slice};
  return ::syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
}

// A worker's slice; a hint: an older system refuses it. A worker whose
// parent had the short slice and that cannot have its own with the reset
// on fork goes back to the usual one, which its commands then inherit.
void AskForShortSlice(bool parentAsked) {
  SchedulingAttributes now{};
  if (::syscall(SYS_sched_getattr, 0, &now, sizeof now, 0) != 0) return;
  if (MayAskForSlice(now) && SetSlice(now, kResetOnFork, kShortSlice)) return;
  if (parentAsked) SetSlice(now, 0, 0);
}

// The loop that hands the items over and passes their output on wakes for
// every item that ends, and a worker whose items have run out waits for it:
// on a busy machine a wake-up with the usual slice could wait for a
// processor for milliseconds. It asks for the short slice too while the run
// lasts, without the reset on fork, which it could not take back.
class ShortSliceWhileRunning {
 public:
  ShortSliceWhileRunning() {
    if (::syscall(SYS_sched_getattr, 0, &old_, sizeof old_, 0) != 0) return;
    asked_ = MayAskForSlice(old_) && SetSlice(old_, 0, kShortSlice);
  }
  ~ShortSliceWhileRunning() {
    if (asked_) SetSlice(old_, 0, old_.runtime);
  }
  ShortSliceWhileRunning(const ShortSliceWhileRunning&) = delete;
  ShortSliceWhileRunning& operator=(const ShortSliceWhileRunning&) = delete;

  bool Asked() const { return asked_; }

 private:
  SchedulingAttributes old_{};
  bool asked_ = false;
};

// The life of a worker process after its fork: items until our end of the
// socket closes.
[[noreturn]] void ServeItems(int socket, const std::function<int(std::size_t)>& work,
                             bool parentAsked) {
  AskForShortSlice(parentAsked);
  Fd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
  while (true) {
    Received got = ReceiveItem(socket, 0);
    // An item that came without its pipes (no descriptor left here) ends
    // with this process as one that could not be started.
    if (got.status != Received::kItem) ::_exit(got.status == Received::kEnded ? 0 : 127);
    ::dup2(got.fds[0].get(), 1);
    ::dup2((got.fds[1] ? got.fds[1] : got.fds[0]).get(), 2);
    for (Fd& fd : got.fds) fd.Close();
    int code = work(got.item);
    // The item's pipes end with it, for the reader too: the streams point
    // nowhere until the next item.
    if (null) {
      ::dup2(null.get(), 1);
      ::dup2(null.get(), 2);
    }
    ReplyMessage reply{.item = got.item, .code = code};
    ssize_t n;
    while ((n = ::send(socket, &reply, sizeof reply, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (n != static_cast<ssize_t>(sizeof reply)) ::_exit(code);
  }
}

bool SameFile(int a, int b) {
  struct stat sa {
  }, sb{};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int ExitCodeOf(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  return 128 + WTERMSIG(wstatus);
}

// The worker has gone: what it was handed goes nowhere.
bool Gone(int error) { return error == EPIPE || error == ECONNRESET || error == ECONNREFUSED; }

// What became of handing an item to a worker: it went; it did not, for
// the worker had gone (another may take it); or it failed with error.
struct Handing {
  enum Result { kSent, kWorkerGone, kFailed } result = kSent;
  int error = 0;
};

Handing Failed(int error) { return {.result = Handing::kFailed, .error = error}; }

class Runner {
 public:
  explicit Runner(const OrderedRun& run)
      : run_(run),
        merged_(SameFile(1, 2)),
        epoll_(::epoll_create1(EPOLL_CLOEXEC)),
        epollError_(epoll_ ? 0 : errno) {}
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  OrderedOutcome Go() {
    if (!epoll_) return {.startError = epollError_};
    if (int error = Watch(wakeRead, kWakeTag); error != 0) return {.startError = error};
    handlers_.Install();
    ShortSliceWhileRunning slice;
    sliceAsked_ = slice.Asked();
    while (true) {
      if (!HandOver()) break;
      if (window_.empty()) break;
      if (!Wait()) break;
      if (stopSignal_ != 0) {
        if (workers_.empty()) break;
        continue;
      }
      if (!Advance()) break;
    }
    if (outcome_.writeError != 0 || outcome_.startError != 0) EndTheRest();
    EndWorkers();
    handlers_.Restore();
    return outcome_;
  }

  int StopSignal() const { return stopSignal_; }

 private:
  // What epoll tells of: the wake pipe, a worker's socket (its id) or an
  // item's pipe (item number and stream).
  static constexpr uint64_t kWakeTag = uint64_t{1} << 63;
  static constexpr uint64_t kWorkerTag = uint64_t{1} << 62;  // and the worker's id
  static uint64_t PipeTag(std::size_t item, std::size_t stream) {
    return uint64_t{item} << 1 | stream;
  }

  // 0, or the error.
  int Watch(int fd, uint64_t tag) {
    epoll_event event{.events = EPOLLIN, .data = {.u64 = tag}};
    return ::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd, &event) == 0 ? 0 : errno;
  }
  // Closes one of our descriptors that epoll watches.
  void Forget(Fd& fd) {
    if (!fd) return;
    ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fd.get(), nullptr);
    fd.Close();
  }

  std::size_t Jobs() const { return run_.jobs == 0 ? 1 : run_.jobs; }

  Job* JobOf(std::size_t item) {
    if (item < head_ || item - head_ >= window_.size()) return nullptr;
    return &window_[item - head_];
  }

  std::size_t Open() const {
    std::size_t n = 0;
    for (const Worker& worker : workers_) n += worker.socket ? 1 : 0;
    return n;
  }

  // A worker, or none with the error that kept a new one from being had
  // (0 when every worker has its items).
  struct Taken {
    Worker* worker = nullptr;
    int error = 0;
  };

  // The worker for the next item: an idle one, a new one while there are
  // fewer than the bound, else one that has only its running item.
  Taken Taker() {
    for (Worker& worker : workers_) {
      if (worker.socket && worker.items.empty()) return {&worker};
    }
    int error = 0;
    if (Open() < Jobs()) {
      Taken fresh = NewWorker();
      if (fresh.worker != nullptr) return fresh;
      error = fresh.error;
    }
    for (Worker& worker : workers_) {
      if (worker.socket && worker.items.size() < kItemsPerWorker) return {&worker};
    }
    return {.error = error};
  }

  std::size_t InFlight() const {
    std::size_t n = 0;
    for (const Worker& worker : workers_) n += worker.items.size();
    return n;
  }

  // Hands over what there is room for; false when nothing can be started
  // while nothing runs: the run gives up.
  bool HandOver() {
    while (stopSignal_ == 0 && (!returned_.empty() || next_ < run_.items)) {
      Taken taken = Taker();
      int error = taken.error;
      if (taken.worker != nullptr) {
        Handing handing = !returned_.empty() ? HandBack(*taken.worker) : NewItem(*taken.worker);
        if (handing.result != Handing::kFailed) continue;  // gone: try another worker
        error = handing.error;
      } else if (error == 0) {
        break;  // every worker has its items
      }
      // No process or pipe to be had now: wait for one of ours to end.
      if (InFlight() != 0) break;
      outcome_.startError = error;
      return false;
    }
    if (stopSignal_ == 0 && returned_.empty() && next_ >= run_.items) TakeBackForIdle();
    return true;
  }

  // Sends the item to the worker; our end of a worker that has gone closes.
  Handing Send(Worker& worker, const Job& job, const std::array<Fd, 2>& ends) {
    int error = SendItem(worker.socket.get(), job.item, ends);
    if (error == 0) {
      worker.items.push_back(job.item);
      return {};
    }
    if (!Gone(error)) return Failed(error);
    Forget(worker.socket);
    return {.result = Handing::kWorkerGone};
  }

  // The first item that was handed back, to the worker.
  Handing HandBack(Worker& worker) {
    Job& job = *JobOf(returned_.front());
    Handing handing = Send(worker, job, job.ends);
    if (handing.result == Handing::kSent) {
      for (Fd& fd : job.ends) fd.Close();
      returned_.pop_front();
    }
    return handing;
  }

  // The next item in its pipes, handed to the worker; one that the worker
  // did not take waits for the next.
  Handing NewItem(Worker& worker) {
    Pipe out = MakePipe();
    if (out.error != 0) return Failed(out.error);
    Pipe err;
    if (!merged_) {
      err = MakePipe();
      if (err.error != 0) return Failed(err.error);
    }
    // Our read ends only: the command writes as into any pipe. A fresh
    // pipe's read end has no other status flag.
    std::array<Fd, 2> fds{std::move(out.read), std::move(err.read)};
    for (std::size_t s = 0; s < fds.size() && fds[s]; ++s) {
      ::fcntl(fds[s].get(), F_SETFL, O_NONBLOCK);
      if (int error = Watch(fds[s].get(), PipeTag(next_, s)); error != 0) {
        for (std::size_t w = 0; w < s; ++w) {
          ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fds[w].get(), nullptr);
        }
        return Failed(error);
      }
    }
    window_.push_back(Job{.item = next_, .fds = std::move(fds)});
    Job& job = window_.back();
    ++next_;
    std::array<Fd, 2> ends{std::move(out.write), std::move(err.write)};
    Handing handing = Send(worker, job, ends);
    if (handing.result != Handing::kSent) {
      job.ends = std::move(ends);  // kept for the next worker
      returned_.push_back(job.item);
    }
    return handing;
  }

  // Drains the worker's socket of what it has not read yet, one item at a
  // time, with the write ends the item came with; nothing when none is
  // there (or the worker has just taken it itself).
  static std::optional<Received> TakeBack(Worker& worker) {
    if (!worker.back) return std::nullopt;
    Received got = ReceiveItem(worker.back.get(), MSG_DONTWAIT);
    if (got.status != Received::kItem) return std::nullopt;
    return got;
  }

  // At the end of the items: one that waits behind a long item goes to a
  // worker that has nothing to do.
  void TakeBackForIdle() {
    for (Worker& idle : workers_) {
      if (!idle.socket || !idle.items.empty()) continue;
      Worker* from = nullptr;
      for (Worker& worker : workers_) {
        if (worker.items.size() < 2 || !worker.back) continue;
        if (from == nullptr || worker.items[1] < from->items[1]) from = &worker;
      }
      if (from == nullptr) return;
      std::optional<Received> back = TakeBack(*from);
      if (!back) return;
      std::erase(from->items, back->item);
      Job* job = JobOf(back->item);
      if (job == nullptr) continue;
      if (Send(idle, *job, back->fds).result != Handing::kSent) {
        job->ends = std::move(back->fds);
        returned_.push_front(back->item);
        return;
      }
    }
  }

  Taken NewWorker() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
      return {.error = errno};
    }
    Fd ours(pair[0]);
    Fd theirs(pair[1]);
    uint32_t id = ++lastWorkerId_;
    if (int error = Watch(ours.get(), kWorkerTag | id); error != 0) return {.error = error};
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
      // Ours to close before anything else: the watch list it holds is
      // the parent's.
      epoll_.Close();
      ours.Close();
      for (int fd : {wakeRead, wakeWrite}) {
        if (fd > 2) ::close(fd);
      }
      for (Job& job : window_) {
        for (Fd& fd : job.fds) fd.Close();
        for (Fd& fd : job.ends) fd.Close();
      }
      for (Worker& worker : workers_) {
        worker.socket.Close();
        worker.back.Close();
      }
      ServeItems(theirs.get(), run_.work, sliceAsked_);
    }
    int forkError = errno;
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0) {
      Forget(ours);
      return {.error = forkError};
    }
    workers_.push_back(
        {.id = id, .pid = pid, .socket = std::move(ours), .back = std::move(theirs)});
    return {&workers_.back()};
  }

  // Waits until something happens and deals with it: output, an end, a signal.
  bool Wait() {
    std::array<epoll_event, 64> events;
    int n;
    while ((n = ::epoll_wait(epoll_.get(), events.data(), static_cast<int>(events.size()), -1)) <
           0) {
      if (errno != EINTR) return false;
    }
    bool childEnded = false;
    for (int i = 0; i < n; ++i) {
      if (events[i].data.u64 == kWakeTag) childEnded = TakeSignals() || childEnded;
    }
    for (int i = 0; i < n; ++i) {
      uint64_t tag = events[i].data.u64;
      if (tag == kWakeTag) continue;
      if ((tag & kWorkerTag) != 0) {
        auto id = static_cast<uint32_t>(tag);
        for (Worker& worker : workers_) {
          if (worker.id == id && worker.socket) TakeReplies(worker);
        }
        continue;
      }
      Job* job = JobOf(static_cast<std::size_t>(tag >> 1));
      std::size_t s = tag & 1;
      if (job != nullptr && job->fds[s]) Drain(*job, s);
    }
    if (childEnded) Reap();
    // A command may leave a program behind that keeps the pipe open; what
    // the item itself wrote is all there once it has ended.
    for (Job& job : window_) {
      for (std::size_t s = 0; s < 2; ++s) {
        if (job.exited && job.fds[s]) {
          Drain(job, s);
          Forget(job.fds[s]);
        }
      }
    }
    return outcome_.writeError == 0;
  }

  // The exit codes of the worker's items that have ended; at the end of
  // the socket our end closes (the worker's end is seen by Reap).
  void TakeReplies(Worker& worker) {
    while (worker.socket) {
      ReplyMessage reply{};
      ssize_t n;
      while ((n = ::recv(worker.socket.get(), &reply, sizeof reply, MSG_DONTWAIT)) < 0 &&
             errno == EINTR) {
      }
      if (n < 0 && errno == EAGAIN) return;
      if (n != static_cast<ssize_t>(sizeof reply)) {
        Forget(worker.socket);
        return;
      }
      auto at = std::find(worker.items.begin(), worker.items.end(), reply.item);
      if (at == worker.items.end()) continue;
      worker.items.erase(at);
      Ended(reply.item, reply.code);
      // A second reply, if any, wakes the next wait.
      if (!worker.reaped) return;
    }
  }

  void Ended(std::size_t item, int code) {
    if (Job* job = JobOf(item)) {
      job->exited = true;
      job->code = code;
    }
  }

  // True when a child has ended.
  bool TakeSignals() {
    bool childEnded = false;
    unsigned char bytes[64];
    ssize_t n;
    while ((n = ::read(wakeRead, bytes, sizeof bytes)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (bytes[i] == SIGCHLD) {
          childEnded = true;
        } else {
          Stop(bytes[i]);
        }
      }
    }
    return childEnded;
  }

  // Every worker and what it runs gets the signal; they are told that no
  // item follows, for one that outlives it.
  void Stop(int sig) {
    bool again = stopSignal_ != 0;
    if (!again) stopSignal_ = sig;
    for (Worker& worker : workers_) {
      if (!worker.reaped) ::kill(-worker.pid, again ? SIGKILL : sig);
      Forget(worker.socket);
      while (TakeBack(worker)) {
      }
    }
  }

  void Reap() {
    int wstatus = 0;
    pid_t pid;
    while ((pid = ::waitpid(-1, &wstatus, WNOHANG)) > 0) Reaped(pid, wstatus);
    std::erase_if(workers_, [](const Worker& w) { return w.reaped; });
  }

  // What a worker that has ended had not read goes to another; the item it
  // ran ended as the worker did.
  void Reaped(pid_t pid, int wstatus) {
    for (Worker& worker : workers_) {
      if (worker.pid != pid || worker.reaped) continue;
      worker.reaped = true;
      TakeReplies(worker);  // codes it sent before it ended still count
      Forget(worker.socket);
      std::deque<std::size_t> unread;
      while (std::optional<Received> back = TakeBack(worker)) {
        Job* job = JobOf(back->item);
        if (job == nullptr || stopSignal_ != 0) {
          if (job != nullptr) Ended(back->item, ExitCodeOf(wstatus));
        } else {
          job->ends = std::move(back->fds);
          unread.push_back(back->item);
        }
        std::erase(worker.items, back->item);
      }
      worker.back.Close();
      for (std::size_t running : worker.items) Ended(running, ExitCodeOf(wstatus));
      worker.items.clear();
      returned_.insert(returned_.begin(), unread.begin(), unread.end());
    }
  }

  // Reads what is there now; closes the pipe at its end.
  void Drain(Job& job, std::size_t stream) {
    while (true) {
      ssize_t n = ::read(job.fds[stream].get(), buffer_.data(), buffer_.size());
      if (n > 0) {
        Deliver(job, stream, std::string_view(buffer_.data(), static_cast<std::size_t>(n)));
        // Most likely all there was: poll tells when more comes.
        if (static_cast<std::size_t>(n) < buffer_.size() && !job.exited) return;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      Forget(job.fds[stream]);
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
      if (run_.passed) run_.passed(head_ - 1);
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
      for (Fd& fd : job.fds) Forget(fd);
      for (Fd& fd : job.ends) fd.Close();
    }
    for (Worker& worker : workers_) {
      if (!worker.items.empty() && !worker.reaped) ::kill(-worker.pid, SIGTERM);
    }
    window_.clear();
    returned_.clear();
  }

  // Every worker told that no item follows (the end of its socket) and
  // awaited.
  void EndWorkers() {
    for (Worker& worker : workers_) {
      Forget(worker.socket);
      worker.back.Close();
    }
    for (Worker& worker : workers_) {
      if (worker.reaped) continue;
      int wstatus;
      while (::waitpid(worker.pid, &wstatus, 0) < 0 && errno == EINTR) {
      }
      worker.reaped = true;
    }
    workers_.clear();
    for (Job& job : window_) {
      for (Fd& fd : job.fds) Forget(fd);
      for (Fd& fd : job.ends) fd.Close();
    }
  }

  Handlers handlers_;
  const OrderedRun& run_;
  bool merged_;
  Fd epoll_;  // watches the wake pipe, the workers' sockets and the items' pipes
  int epollError_;
  uint32_t lastWorkerId_ = 0;
  std::deque<Job> window_;            // the items handed over and not yet passed on, in order
  std::deque<std::size_t> returned_;  // items to hand over again, their write ends kept
  std::vector<Worker> workers_;
  std::array<char, 1 << 16> buffer_{};
  std::size_t head_ = 0;  // the first item not yet passed on
  std::size_t next_ = 0;  // the next item to hand over
  int stopSignal_ = 0;
  bool sliceAsked_ = false;  // we run with the short slice, which the workers inherit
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
    // Ended as a run one at a time would end: by the signal itself,
    // through the handler that was there before the run (one that removes
    // what the run was building, or puts the terminal back), then by the
    // default should that handler return.
    ::raise(sig);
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
