#include "tools/dispatch/dispatcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "host/process.h"
#include "tests/support/capture.h"
#include "tests/support/runner.h"
#include "tools/common/clean_slate_test.h"

namespace geos {
namespace {

using test::CvtBuilder;

class DispatcherTest : public test::CleanSlateTest {
 protected:
  void SetUp() override {
    CleanSlateTest::SetUp();
    ASSERT_NE(::getcwd(old_, sizeof old_), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(old_), 0);
    CleanSlateTest::TearDown();
    SetCommandInterpreter("");
  }
  void Configure(const std::string& text) {
    ASSERT_EQ(InFrame([&] { dispatcher = Dispatcher(ParseConfiguration(text)); }), kExitDone)
        << out;
  }
  static InfoBlock Info(uint8_t type, const std::string& cls) {
    return CvtBuilder().GeosType(type).Class(cls).infoBlock;
  }
  // The commands FirstCommand and NextCommand hand out when the commands
  // end with the given codes in turn.
  std::vector<std::string> Walk(const InfoBlock& info, std::vector<uint16_t> codes) {
    std::vector<std::string> got;
    std::string cmd = dispatcher.FirstCommand(info, "F.CVT");
    for (std::size_t i = 0; !cmd.empty(); ++i) {
      got.push_back(cmd);
      cmd = dispatcher.NextCommand(i < codes.size() ? codes[i] : 0);
    }
    return got;
  }

  test::TempDir dir;
  Dispatcher dispatcher{{}};
  char old_[4096];
};

TEST_F(DispatcherTest, HeaderChecks) {
  const std::string seq(cvt::kSeqSignature);
  struct Case {
    std::string name;
    test::Bytes bytes;
    bool ok;
    std::string message;
  };
  CvtBuilder paint = CvtBuilder().Class("Paint Image V1.1");
  test::Bytes good = paint.Build();
  auto cut = [&](std::size_t n) { return test::Bytes(good.begin(), good.begin() + n); };
  const Case cases[] = {
      {"empty.cvt", {}, false, "not a formatted GEOS file V1.0\n"},
      {"tiny.cvt", cut(100), false, "not a formatted GEOS file V1.0\n"},
      {"block0.cvt", cut(253), false, "not a formatted GEOS file V1.0\n"},
      {"short.cvt", cut(254), false, "file too short\n"},
      {"300.cvt", cut(300), false, "file too short\n"},
      {"507.cvt", cut(507), false, "file too short\n"},
      {"508.cvt", CvtBuilder().Seq().Signature(seq).Build(), true, ""},
      {"lower.cvt", CvtBuilder().Signature("prg formatted GEOS file V1.0").Build(), false,
       "not a formatted GEOS file V1.0\n"},
      {"plain.txt", test::Bytes(600, 'x'), false, "not a formatted GEOS file V1.0\n"},
      {"good.cvt", good, true, ""},
  };
  for (const Case& c : cases) {
    InfoBlock info{};
    bool ok = false;
    auto file = HostFile::InMemory(c.name, c.bytes, true);
    EXPECT_EQ(InFrame([&] { ok = ReadConvertedHeader(std::move(file), info); }), kExitDone);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(out, c.message) << c.name;
  }
  // By name: the file is opened, read and closed.
  InfoBlock info{};
  bool ok = true;
  EXPECT_EQ(InFrame([&] { ok = ReadConvertedHeader(dir / "missing.cvt", info); }), kExitDone);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "unable to open file \n");
  test::WriteBytes(dir / "good.cvt", good);
  ASSERT_EQ(InFrame([&] { ok = ReadConvertedHeader(dir / "good.cvt", info); }), kExitDone);
  EXPECT_TRUE(ok);
  EXPECT_EQ(info, paint.infoBlock);
  EXPECT_EQ(FileClassOf(info), "Paint Image V1.1");
}

TEST_F(DispatcherTest, FileThatCannotBeOpened) {
  test::WriteBytes(dir / "locked.cvt", CvtBuilder().Build());
  // The file exists and is well formed, so only the injected error can cause the refusal; the
  // message is the same as for a missing file.
  InjectFileFault(FileOp::kOpen, EACCES);
  InfoBlock info{};
  bool ok = true;
  EXPECT_EQ(InFrame([&] { ok = ReadConvertedHeader(dir / "locked.cvt", info); }), kExitDone);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "unable to open file \n");
}

TEST_F(DispatcherTest, ClassAsHostText) {
  InfoBlock full = Info(7, "");
  for (int i = 0; i < info::kTextFieldLength; ++i) full[info::kClass + i] = 'A' + i;
  full[info::kClass + info::kTextFieldLength] = 'Z';  // the author field begins here
  EXPECT_EQ(FileClassOf(full), "ABCDEFGHIJKLMNOPQRST");
  InfoBlock odd = Info(7, "a\x01[b");
  EXPECT_EQ(FileClassOf(odd), "a^^A[b");
  SetLanguage(kGerman);
  EXPECT_EQ(FileClassOf(odd),
            "a^^A\x8E"
            "b");
  SetLanguage(kEnglish);
}

