#include "tools/dispatch/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "cvt/geos_class.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/runner.h"
#include "tests/support/capture.h"
#include "tools/dispatch/dispatcher.h"

namespace geos {

// Lets GoogleTest show an entry readably when a comparison fails. It is found by
// argument-dependent lookup in the namespace of ConfigEntry, so it has to stay outside the unnamed
// namespace below.
void PrintTo(const ConfigEntry& e, std::ostream* os) {
  *os << "{" << e.geosType << ", \"" << e.className << "\", \"" << e.commands << "\"}";
}

namespace {

struct Outcome {
  int code;
  std::string out;
};

// Runs body in the frame with standard output captured.
Outcome InFrame(const std::function<void()>& body) {
  Outcome o{};
  test::CaptureOutput(o.out);
  StartFrame();
  StartLanguage();
  o.code = RunTool(body);
  // Flushed while the capture is still in place, so that buffered text reaches o.out. The sink is
  // then reset because o is local to this function.
  FlushOutput();
  SetOutputSink({});
  return o;
}

// Runs in an empty current directory, with a program directory beside it.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::getcwd(old_, sizeof old_), nullptr);
    ASSERT_EQ(::chdir(cwd.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(::chdir(old_), 0); }
  test::TempDir cwd;
  test::TempDir programDir;
  char old_[4096];
  std::vector<ConfigEntry> entries;  // as the last configuration read gave them
};

TEST_F(ConfigTest, LinesGiveEntries) {
  struct Case {
    std::string text;
    std::vector<ConfigEntry> entries;
  };
  const Case cases[] = {
      {"# comment\n\nAPPL \"geoPaint\" GRAFOUT %F\n", {{6, "geoPaint", "GRAFOUT %F"}}},
      {"appl \"x\" a\nAppl \"y\" b", {{6, "x", "a"}, {6, "y", "b"}}},  // no line end at the end
      {"DOC\"Write Image\"prosout %F", {{7, "Write Image", "prosout %F"}}},
      {"*  \"\"  peekhead %F  ", {{kAnyGeosType, "", "peekhead %F  "}}},  // trailing blanks stay
      {"FONT \"\"", {{8, "", ""}}},
      {"c=64 \"Cl\"\"x", {{0, "Cl", "\"x"}}},
      {"mous \"CaSe\" x", {{15, "CaSe", "x"}}},
      {"   \t DATA\t\"a b\"\tcmd one; cmd two\r\n", {{3, "a b", "cmd one; cmd two"}}},
      {"  # indented comment\n\r\n   \n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Outcome o = InFrame([&] { entries = ParseConfiguration(c.text); });
    EXPECT_EQ(o.code, kExitDone) << c.text << o.out;
    EXPECT_EQ(entries, c.entries) << c.text;
  }
}

TEST_F(ConfigTest, OnlyTheFirst255CharactersOfALineCount) {
  std::string line = "* \"\" " + std::string(300, 'x');
  Outcome o = InFrame([&] { entries = ParseConfiguration(line + "\nAPPL \"a\" b\n"); });
  ASSERT_EQ(o.code, kExitDone);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].commands, std::string(250, 'x'));
  // A closing quote beyond the cut is not on the line.
  o = InFrame([&] { entries = ParseConfiguration("* \"" + std::string(260, 'c') + "\" x\n"); });
  EXPECT_EQ(o.out, "FATAL: no closing quotes at line 1\n");
}

TEST_F(ConfigTest, FaultsNameTheirLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"# one\n\nAPPX \"geoPaint\" GRAFOUT %F\n", "unknown geos type at line 3"},
      {"** \"\" x", "unknown geos type at line 1"},
      {"\"Paint\" x", "unknown geos type at line 1"},  // empty type field
      {"APPL", "bad class definition at line 1"},
      {"APPL geoPaint x", "bad class definition at line 1"},
      {"\n\nAPPL \"geoPaint x\n", "no closing quotes at line 3"},
      {"APPL \"a\" x\r\nFONT 'b' y\r\n", "bad class definition at line 2"},
  };
  for (const Case& c : cases) {
    Outcome o = InFrame([&] { entries = ParseConfiguration(c.text); });
    EXPECT_EQ(o.code, kExitFatal) << c.text;
    EXPECT_EQ(o.out, "FATAL: " + c.message + "\n") << c.text;
  }
}

