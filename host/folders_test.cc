#include "host/folders.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "host/workers.h"

#include "tests/support/runner.h"

namespace geos {
namespace {

namespace fs = std::filesystem;

TEST(folders, ListFolderTellsFilesFromFoldersInByteOrder) {
  test::TempDir dir;
  for (const char* name : {"b.d64", "B.D64", ".hidden", "a"}) test::WriteFile(dir / name, "x");
  fs::create_directories(dir / "sub");
  fs::create_directories(dir / "Zed");
  ASSERT_EQ(::symlink((dir / "sub").c_str(), (dir / "loop").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "a").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "gone").c_str(), (dir / "dangling").c_str()), 0);
  std::optional<FolderEntries> entries = ListFolder(dir.path());
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->files, (std::vector<std::string>{".hidden", "B.D64", "a", "b.d64", "link"}));
  EXPECT_EQ(entries->folders, (std::vector<std::string>{"Zed", "sub"}))
      << "a link to a folder is not walked into";
  EXPECT_FALSE(ListFolder(dir / "none"));
}

TEST(folders, AReadyFolderTakesTheTargetsPlaceWhole) {
  test::TempDir dir;
  const std::string target = dir / "catalog";
  // No folder of the name yet.
  std::optional<std::string> first = MakeTemporaryFolder(target);
  ASSERT_TRUE(first);
  EXPECT_EQ(fs::path(*first).parent_path(), fs::path(dir.path()));
  EXPECT_EQ(fs::path(*first).filename().string().rfind(".catalog.", 0), 0u);
  test::WriteFile(*first + "/index.html", "one");
  ASSERT_TRUE(PutFolderInPlace(*first, target));
  EXPECT_EQ(test::ReadFile(target + "/index.html"), "one");
  // An old one: replaced, nothing of it left anywhere.
  test::WriteFile(target + "/old.txt", "old");
  std::optional<std::string> second = MakeTemporaryFolder(target);
  ASSERT_TRUE(second);
  fs::create_directories(*second + "/d0001");
  test::WriteFile(*second + "/index.html", "two");
  ASSERT_TRUE(PutFolderInPlace(*second, target));
  EXPECT_EQ(test::ReadFile(target + "/index.html"), "two");
  EXPECT_FALSE(fs::exists(target + "/old.txt"));
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"catalog"}));
}

TEST(folders, RemoveTreeRemovesEverythingButWhatLinksPointAt) {
  test::TempDir dir;
  fs::create_directories(dir / "t/a/b");
  test::WriteFile(dir / "t/a/b/f", "x");
  test::WriteFile(dir / "keep", "mine");
  ASSERT_EQ(::symlink((dir / "keep").c_str(), (dir / "t/link").c_str()), 0);
  EXPECT_TRUE(RemoveTree(dir / "t"));
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"keep"}));
  EXPECT_TRUE(RemoveTree(dir / "t")) << "nothing there is nothing to remove";
}

// Runs `body` in a child process with the stop signals at their defaults,
// as a tool starts; its wait status.
int InChild(const std::function<void()>& body) {
  pid_t child = ::fork();
  if (child == 0) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(sig, SIG_DFL);
    body();
    ::_exit(0);
  }
  int status = -1;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return status;
}

bool EndedBy(int status, int sig) { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }

// A folder being built, deep and with every kind of entry: a link to a
// file outside it, which stays.
std::string Building(const test::TempDir& dir) {
  std::optional<std::string> made = MakeTemporaryFolder(dir / "catalog", true);
  if (!made) return "";
  fs::create_directories(*made + "/d1/d2/d3");
  for (int i = 0; i < 300; ++i) test::WriteFile(*made + "/d1/f" + std::to_string(i), "x");
  test::WriteFile(*made + "/d1/d2/d3/index.html", "x");
  ::symlink((dir / "mine").c_str(), (*made + "/link").c_str());
  ::symlink(dir.path().c_str(), (*made + "/d1/up").c_str());
  return *made;
}

