#include "host/folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
}  // namespace geos