TEST_F(ConfigTest, TwentyNineEntriesAtMost) {
  std::string text;
  for (int i = 0; i < 29; ++i) text += "* \"c" + std::to_string(i) + "\" cmd\n# between\n";
  Outcome o = InFrame([&] { entries = ParseConfiguration(text); });
  EXPECT_EQ(o.code, kExitDone) << o.out;
  EXPECT_EQ(entries.size(), 29u);
  o = InFrame([&] { entries = ParseConfiguration(text + "APPL \"thirty\" x\n"); });
  EXPECT_EQ(o.code, kExitFatal);
  EXPECT_EQ(o.out, "FATAL: entry array overflow\n");
}

TEST_F(ConfigTest, TakeCommandWalksTheList) {
  struct Case {
    std::string list;
    std::vector<std::string> commands;  // until the first empty one
  };
  const Case cases[] = {
      {"A %F;B", {"A PAINT.CVT", "B"}},
      {"echo a%.b;C", {"echo a;b", "C"}},
      {"A;;B", {"A", "B"}},  // two semicolons are one separator
      {";;  A;", {"A"}},
      {"A; ;B", {"A"}},  // a blank piece ends the commands
      {"   ", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::string list = c.list;
    std::vector<std::string> got;
    for (std::string cmd = TakeCommand(list, "PAINT.CVT"); !cmd.empty();
         cmd = TakeCommand(list, "PAINT.CVT")) {
      got.push_back(cmd);
    }
    EXPECT_EQ(got, c.commands) << c.list;
  }
}

// Each value is quoted by itself and only when it needs it, so %P%B%E can give a quoted part
// followed by a plain .CVT. Text around the escapes is copied unchanged.
TEST_F(ConfigTest, ExpandCommandEscapes) {
  struct Case {
    std::string command;
    std::string fileName;
    std::string expanded;
  };
  const Case cases[] = {
      // "\\" and ":" are characters of a name: no folder part, but quoted.
      {"%P%B%E", "C:\\GEOS\\PAINT.CVT", "'C:\\GEOS\\PAINT'.CVT"},
      {"%n", "C:\\GEOS\\PAINT.CVT", "'C:\\GEOS\\PAINT.CVT'"},
      {"%F", "geos/PAINT.CVT", "geos/PAINT.CVT"},
      {"%p|%b|%e", "geos/PAINT.CVT", "geos/|PAINT|.CVT"},
      {"%B%E", "noext", "noext"},
      {"%x stays", "A.CVT", "%x stays"},
      {"50%%", "A.CVT", "50%"},
      {"ends in %", "A.CVT", "ends in %"},
      {"a%.b", "A.CVT", "a;b"},
      {"grafout %F /Q", "x; touch HACKED.cvt", "grafout 'x; touch HACKED.cvt' /Q"},
      {"%N", "d/$(id).cvt", "'$(id).cvt'"},
      {"%F", "my.pic.cvt", "my.pic.cvt"},
      {"%B", "my.pic.cvt", "my.pic"},
      // A name that would be read as options, and one without an extension.
      {"conv %F %N %B", "-rf.CVT", "conv ./-rf.CVT ./-rf.CVT ./-rf"},
      {"conv %F %N %B%E", "photo", "conv photo. photo. photo"},
      {"conv %F %N", "sub/photo", "conv sub/photo. photo."},
      {"conv %F", "-my photo", "conv './-my photo.'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandCommand(c.command, c.fileName), c.expanded) << c.command << " " << c.fileName;
  }
  // The batch style quotes with double quotes. The .txt belongs to the command and not to the
  // value, so it stays outside them.
  EXPECT_EQ(ExpandCommand("conv %F > %B.txt", "a b.CVT", QuoteStyle::kBatch),
            "conv \"a b.CVT\" > \"a b\".txt");
}

TEST_F(ConfigTest, ExpandedCommandsAreNotCut) {
  // The name has 240 + 1 + 40 + 4 = 285 characters, more than the 255 that count on a
  // configuration line. That limit applies to lines read, not to expanded commands.
  std::string name = std::string(240, 'd') + "/" + std::string(40, 'n') + ".CVT";
  EXPECT_EQ(ExpandCommand("grafout %F /Q", name), "grafout " + name + " /Q");
}

TEST_F(ConfigTest, FileNameFromTheProgramName) {
  struct Case {
    const char* program;
    const char* file;
  };
  const Case cases[] = {
      {"dispatch", "dispatch.CFG"}, {"/usr/local/bin/dispatch", "dispatch.CFG"},
      {"./CONV.EXE", "CONV.CFG"},   {"bin/conv", "conv.CFG"},
      {"TURBO", "dispatch.CFG"},    {"/opt/tp/turbo.exe", "dispatch.CFG"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigurationFileName(c.program), c.file) << c.program;
}

TEST_F(ConfigTest, CurrentDirectoryFirstThenProgramDirectory) {
  test::WriteFile(programDir / "conv.CFG", "* \"\" from program dir\n");
  Outcome o = InFrame([&] { entries = ReadConfiguration("/x/conv", programDir.path()); });
  ASSERT_EQ(o.code, kExitDone) << o.out;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].commands, "from program dir");

  test::WriteFile(cwd / "CONV.cfg", "* \"\" from cwd\n");  // found ignoring case
  o = InFrame([&] { entries = ReadConfiguration("/x/conv", programDir.path()); });
  ASSERT_EQ(o.code, kExitDone) << o.out;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].commands, "from cwd");
}