TEST_F(DispatcherTest, EntryMatching) {
  struct Case {
    ConfigEntry entry;
    int type;
    std::string cls;
    bool matches;
  };
  // The class of an entry is a prefix compared with case: "geo" fits geoPaint and geoWrite, but
  // "geoPaint" fits neither GEOPAINT nor the shorter geoPain. The type must fit as well, unless it
  // is kAnyGeosType.
  const Case cases[] = {
      {{kAnyGeosType, "", ""}, 0, "", true},
      {{kAnyGeosType, "", ""}, 200, "anything", true},
      {{7, "geo", ""}, 7, "geoPaint", true},
      {{7, "geo", ""}, 7, "geoWrite", true},
      {{7, "geo", ""}, 6, "geoWrite", false},
      {{7, "geoPaint", ""}, 7, "GEOPAINT", false},
      {{7, "geoPaint", ""}, 7, "geoPain", false},
      {{kAnyGeosType, "Paint Image", ""}, 7, "Paint Image V1.1", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryMatches(c.entry, c.type, c.cls), c.matches) << c.entry.className << "/" << c.cls;
  }
}

TEST_F(DispatcherTest, CommandsFallBackToTheNextMatchingEntry) {
  Configure(
      "DOC \"geoPaint\" A %F; B\n"
      "APPL \"geoPaint\" never\n"
      "* \"geo\" C\n"
      "* \"\" D\n");
  InfoBlock paint = Info(7, "geoPaint V1.0");
  struct Case {
    std::vector<uint16_t> codes;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {{0, 0}, {"A F.CVT", "B"}},  // the entry is done
      {{1, 0}, {"A F.CVT", "C"}},  // A fails: B is dropped
      {{0, 2, 0}, {"A F.CVT", "B", "C"}}, {{0, 0x0102, 3, 0}, {"A F.CVT", "B", "C", "D"}},
      {{5, 5, 5}, {"A F.CVT", "C", "D"}},  // no entry left
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(paint, c.codes), c.commands);
  EXPECT_EQ(Walk(Info(3, "Other"), {1}), std::vector<std::string>{"D"});
}

TEST_F(DispatcherTest, EmptyCommandListsStopTheSearch) {
  Configure("* \"geoPaint\"\n* \"geoWrite\" W\n* \"geo\" G; ;never\n* \"\" last\n");
  // The first entry matches and has no commands, which ends the search although the "geo" and ""
  // entries would match too.
  EXPECT_TRUE(Walk(Info(7, "geoPaint"), {}).empty());
  // W fails, so G comes next; the blank piece after G ends its list before "never".
  EXPECT_EQ(Walk(Info(7, "geoWrite"), {1}), (std::vector<std::string>{"W", "G"}));
  EXPECT_EQ(Walk(Info(7, "geoWrite"), {1, 0}), (std::vector<std::string>{"W", "G"}));
  // Replaces the earlier configuration: were its last entry still there, "last" would come out
  // below. The lone ";" counts as an empty list and hides x.
  Configure("FONT \"\" ;\n* \"\" x\n");
  EXPECT_TRUE(Walk(Info(8, "LW_Roma"), {}).empty());
  Configure("FONT \"\" x\n");
  // Empty for another reason: type 7 is no FONT, so no entry matches at all.
  EXPECT_TRUE(Walk(Info(7, "LW_Roma"), {}).empty());
}

// A script that notes its name and arguments in log and ends with code.
void WriteStep(const std::string& path) {
  // $2 is the exit code. The log is a relative name and so lands in dir, which SetUp made current.
  test::WriteFile(path, "#!/bin/sh\necho \"$1 $3\" >> log\nexit $2\n");
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

TEST_F(DispatcherTest, RunCommandsFollowsTheExitCodes) {
  WriteStep(dir / "step");
  Configure(
      "* \"geoPaint\" ./step A 0 %F; ./step B 3 %F; ./step never 0\n"
      "* \"geoPaint\" ./step C 0 %F\n"
      "* \"\" ./step D 0\n");
  ASSERT_EQ(InFrame([&] {
              dispatcher.RunCommands(dispatcher.FirstCommand(Info(7, "geoPaint"), "P.CVT"), false);
            }),
            kExitDone);
  EXPECT_EQ(test::ReadFile(dir / "log"), "A P.CVT\nB P.CVT\nC P.CVT\n");
  EXPECT_EQ(out, "");
  ASSERT_EQ(::unlink((dir / "log").c_str()), 0);

  ASSERT_EQ(InFrame([&] {
              dispatcher.RunCommands(dispatcher.FirstCommand(Info(7, "x"), "X.CVT"), true);
            }),
            kExitDone);
  EXPECT_EQ(test::ReadFile(dir / "log"), "D \n");
  EXPECT_EQ(out, "./step D 0\n") << "verbose shows the command";
}

TEST_F(DispatcherTest, SignalEndsCountAsFailure) {
  WriteStep(dir / "step");
  Configure("* \"\" kill -KILL $$; ./step never 0\n* \"\" ./step next 0\n");
  ASSERT_EQ(InFrame([&] {
              dispatcher.RunCommands(dispatcher.FirstCommand(Info(7, ""), "S.CVT"), false);
            }),
            kExitDone);
  EXPECT_EQ(test::ReadFile(dir / "log"), "next \n");
}

TEST_F(DispatcherTest, InterpreterThatCannotStartIsFatal) {
  Configure("* \"\" true\n");
  SetCommandInterpreter(dir / "no-shell");
  EXPECT_EQ(InFrame([&] {
              dispatcher.RunCommands(dispatcher.FirstCommand(Info(7, ""), "S.CVT"), false);
            }),
            kExitFatal);
  EXPECT_EQ(out, "FATAL: dos error #" + std::to_string(ENOENT) + "\n");
}

}  // namespace
}  // namespace geos
