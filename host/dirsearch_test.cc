#include "host/dirsearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/runner.h"

namespace geos {
namespace {

TEST(DirSearchTest, DosWildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.CVT", "paint.cvt", true},
      {"*.CVT", "Paint.Cvt", true},
      {"*.CVT", "paint.cvtx", false},
      {"*.CVT", "paint", false},
      {"*.CVT", "my.picture.cvt", true},  // name part "my.picture"
      {"*.CVT", "x.CVT.bak", false},
      {"*.*", "paint", true},  // no extension
      {"*.*", "paint.pcx", true},
      {"*.*", ".hidden", true},
      {"PAINT.CVT", "paint.cvt", true},
      {"PAINT.CVT", "paint1.cvt", false},
      {"P?INT.CVT", "paint.cvt", true},
      {"P?INT.CVT", "pint.cvt", false},     // "?" inside a part needs a character
      {"PAINT???.CVT", "paint.cvt", true},  // trailing "?" match nothing
      {"PAINT???.CVT", "paint1234.cvt", false},
      {"*.C?T", "a.cat", true},
      {"a*b.cvt", "axxb.cvt", true},
      {"a*b.cvt", "axxc.cvt", false},
      {"*a*a*.cvt", "banana.cvt", true},
      {"PAINT.", "paint", true},
      {"PAINT.", "paint.cvt", false},
      {"*", "paint", true},
      {"*", "paint.cvt", false},  // "*" alone has an empty extension part
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST(DirSearchTest, RegularFilesInByteOrder) {
  test::TempDir dir;
  for (const char* name : {"b.cvt", "A.CVT", "a.cvt", ".hidden.cvt", "c.pcx", "Z.Cvt"}) {
    test::WriteFile(dir / name, "x");
  }
  ::mkdir((dir / "sub.cvt").c_str(), 0755);
  // A relative link target is resolved from the link's own directory, so this one reaches the
  // b.cvt made above. The next two links lead to nothing and to a directory, and must be left out
  // like the pipe.
  ASSERT_EQ(::symlink("b.cvt", (dir / "link.cvt").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (dir / "dangling.cvt").c_str()), 0);
  ASSERT_EQ(::symlink("sub.cvt", (dir / "dirlink.cvt").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "pipe.cvt").c_str(), 0644), 0);
  // Byte order puts the dot before capitals and capitals before small letters, so Z.Cvt comes
  // ahead of a.cvt.
  std::vector<std::string> expected{".hidden.cvt", "A.CVT", "Z.Cvt", "a.cvt", "b.cvt", "link.cvt"};
  EXPECT_EQ(SearchDirectory(dir.path(), "*.CVT"), expected);
  EXPECT_EQ(SearchDirectory(dir.path() + "/", "*.cvt"), expected);
  EXPECT_EQ(SearchDirectory(dir.path(), "c.*"), std::vector<std::string>{"c.pcx"});
  EXPECT_TRUE(SearchDirectory(dir.path(), "*.txt").empty());
  EXPECT_TRUE(SearchDirectory(dir / "missing", "*.*").empty());
}

TEST(DirSearchTest, EmptyDirectoryIsTheCurrentOne) {
  test::TempDir dir;
  test::WriteFile(dir / "one.cvt", "x");
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  std::vector<std::string> found = SearchDirectory("", "*.CVT");
  // The working directory belongs to the whole process, so it is restored before the temporary one
  // goes out of scope.
  ASSERT_EQ(::chdir(old), 0);
  EXPECT_EQ(found, std::vector<std::string>{"one.cvt"});
}

}  // namespace
}  // namespace geos