TEST_F(ConfigTest, MissingFileIsFatalWithTheUsageLine) {
  test::WriteFile(programDir / "other.CFG", "* \"\" x\n");
  Outcome o = InFrame([&] {
    SetUsageLine("DISPATCH [/?] filename [batch] [options]");
    entries = ReadConfiguration("conv", programDir.path());
  });
  EXPECT_EQ(o.code, kExitFatal);
  EXPECT_EQ(o.out,
            "FATAL: unable to open configuration file\nDISPATCH [/?] filename [batch] [options]\n");
}

// The default configuration sends every class of the table of GEOS classes
// to the converters that read it, at both ends of each version range: a
// class PROSOUT reads to PROSOUT first, one GRAFOUT reads to GRAFOUT (for
// geoWrite also when PROSOUT refuses the text); and it names no class that
// the table lacks, so a misspelt class in the file cannot go unseen.
TEST(DefaultConfigurationTest, FollowsTheTableOfGeosClasses) {
  std::vector<ConfigEntry> entries;
  std::string text = test::ReadFile(test::ToolPath("dispatch.CFG"));
  Outcome parsed = InFrame([&] { entries = ParseConfiguration(text); });
  ASSERT_EQ(parsed.code, 0) << parsed.out;
  for (const ConfigEntry& entry : entries) {
    if (!entry.className.empty()) {
      EXPECT_NE(FindGeosClass(entry.className), nullptr) << entry.className;
    }
  }
  constexpr int kApplicationData = 7;
  for (const GeosClass& cls : GeosClasses()) {
    for (const VersionRange& range : {cls.pictures, cls.text}) {
      if (range.Empty()) continue;
      for (int version : {int{range.lowest}, int{range.highest}}) {
        const std::string fileClass = std::string(cls.name) + " V" + std::to_string(version / 10) +
                                      "." + std::to_string(version % 10);
        SCOPED_TRACE(fileClass);
        std::vector<std::string> commands;
        for (const ConfigEntry& entry : entries) {
          if (EntryMatches(entry, kApplicationData, fileClass)) commands.push_back(entry.commands);
        }
        ASSERT_FALSE(commands.empty());
        if (cls.text.Holds(version)) {
          EXPECT_EQ(commands[0].rfind("prosout %F", 0), 0u) << commands[0];
        }
        if (cls.pictures.Holds(version)) {
          const bool alone =
              std::any_of(commands.begin(), commands.end(),
                          [](const std::string& c) { return c.rfind("grafout %F", 0) == 0; });
          EXPECT_TRUE(alone) << "an entry that runs GRAFOUT first";
        }
      }
    }
  }
}

}  // namespace
}  // namespace geos
