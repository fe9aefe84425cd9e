#include "host/workers.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/runner.h"

namespace geos {
namespace {

// What RunOrdered passes on to standard output and error, each into a file.
struct Passed {
  OrderedOutcome outcome;
  std::string out;
  std::string err;
};

Passed RunCaptured(const OrderedRun& run, bool sameFile = false) {
  test::TempDir dir;
  int out = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = sameFile ? out : ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int savedOut = ::dup(1), savedErr = ::dup(2);
  ::dup2(out, 1);
  ::dup2(err, 2);
  Passed passed{.outcome = RunOrdered(run)};
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  for (int fd : {savedOut, savedErr, out}) ::close(fd);
  if (!sameFile) ::close(err);
  passed.out = test::ReadFile(dir / "out");
  if (!sameFile) passed.err = test::ReadFile(dir / "err");
  return passed;
}

void Say(int fd, const std::string& text) {
  [[maybe_unused]] ssize_t n = ::write(fd, text.data(), text.size());
}

// Later items end first; each item writes in pieces on both streams.
int Staggered(std::size_t item) {
  std::string n = std::to_string(item);
  Say(1, "out " + n + " a\n");
  Say(2, "err " + n + "\n");
  ::usleep(static_cast<useconds_t>((20 - item % 20) * 500));
  Say(1, "out " + n + " b\n");
  return 0;
}

TEST(workers, OutputInTheItemsOrder) {
  std::string out, err, merged;
  for (std::size_t i = 0; i < 40; ++i) {
    std::string n = std::to_string(i);
    out += "out " + n + " a\nout " + n + " b\n";
    err += "err " + n + "\n";
    merged += "out " + n + " a\nerr " + n + "\nout " + n + " b\n";
  }
  for (std::size_t jobs : {1u, 3u, 16u, 0u}) {
    Passed p = RunCaptured({.items = 40, .jobs = jobs, .work = Staggered});
    EXPECT_EQ(p.outcome.code, 0);
    EXPECT_EQ(p.outcome.writeError, 0);
    EXPECT_EQ(p.out, out) << jobs;
    EXPECT_EQ(p.err, err) << jobs;
  }
  Passed p = RunCaptured({.items = 40, .jobs = 8, .work = Staggered}, true);
  EXPECT_EQ(p.out, merged) << "one file: the streams stay interleaved per item";
}

// The parent hears of each item once its output is passed on, in order,
// after the item's own output (a progress line drawn then is never inside
// an item's report).
TEST(workers, PassedIsCalledInOrderAfterEachItemsOutput) {
  for (std::size_t jobs : {1u, 5u}) {
    std::vector<std::size_t> passed;
    std::vector<std::size_t> outAtPass;
    test::TempDir dir;
    const std::string outName = dir / "out";
    Passed p =
        RunCaptured({.items = 20, .jobs = jobs, .work = Staggered, .passed = [&](std::size_t item) {
                       passed.push_back(item);
                       outAtPass.push_back(static_cast<std::size_t>(::lseek(1, 0, SEEK_CUR)));
                     }});
    EXPECT_EQ(p.outcome.code, 0);
    std::vector<std::size_t> expected(20);
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
    EXPECT_EQ(passed, expected) << jobs;
    // Each item wrote "out N a\nout N b\n" before it was passed.
    std::size_t written = 0;
    for (std::size_t i = 0; i < outAtPass.size(); ++i) {
      const std::string n = std::to_string(i);
      written += 2 * ("out " + n + " a\n").size();
      EXPECT_EQ(outAtPass[i], written) << "item " << i;
    }
  }
}

TEST(workers, AtMostTheBoundAtOnce) {
  test::TempDir dir;
  // Each item notes itself in a folder while it runs and counts the others.
  auto work = [&](std::size_t item) {
    std::string mine = dir / std::to_string(item);
    int fd = ::open(mine.c_str(), O_WRONLY | O_CREAT, 0600);
    ::close(fd);
    ::usleep(20000);
    std::size_t seen = 0;
    for (std::size_t i = 0; i < 12; ++i)
      seen += ::access((dir / std::to_string(i)).c_str(), F_OK) == 0;
    ::unlink(mine.c_str());
    Say(1, std::to_string(seen) + "\n");
    return 0;
  };
  Passed p = RunCaptured({.items = 12, .jobs = 3, .work = work});
  EXPECT_EQ(p.outcome.code, 0);
  std::size_t most = 0;
  for (char c : p.out) {
    if (c >= '0' && c <= '9') most = std::max<std::size_t>(most, static_cast<std::size_t>(c - '0'));
  }
  EXPECT_LE(most, 3u) << p.out;
  EXPECT_GE(most, 2u) << "items overlap: " << p.out;
}

// The first item that fails ends the run: what came before it and its own
// words are passed on, later items are stopped and dropped.
TEST(workers, FirstFailureInOrderEndsTheRun) {
  auto work = [](std::size_t item) {
    if (item >= 3) {
      Say(1, "late " + std::to_string(item) + "\n");
      ::sleep(30);
      return 0;
    }
    ::usleep(static_cast<useconds_t>(item == 2 ? 50000 : 0));
    Say(1, "item " + std::to_string(item) + "\n");
    return item == 2 ? 2 : 0;
  };
  auto start = std::chrono::steady_clock::now();
  Passed p = RunCaptured({.items = 8, .jobs = 6, .work = work});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(p.outcome.code, 2);
  EXPECT_EQ(p.out, "item 0\nitem 1\nitem 2\n");
}

TEST(workers, ItemEndedBySignal) {
  auto work = [](std::size_t item) {
    if (item == 1) ::raise(SIGKILL);
    return 0;
  };
  Passed p = RunCaptured({.items = 3, .jobs = 1, .work = work});
  EXPECT_EQ(p.outcome.code, 128 + SIGKILL);
}

TEST(workers, FailedWriteIsReported) {
  Passed p;
  int savedOut = ::dup(1);
  int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  ::dup2(full, 1);
  p.outcome = RunOrdered({.items = 2, .jobs = 2, .work = [](std::size_t) {
                            Say(1, "text\n");
                            return 0;
                          }});
  ::dup2(savedOut, 1);
  ::close(savedOut);
  ::close(full);
  EXPECT_NE(p.outcome.writeError, 0);
}

// An item that ends its process (here with 0, so the run goes on) does
// not take the items handed to that process after it along: they run in
// a new one, in their place in the report.
TEST(workers, ItemThatEndsItsProcessLeavesTheOthers) {
  auto work = [](std::size_t item) {
    Say(1, "item " + std::to_string(item) + " in " + std::to_string(::getpid()) + "\n");
    if (item == 1) ::_exit(0);
    return 0;
  };
  for (std::size_t jobs : {1u, 2u}) {
    Passed p = RunCaptured({.items = 6, .jobs = jobs, .work = work});
    EXPECT_EQ(p.outcome.code, 0);
    std::vector<std::string> pids;
    std::size_t at = 0;
    for (std::size_t i = 0; i < 6; ++i) {
      std::string head = "item " + std::to_string(i) + " in ";
      ASSERT_EQ(p.out.compare(at, head.size(), head), 0) << jobs << "\n" << p.out;
      std::size_t end = p.out.find('\n', at);
      pids.push_back(p.out.substr(at + head.size(), end - at - head.size()));
      at = end + 1;
    }
    EXPECT_EQ(at, p.out.size());
    if (jobs == 1) {
      EXPECT_EQ(pids[0], pids[1]) << "one process runs the items one after another";
      EXPECT_NE(pids[2], pids[1]) << "the process that ended is not used again";
      EXPECT_EQ(pids[5], pids[2]);
    }
  }
}

// An item that runs long does not hold back the items that were handed to
// its process to run after it: at the end they go to a process that has
// nothing left to do. The first item here ends only once every other item
// has run (or gives up after some seconds and fails the run).
TEST(workers, LongItemDoesNotHoldBackTheOthers) {
  test::TempDir dir;
  constexpr std::size_t kItems = 7;
  auto work = [&](std::size_t item) {
    if (item != 0) {
      ::close(::open((dir / std::to_string(item)).c_str(), O_WRONLY | O_CREAT, 0600));
      return 0;
    }
    for (int wait = 0; wait < 1000; ++wait) {
      std::size_t seen = 0;
      for (std::size_t i = 1; i < kItems; ++i)
        seen += ::access((dir / std::to_string(i)).c_str(), F_OK) == 0;
      if (seen == kItems - 1) return 0;
      ::usleep(10000);
    }
    return 1;
  };
  for (std::size_t jobs : {2u, 3u}) {
    for (std::size_t i = 1; i < kItems; ++i) ::unlink((dir / std::to_string(i)).c_str());
    Passed p = RunCaptured({.items = kItems, .jobs = jobs, .work = work});
    EXPECT_EQ(p.outcome.code, 0) << jobs;
  }
}

// The descriptors open in this process, sorted (the one that reads the
// list left out).
std::vector<int> OpenDescriptors() {
  std::vector<int> fds;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    int fd = std::atoi(entry->d_name);
    if (fd != ::dirfd(dir)) fds.push_back(fd);
  }
  ::closedir(dir);
  std::sort(fds.begin(), fds.end());
  return fds;
}

// Whatever way a run goes (every item well, a process that ends under its
// item, a failure that stops the rest, items taken back from a process
// busy with a long one), it leaves no descriptor of ours open.
TEST(workers, RunsLeaveNoDescriptorOpen) {
  auto ending = [](std::size_t item) {
    if (item % 3 == 1) ::_exit(0);
    return 0;
  };
  auto failing = [](std::size_t item) { return item == 2 ? 5 : 0; };
  auto slowFirst = [](std::size_t item) {
    if (item == 0) ::usleep(200000);
    return 0;
  };
  struct Case {
    std::function<int(std::size_t)> work;
    std::size_t jobs;
    int code;
  };
  const Case cases[] = {
      {Staggered, 4, 0}, {ending, 1, 0}, {ending, 3, 0}, {failing, 2, 5}, {slowFirst, 2, 0},
  };
  const std::vector<int> before = OpenDescriptors();
  for (const Case& c : cases) {
    Passed p = RunCaptured({.items = 12, .jobs = c.jobs, .work = c.work});
    EXPECT_EQ(p.outcome.code, c.code) << c.jobs;
    EXPECT_EQ(OpenDescriptors(), before) << c.jobs;
  }
}

// The scheduling slice of this process (sched_getattr), 0 when the system
// does not tell.
uint64_t OwnSlice() {
  struct {
    uint32_t size, policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime, deadline, period;
    uint32_t utilMin, utilMax;
  } attributes{};
  if (::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0) return 0;
  return attributes.runtime;
}

// The run and its workers may ask for a short slice; what an item starts
// runs with the slice we had, and so do we after the run.
TEST(workers, ProgramsOfItemsKeepTheUsualSlice) {
  const uint64_t before = OwnSlice();
  if (before == 0) GTEST_SKIP() << "no scheduling attributes to read";
  auto work = [&](std::size_t) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(OwnSlice() == before ? 0 : 1);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return 3;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
  };
  Passed p = RunCaptured({.items = 6, .jobs = 2, .work = work});
  EXPECT_EQ(p.outcome.code, 0);
  EXPECT_EQ(OwnSlice(), before);
}

TEST(workers, UsableProcessorCount) { EXPECT_GE(UsableProcessorCount(), 1u); }

}  // namespace
}  // namespace geos