// A stop signal while the folder is being built removes it and nothing
// else (an old catalogue, a hidden folder of an earlier run, what a link
// in it points at), and the run ends by that signal.
TEST(folders, AStopSignalRemovesTheFolderBeingBuiltAndEndsTheRun) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    test::TempDir dir;
    test::WriteFile(dir / "mine", "mine");
    fs::create_directories(dir / "catalog");
    test::WriteFile(dir / "catalog/index.html", "old");
    fs::create_directories(dir / ".catalog.EARLIER");
    const int status = InChild([&] {
      if (Building(dir).empty()) ::_exit(2);
      ::raise(sig);
      ::_exit(3);
    });
    EXPECT_TRUE(EndedBy(status, sig)) << sig << " " << status;
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{".catalog.EARLIER", "catalog", "mine"}))
        << sig;
    EXPECT_EQ(test::ReadFile(dir / "catalog/index.html"), "old");
    EXPECT_EQ(test::ReadFile(dir / "mine"), "mine");
  }
}

// Once in place, or kept, the folder is no longer the signal's to remove;
// an ignored signal stays ignored.
TEST(folders, AFolderInPlaceOrKeptStaysAfterAStopSignal) {
  test::TempDir dir;
  fs::create_directories(dir / "catalog");
  test::WriteFile(dir / "catalog/old.txt", "old");
  int status = InChild([&] {
    const std::string made = Building(dir);
    if (made.empty() || !PutFolderInPlace(made, dir / "catalog")) ::_exit(2);
    ::raise(SIGTERM);
    ::_exit(3);
  });
  EXPECT_TRUE(EndedBy(status, SIGTERM)) << status;
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"catalog"}));
  EXPECT_TRUE(fs::exists(dir / "catalog/d1/d2/d3/index.html"));
  EXPECT_FALSE(fs::exists(dir / "catalog/old.txt"));

  status = InChild([&] {
    if (Building(dir).empty()) ::_exit(2);
    KeepOnStopSignal();
    ::raise(SIGINT);
    ::_exit(3);
  });
  EXPECT_TRUE(EndedBy(status, SIGINT)) << status;
  EXPECT_EQ(dir.Files().size(), 2u) << "the kept folder beside the catalogue";

  test::TempDir other;
  status = InChild([&] {
    ::signal(SIGHUP, SIG_IGN);
    if (Building(other).empty()) ::_exit(2);
    ::raise(SIGHUP);
    ::_exit(4);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
  EXPECT_EQ(other.Files().size(), 1u);
}

// A stop signal during a run of workers ends the workers first; then the
// folder goes and the run ends by the signal. A worker that ends by a
// signal of its own removes nothing: the folder is its parent's.
TEST(folders, AStopSignalDuringWorkersRemovesTheFolderAfterThem) {
  for (int sig : {SIGINT, SIGTERM}) {
    test::TempDir dir;
    const int status = InChild([&] {
      const std::string made = Building(dir);
      if (made.empty()) ::_exit(2);
      const pid_t parent = ::getpid();
      OrderedOutcome own = RunOrdered({.items = 2, .jobs = 2, .work = [&](std::size_t) {
                                         ::raise(sig);
                                         return 0;
                                       }});
      if (own.code != 128 + sig || !fs::exists(made + "/d1/d2/d3/index.html")) ::_exit(5);
      RunOrdered({.items = 3, .jobs = 3, .work = [&](std::size_t i) {
                    if (i == 0) ::kill(parent, sig);
                    // Written after the signal: still removed with the rest.
                    test::WriteFile(made + "/late" + std::to_string(i), "x");
                    std::this_thread::sleep_for(std::chrono::seconds(20));
                    return 0;
                  }});
      ::_exit(3);
    });
    EXPECT_TRUE(EndedBy(status, sig)) << sig << " " << status;
    EXPECT_EQ(dir.Files(), std::vector<std::string>{}) << sig;
  }
}

}  // namespace
}  // namespace geos
