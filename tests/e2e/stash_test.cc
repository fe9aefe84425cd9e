// STASH run as a program: files onto new and existing images of every
// drive, given back by YANK chain for chain; full disks and directories,
// replacing, damaged maps, error bytes, refused images, a failed write,
// the check; and cbmconvert and cc1541 as independent readers and writers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>

#include "cvt/layout.h"
#include "frame/hexdump.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

// Runs refused with a FATAL message on the command line or the image end their output with this
// line. The tests compare the whole output with message plus usage line, so a change to the
// program's usage text must be made here too.
const std::string kUsageLine = "STASH [/?] image [file...] [options]\n";

// Asks the shell by `command -v`, whose exit status is 0 when the name can be run; its output is
// thrown away. The name goes into the command line unquoted, so callers must pass a plain word.
bool Installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A GEOS document; the icon's format bytes let cbmconvert take it for a
// GEOS file.
CvtBuilder GeosDoc(std::string_view name) {
  // The caller adds the structure and the data: Seq() with one chain makes a sequential file,
  // numbered chains alone make the records of a VLIR file. The names are in mixed case on purpose,
  // since a GEOS name must reach the disk as it is while plain names go on in capitals.
  CvtBuilder b;
  b.Name(name).GeosType(7).Class("Write Image V2.1").Info(info::kIconFormat, {3, 21, 0xBF});
  b.Dir(dir::kRest, {99, 12, 24, 18, 30});  // the date: 1999-12-24 18:30
  return b;
}

// The converted file with the fields that say where it lay on a disk
// (first block, info block, size) cleared: what must come back unchanged.
Bytes WithoutPlace(Bytes cvt) {
  // Offsets into the directory entry that opens a converted file: 1 and 2 are track and sector of
  // the first block, 19 and 20 those of the info block, 28 and 29 the size. A file cut short of an
  // offset is left alone there, so a bad result shows up as a mismatch and not as a write past its
  // end.
  for (std::size_t i : {1, 2, 19, 20, 28, 29}) {
    if (i < cvt.size()) cvt[i] = 0;
  }
  return cvt;
}

// Converted files of every shape: sequential, VLIR with an empty record
// between two present ones and records far apart, a long record.
std::map<std::string, Bytes> Documents(bool withLong) {
  std::map<std::string, Bytes> docs;
  docs["LETTER.CVT"] = GeosDoc("Letter").Seq().Chain(0, Pattern(2 * 254 + 99, 1)).Build();
  docs["PAINT.CVT"] = GeosDoc("Paint")
                          .Chain(0, Pattern(508, 2))
                          .RawChain(1, 0, 255, {})
                          .Chain(2, Pattern(9, 3))
                          .Build();
  docs["ALBUM.CVT"] = GeosDoc("Album")
                          .Chain(0, Pattern(40, 4))
                          .Chain(7, Pattern(1000, 5))
                          .Chain(126, Pattern(254, 6))
                          .Build();
  if (withLong) docs["LONG.CVT"] = GeosDoc("Long").Chain(3, Pattern(250 * 254, 7)).Build();
  return docs;
}

// Bytes of one block of a 1541 or 1571 image, and its map bit.
constexpr int kHeader1541 = 357 * 256;
std::size_t BlockAt(Drive drive, Ts ts) {
  return static_cast<std::size_t>(DiskBuilder::BlockIndex(drive, ts)) * 256;
}

class StashTest : public ::testing::Test {
 protected:
  // Runs in the work directory unless the caller names another, so tests can use bare file names.
  // The options are taken by value: filling in the directory does not touch the caller's copy.
  RunResult Stash(const std::vector<std::string>& args, RunOptions options = {}) {
    if (options.cwd.empty()) options.cwd = work.path();
    return RunTool("stash", args, options);
  }
  // YANK writes its files into its current directory, so the caller has to choose one. Tests give
  // it a fresh TempDir, which keeps the files given back apart from the originals of the same
  // names, and name the image by its path in the work directory.
  RunResult Yank(const std::vector<std::string>& args, const std::string& cwd) {
    return RunTool("yank", args, {.cwd = cwd, .input = ""});
  }
  void WriteDocs(const std::map<std::string, Bytes>& docs) {
    for (const auto& [name, bytes] : docs) WriteBytes(work / name, bytes);
  }
  // Googletest builds a new fixture for each test, so the files of one test are not seen by the
  // next. Cases looped over within one test do share the directory.
  TempDir work;
};

// ---- onto a new image, and back through YANK --------------------------------

TEST_F(StashTest, EveryDriveGivesBackEachFileChainForChain) {
  struct Case {
    const char* image;
    const char* dosType;
    int freeAfter;  // blocks free: empty GEOS disk less the files
  } cases[] = {
      {"NEW.D64", "2A", 663 - 274},
      {"NEW.D71", "2A", 1327 - 274},
      {"NEW.D81", "3D", 3159 - 274},
  };
  std::map<std::string, Bytes> docs = Documents(true);
  WriteDocs(docs);
  const Bytes program = Pattern(254 * 3 + 1, 8);
  WriteBytes(work / "GAME.PRG", program);
  WriteBytes(work / "notes.seq", Pattern(10, 9));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    RunResult r = Stash({c.image, "*.cvt", "GAME.PRG", "notes.seq"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // 1 + 3 (LETTER) + 2 + 2 + 1 (PAINT) + 2 + 1 + 4 + 1 (ALBUM) + 2 + 250 (LONG),
    // 4 (GAME) and 1 (NOTES): 274 blocks.
    EXPECT_EQ(r.out, std::string("GEOS disk \"NEW\", ") + r.out.substr(r.out.find(", ") + 2, 2) +
                         ", " + c.dosType + " <" + c.image +
                         ">\n"
                         "ALBUM.CVT -> \"Album\"\n"
                         "LETTER.CVT -> \"Letter\"\n"
                         "LONG.CVT -> \"Long\"\n"
                         "PAINT.CVT -> \"Paint\"\n"
                         "GAME.PRG -> \"GAME\"\n"
                         "notes.seq -> \"NOTES\"\n" +
                         std::to_string(c.freeAfter) + " blocks free\n");
    RunResult check = Stash({"/C", c.image});
    EXPECT_EQ(check.exitCode, 0) << check.out;

    TempDir back;
    RunResult y = Yank({work / c.image}, back.path());
    ASSERT_EQ(y.exitCode, 0) << y.out;
    for (const auto& [name, original] : docs) {
      Bytes out = ReadBytes(back / name);
      EXPECT_EQ(WithoutPlace(out), WithoutPlace(original)) << name;
      ASSERT_GE(out.size(), 30u);
      EXPECT_NE(out[dir::kInfoTrack], 0) << name;
    }
    EXPECT_EQ(ReadBytes(back / "GAME.PRG"), program);
    EXPECT_EQ(ReadBytes(back / "NOTES.SEQ"), Pattern(10, 9));
  }
}

// An empty record stays (0, 0xFF); so does a present record of no bytes,
// which is how GEOS keeps an empty record on a disk, and a record with a
// count but a last-byte index of 0, which the readers take for absent.
TEST_F(StashTest, EmptyRecordsStayEmpty) {
  // Four records: absent, present without bytes, one block with last-byte index 0, and 20 real
  // bytes. The first three must come back alike and must not shift the fourth out of its place.
  Bytes doc = GeosDoc("Records")
                  .RawChain(0, 0, 255, {})
                  .Chain(1, {})
                  .RawChain(2, 1, 0, Pattern(254, 2))
                  .Chain(3, Pattern(20, 1))
                  .Build();
  WriteBytes(work / "REC.CVT", doc);
  ASSERT_EQ(Stash({"new.d64", "REC.CVT"}).exitCode, 0);
  TempDir back;
  ASSERT_EQ(Yank({work / "new.d64"}, back.path()).exitCode, 0);
  Bytes out = ReadBytes(back / "RECORDS.CVT");
  ASSERT_GE(out.size(), 762u);
  // A converted file has 254 bytes each for directory entry, info block and record index, so the
  // index starts at 508 and the data at 762. The pairs are block count and last-byte index: 20
  // bytes give (1, 21), as the index counts from the block's start and data begins at byte 2. No
  // data of the three empty records comes before the 20 bytes.
  EXPECT_EQ(Bytes(out.begin() + 508, out.begin() + 516), (Bytes{0, 255, 0, 255, 0, 255, 1, 21}));
  EXPECT_EQ(Bytes(out.begin() + 762, out.end()), Pattern(20, 1));
  EXPECT_EQ(Stash({"/C", "new.d64"}).exitCode, 0);
}

TEST_F(StashTest, NewDisks) {
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
    std::string freeLine;
    bool geos;
  } cases[] = {
      {{"work.d64"}, "GEOS disk \"WORK\", ", "663 blocks free\n", true},
      {{"work.d64", "/P"}, "Disk \"work\", ", "664 blocks free\n", false},
      {{"work.d71", "-p"}, "Disk \"work\", ", "1328 blocks free\n", false},
      {{"work.d71"}, "GEOS disk \"WORK\", ", "1327 blocks free\n", true},
      {{"work.d81", "/p"}, "Disk \"work\", ", "3160 blocks free\n", false},
      {{"work.d81"}, "GEOS disk \"WORK\", ", "3159 blocks free\n", true},
      {{"-N:Games Disk,g1", "work"},
       "GEOS disk \"GAMES DISK\", G1, 2A <work.D64>\n",
       "663 blocks free\n",
       true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunResult r = Stash(c.args, {.cwd = dir.path()});
    SCOPED_TRACE(r.out);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.substr(0, c.firstLine.size()), c.firstLine);
    EXPECT_EQ(r.out.substr(r.out.size() - c.freeLine.size()), c.freeLine);
    std::vector<std::string> files = dir.Files();
    ASSERT_EQ(files.size(), 1u);
    Bytes image = ReadBytes(dir / files[0]);
    std::size_t header = image.size() == 819200 ? 40 * 39 * 256 : kHeader1541;
    EXPECT_EQ(std::string(image.begin() + header + 173, image.begin() + header + 189),
              c.geos ? "GEOS format V1.0" : std::string(16, '\0'));
    EXPECT_EQ(Stash({"/C", files[0]}, {.cwd = dir.path()}).exitCode, 0);
  }
  // The border block of a new GEOS 1541 disk lies at 19/0, empty.
  TempDir dir;
  ASSERT_EQ(Stash({"b.d64"}, {.cwd = dir.path()}).exitCode, 0);
  Bytes image = ReadBytes(dir / "b.d64");
  EXPECT_EQ(image[kHeader1541 + 171], 19);
  EXPECT_EQ(image[kHeader1541 + 172], 0);
  std::size_t border = BlockAt(Drive::k1541, {19, 0});
  EXPECT_EQ(Bytes(image.begin() + border, image.begin() + border + 256), [] {
    Bytes b(256, 0);
    b[1] = 0xFF;
    return b;
  }());
}

// A file of no bytes goes on as one block that holds none, and comes back
// from YANK as a file of no bytes; cbmconvert reads it so too.
TEST_F(StashTest, AnEmptyFileComesBackEmpty) {
  WriteFile(work / "ZERO.PRG", "");
  RunResult r = Stash({"d.d64", "ZERO.PRG"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  TempDir back;
  RunResult y = Yank({work / "d.d64"}, back.path());
  EXPECT_EQ(y.exitCode, 0);
  EXPECT_EQ(y.out.substr(y.out.find('\n') + 1), "\"ZERO\" -> ZERO.PRG\n");
  EXPECT_EQ(back.Files(), std::vector<std::string>{"ZERO.PRG"});
  EXPECT_EQ(ReadBytes(back / "ZERO.PRG"), Bytes{});
}

// YANK gives back the host name a plain file went on under wherever its
// names can hold it: at most eight characters of its set, in capitals.
TEST_F(StashTest, YankGivesBackTheHostNames) {
  struct Case {
    const char* host;
    const char* shown;  // the name on the disk
    const char* back;   // what YANK writes
  } cases[] = {
      {"GAME.PRG", "GAME", "GAME.PRG"},
      {"MY_GAME.PRG", "MY GAME", "MY_GAME.PRG"},
      {"notes.seq", "NOTES", "NOTES.SEQ"},
      {"DATA-1.USR", "DATA-1", "DATA-1.USR"},
      {"readme.txt", "README.TXT", "READMEXT.PRG"},  // longer than YANK's names
  };
  std::vector<std::string> args = {"d.d64"};
  for (const Case& c : cases) {
    WriteFile(work / c.host, c.host);
    args.push_back(c.host);
  }
  RunResult r = Stash(args);
  ASSERT_EQ(r.exitCode, 0);
  TempDir back;
  ASSERT_EQ(Yank({work / "d.d64"}, back.path()).exitCode, 0);
  for (const Case& c : cases) {
    EXPECT_NE(r.out.find(std::string(c.host) + " -> \"" + c.shown + "\"\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(ReadFile(back / c.back), c.host) << c.back;
  }
}

// STASH's report names a file as YANK /L lists it on that disk: on a GEOS
// disk in GEOS ASCII, on a plain one (/P) in PETSCII, where the capitals a
// host name is written in are a C64's small letters.
TEST_F(StashTest, TheReportNamesAFileAsTheDiskListsIt) {
  struct Case {
    std::vector<std::string> options;
    std::string host;
    Bytes bytes;
    std::string stored;  // the name's bytes on the disk
    std::string shown;
  };
  const Case cases[] = {
      {{}, "blade.prg", Pattern(20, 1), "BLADE", "BLADE"},
      {{"/P"}, "blade.prg", Pattern(20, 1), "BLADE", "blade"},
      {{"/P"}, "Blade Runner.seq", Pattern(20, 2), "BLADE RUNNER", "blade runner"},
      // YANK /W writes a name's shifted letters as small ones and its
      // unshifted letters as capitals.
      {{"/P", "/W"},
       "bLADE^rUNNER.SID.PRG",
       Pattern(20, 3),
       "\xC2LADE\x5E\xD2UNNER.SID",
       "Blade~Runner.sid"},
      {{}, "BLADE.CVT", GeosDoc("Blade").Chain(0, Pattern(30, 5)).Build(), "Blade", "Blade"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host + (c.options.empty() ? "" : " " + c.options.front()));
    TempDir dir;
    WriteBytes(dir / c.host, c.bytes);
    std::vector<std::string> args{"new.d64"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.host);
    RunResult r = Stash(args, {.cwd = dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\n" + c.host + " -> \"" + c.shown + "\"\n"), std::string::npos) << r.out;
    Bytes image = ReadBytes(dir / "new.d64");
    const std::size_t entry = BlockAt(Drive::k1541, {18, 1}) + 2;
    EXPECT_EQ(std::string(image.begin() + entry + 3, image.begin() + entry + 3 + c.stored.size()),
              c.stored);
    RunResult list = RunTool("yank", {"new.d64", "/L"}, {.cwd = dir.path(), .input = ""});
    EXPECT_NE(list.out.find("\"" + c.shown + "\""), std::string::npos) << list.out;
  }
}

// ---- runs at the same time --------------------------------------------------

// Two loops of runs onto one image at once: each run reads the image,
// writes a new one and renames it over the old; without a lock for the
// whole of that, a run renames over a file it never read and files vanish.
TEST_F(StashTest, TwoLoopsOfRunsOnOneImageLoseNoFile) {
  constexpr int kRuns = 25;
  for (int i = 1; i <= kRuns; ++i) {
    for (const char* loop : {"A", "B"}) {
      std::string name = loop + std::to_string(i);
      WriteFile(work / (name + ".PRG"), name);
    }
  }
  for (const char* image : {"new.d81", "old.d64"}) {
    SCOPED_TRACE(image);
    if (image == std::string("old.d64")) {
      ASSERT_EQ(Stash({image}).exitCode, 0);
    }
    const std::string script = "loop() { i=1; while [ $i -le " + std::to_string(kRuns) +
                               " ]; do \"$STASH\" " + image +
                               " $1$i.PRG >/dev/null || echo \"$1$i failed\"; i=$((i+1)); done; }\n"
                               "loop A & loop B & wait\n";
    RunResult r = RunProgram("/bin/sh", {"-c", script},
                             {.cwd = work.path(), .env = {{"STASH", ToolPath("stash")}}});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "") << "every run succeeded";
    EXPECT_EQ(Stash({"/C", image}).exitCode, 0);
    TempDir back;
    ASSERT_EQ(Yank({work / image}, back.path()).exitCode, 0);
    std::vector<std::string> expected;
    for (int i = 1; i <= kRuns; ++i) {
      for (const char* loop : {"A", "B"}) expected.push_back(loop + std::to_string(i) + ".PRG");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(back.Files(), expected);
    for (const std::string& name : back.Files()) {
      EXPECT_EQ(ReadFile(back / name), name.substr(0, name.size() - 4));
    }
  }
}

// "*" and "?" make a pattern, except after "--": there a name is taken as
// it stands, so a file whose name holds them can be given.
TEST_F(StashTest, AfterDashDashANameIsTakenAsItStands) {
  WriteFile(work / "a*b.prg", "1");
  WriteFile(work / "aXb.prg", "2");
  WriteFile(work / "q?.seq", "3");
  struct Case {
    std::vector<std::string> args;
    std::string lines;  // after the disk line, before the blocks free
  };
  const Case cases[] = {
      {{"d.d64", "a*b.prg"}, "a*b.prg -> \"A*B\"\naXb.prg -> \"AXB\"\n"},
      {{"d.d64", "--", "a*b.prg", "q?.seq"}, "a*b.prg -> \"A*B\"\nq?.seq -> \"Q?\"\n"},
      {{"--", "d.d64", "a*b.prg"}, "a*b.prg -> \"A*B\"\n"},
      {{"d.d64", "aXb.prg", "--", "q*.seq"},
       "aXb.prg -> \"AXB\"\nq*.seq\nERROR: unable to open file\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(work / "d.d64");
    // Both streams in one place, so that each error follows its file's line.
    RunResult r = Stash(c.args, {.stderrToStdout = true});
    EXPECT_EQ(r.exitCode, 0);
    std::size_t first = r.out.find('\n') + 1;
    std::size_t last = r.out.rfind('\n', r.out.size() - 2) + 1;
    EXPECT_EQ(r.out.substr(first, last - first), c.lines) << r.out;
  }
}

// YANK /W names a plain file by its whole Commodore name, case and all,
// escaping what a Linux name cannot hold; STASH /W takes such a name back
// to the same bytes, so a disk's names survive the round trip where eight
// characters lose them.
TEST_F(StashTest, WholeNamesGoBackAsTheyWere) {
  struct Case {
    std::string name;  // as the disk stores it
    uint8_t cbmType;
    std::string host;  // what YANK /W writes
  };
  const std::vector<Case> cases = {
      {"\xC2LADE\x5E\xD2UNNER.SID", 0x82, "bLADE^rUNNER.SID.PRG"},
      {"A/B C", 0x81, "A%2FB_C.SEQ"},
      {"SIXTEEN CHARS 16", 0x83, "SIXTEEN_CHARS_16.USR"},
      {"*?\x01\xFF", 0x82, "*?%01%FF.PRG"},
      {".DOT", 0x82, "%2EDOT.PRG"},
  };
  DiskBuilder disk;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    disk.AddPlain(cases[i].name, cases[i].cbmType, Pattern(10 + i, static_cast<uint8_t>(i)));
  }
  WriteBytes(work / "old.d64", disk.Build());
  TempDir first;
  ASSERT_EQ(Yank({work / "old.d64", "/W"}, first.path()).exitCode, 0);
  std::vector<std::string> hosts;
  for (const Case& c : cases) hosts.push_back(c.host);
  std::sort(hosts.begin(), hosts.end());
  ASSERT_EQ(first.Files(), hosts);

  std::vector<std::string> args = {"new.d64", "/W", "--"};
  for (const Case& c : cases) args.push_back(first / c.host);
  RunResult r = Stash(args);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Bytes image = ReadBytes(work / "new.d64");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The directory's first block, 18/1: eight entries of 32 bytes.
    std::size_t entry = BlockAt(Drive::k1541, {18, 1}) + 2 + 32 * i;
    std::string name(image.begin() + entry + 3, image.begin() + entry + 19);
    EXPECT_EQ(name, cases[i].name + std::string(16 - cases[i].name.size(), '\xA0')) << i;
    EXPECT_EQ(image[entry], cases[i].cbmType) << i;
  }
  TempDir second;
  ASSERT_EQ(Yank({work / "new.d64", "/W"}, second.path()).exitCode, 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ReadBytes(second / cases[i].host), Pattern(10 + i, static_cast<uint8_t>(i)));
  }
  // Without /W the eight-character names stay as they were.
  TempDir eight;
  ASSERT_EQ(Yank({work / "new.d64"}, eight.path()).exitCode, 0);
  EXPECT_EQ(eight.Files(), (std::vector<std::string>{"AXB_C.SEQ", "BLADE^RU.PRG", "SIXTEEN_.USR",
                                                     "XDOT.PRG", "XXX~.PRG"}));
}

// ---- what does not go on ----------------------------------------------------

TEST_F(StashTest, RefusedFilesAreReportedAndTheRunGoesOn) {
  WriteFile(work / "BROKEN.CVT", std::string(300, 'x'));
  WriteBytes(work / "SHORT.CVT", CvtBuilder().TruncateTo(600).Build());
  WriteFile(work / "records.rel", "abc");
  WriteFile(work / "a_name_of_17_char.prg", "abc");
  WriteFile(work / "ok.prg", "abc");
  // Larger than any disk holds: not even read.
  WriteBytes(work / "huge.prg", Pattern(1100000, 1));
  const std::vector<std::string> files = {
      "BROKEN.CVT", "SHORT.CVT",   "records.rel", "a_name_of_17_char.prg",
      "none*.prg",  "missing.prg", "huge.prg",    "ok.prg"};
  const std::string transcript =
      "BROKEN.CVT\nERROR: not a coverted file [magic]\n"
      "SHORT.CVT\nERROR: corrupted converted file [size]\n"
      "records.rel\nERROR: REL files are not supported\n"
      "a_name_of_17_char.prg\nERROR: name longer than 16 characters\n"
      "none*.prg\nERROR: no file found\n"
      "missing.prg\nERROR: unable to open file\n"
      "huge.prg\nERROR: disk full\n"
      "ok.prg -> \"OK\"\n"
      "662 blocks free\n";
  // Where both streams show in one place, each file's error follows its line.
  for (const char* image : {"d.d64", "e.d64"}) {
    std::vector<std::string> args = files;
    args.insert(args.begin(), image);
    bool together = std::string(image) == "e.d64";
    RunResult r = Stash(args, {.stderrToStdout = together});
    EXPECT_EQ(r.exitCode, 0);
    std::string body = r.out.substr(r.out.find('\n') + 1);
    if (together) {
      EXPECT_EQ(body, transcript);
    } else {
      EXPECT_EQ(body, ReportLines(transcript));
      EXPECT_EQ(r.err, DiagnosticLines(transcript));
    }
  }
}

// A converted file whose index accounts for fewer bytes than it holds
// would go on with its records shifted onto other records' bytes: it is
// refused with the count of bytes no record holds. The padding of the last
// block and the 256-block wraps of a long last record are no such bytes.
TEST_F(StashTest, BytesTheIndexDoesNotAccountForAreRefused) {
  Bytes shrunk =
      GeosDoc("Shrunk").Chain(0, Pattern(41 * 254)).Chain(1, Pattern(3 * 254, 2)).Build();
  shrunk[cvt::kVlirOffset] = 10;  // record 0: 41 blocks said to be 10
  WriteBytes(work / "SHRUNK.CVT", shrunk);
  WriteBytes(work / "MORE.CVT",
             GeosDoc("More").Chain(0, Pattern(300)).Append(Bytes(254 - 46 + 7, 1)).Build());
  WriteBytes(work / "PADDED.CVT",
             GeosDoc("Padded").Chain(0, Pattern(300)).Append(Bytes(254 - 46, 0)).Build());
  WriteBytes(work / "LONG.CVT", GeosDoc("Long").Chain(2, Pattern(260 * 254 + 1)).Build());
  RunResult r = Stash({"d.d81", "SHRUNK.CVT", "MORE.CVT", "PADDED.CVT", "LONG.CVT"});
  EXPECT_EQ(r.exitCode, 0);
  std::string body = r.out.substr(r.out.find('\n') + 1);
  const std::string transcript =
      "SHRUNK.CVT -> \"Shrunk\"\n"
      "ERROR: corrupted converted file [7874 bytes after the last record]\n"
      "MORE.CVT -> \"More\"\n"
      "ERROR: corrupted converted file [7 bytes after the last record]\n"
      "PADDED.CVT -> \"Padded\"\n"
      "LONG.CVT -> \"Long\"\n"
      "2892 blocks free\n";
  EXPECT_EQ(body, ReportLines(transcript));
  EXPECT_EQ(r.err, DiagnosticLines(transcript));
  TempDir back;
  ASSERT_EQ(Yank({work / "d.d81"}, back.path()).exitCode, 0);
  EXPECT_EQ(back.Files(), (std::vector<std::string>{"LONG.CVT", "PADDED.CVT"}));
}

TEST_F(StashTest, ANameOnTheDiskIsReplacedOnlyWithO) {
  WriteFile(work / "data.seq", std::string(600, 'a'));
  ASSERT_EQ(Stash({"d.d64", "data.seq"}).exitCode, 0);
  WriteFile(work / "data.seq", std::string(100, 'b'));
  RunResult again = Stash({"d.d64", "data.seq"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.out.find("data.seq -> \"DATA\"\n660 blocks free\n"), std::string::npos)
      << again.out;
  EXPECT_EQ(again.err, "ERROR: name already on the disk\n");
  RunResult replaced = Stash({"d.d64", "data.seq", "/O"});
  EXPECT_EQ(replaced.exitCode, 0);
  EXPECT_NE(replaced.out.find("data.seq -> \"DATA\"\n662 blocks free\n"), std::string::npos)
      << replaced.out;
  TempDir back;
  ASSERT_EQ(Yank({work / "d.d64"}, back.path()).exitCode, 0);
  EXPECT_EQ(back.Files(), std::vector<std::string>{"DATA.SEQ"});
  EXPECT_EQ(ReadFile(back / "DATA.SEQ"), std::string(100, 'b'));
  EXPECT_EQ(Stash({"/C", "d.d64"}).exitCode, 0);
}

// 663 blocks of a new GEOS disk: a file of exactly that many fits, one of
// one block more does not, and the run goes on with the next file.
TEST_F(StashTest, AFileThatFillsTheDiskFitsOneBlockMoreDoesNot) {
  WriteBytes(work / "huge.prg", Pattern(664 * 254, 1));
  // Info block, index and three records: 2 + 255 + 255 + 151 blocks.
  Bytes fill = GeosDoc("Fill")
                   .Chain(0, Pattern(255 * 254, 2))
                   .Chain(1, Pattern(255 * 254, 3))
                   .Chain(2, Pattern(150 * 254 + 1, 4))
                   .Build();
  WriteBytes(work / "FILL.CVT", fill);
  WriteBytes(work / "more.prg", Pattern(3, 5));
  RunResult r = Stash({"d.d64", "huge.prg", "FILL.CVT", "more.prg"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.substr(r.out.find('\n') + 1),
            "huge.prg -> \"HUGE\"\n"
            "FILL.CVT -> \"Fill\"\n"
            "more.prg -> \"MORE\"\n"
            "0 blocks free\n");
  EXPECT_EQ(r.err, "ERROR: disk full\nERROR: disk full\n");
  TempDir back;
  ASSERT_EQ(Yank({work / "d.d64"}, back.path()).exitCode, 0);
  EXPECT_EQ(back.Files(), std::vector<std::string>{"FILL.CVT"});
  EXPECT_EQ(WithoutPlace(ReadBytes(back / "FILL.CVT")), WithoutPlace(fill));
  EXPECT_EQ(Stash({"/C", "d.d64"}).exitCode, 0);
}

// 144 entries fill the directory track of a 1541; the border block takes none.
TEST_F(StashTest, AFullDirectoryRefusesTheNextFile) {
  std::vector<std::string> args = {"d.d64"};
  for (int i = 0; i < 145; ++i) {
    std::string name = "f" + std::to_string(i) + ".prg";
    WriteFile(work / name, "x");
    args.push_back(name);
  }
  RunResult r = Stash(args);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("f143.prg -> \"F143\"\nf144.prg -> \"F144\"\n519 blocks free\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err, "ERROR: directory full\n");
  TempDir back;
  RunResult y = Yank({work / "d.d64"}, back.path());
  EXPECT_EQ(back.Files().size(), 144u) << y.out;
  EXPECT_EQ(Stash({"/C", "d.d64"}).exitCode, 0);
}

// ---- existing images ---------------------------------------------------------

// A map that calls a file's blocks free: they are not given out, and the
// map written marks them used.
TEST_F(StashTest, ABlockMapThatCallsAFileFreeLeavesTheFileWhole) {
  DiskBuilder disk;
  disk.Name("OLD");
  Slot slot = disk.AddPlain("OLD", 0x82, Pattern(5000, 1));
  auto e = disk.Entry(slot);
  std::vector<Ts> chain = disk.ChainOf({e[1], e[2]});
  Bytes image = disk.Build();
  for (Ts ts : chain) {
    std::size_t at = kHeader1541 + 4 * ts.track;
    image[at + 1 + ts.sector / 8] |= static_cast<uint8_t>(1 << (ts.sector % 8));
    ++image[at];
  }
  WriteBytes(work / "d.d64", image);
  RunResult check = Stash({"/C", "d.d64"});
  EXPECT_EQ(check.exitCode, 2);
  EXPECT_NE(check.out.find("\"OLD\": 20 blocks free in the BAM\n"), std::string::npos) << check.out;

  WriteBytes(work / "new.prg", Pattern(200 * 254, 2));
  RunResult r = Stash({"d.d64", "new.prg"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // A plain disk: the name is listed in PETSCII, as YANK /L lists it.
  EXPECT_EQ(r.out.substr(r.out.rfind("new.prg")), "new.prg -> \"new\"\n444 blocks free\n");
  TempDir back;
  ASSERT_EQ(Yank({work / "d.d64"}, back.path()).exitCode, 0);
  EXPECT_EQ(ReadBytes(back / "OLD.PRG"), Pattern(5000, 1));
  EXPECT_EQ(ReadBytes(back / "NEW.PRG"), Pattern(200 * 254, 2));
  EXPECT_EQ(Stash({"/C", "d.d64"}).exitCode, 0) << "the map now marks the old file used";
}

// Blocks whose error byte records an error are never given out, and the
// error bytes stay as they were.
TEST_F(StashTest, BadBlocksAreNeverUsedAndErrorBytesStay) {
  DiskBuilder disk;
  // Appends one byte for each of the 683 blocks, with 1 for no error, so the image grows from
  // 174848 to 175531 bytes. Both sizes are checked below, as a writer that dropped the bytes would
  // also leave a readable disk.
  disk.ErrorBytes(1);
  // The tracks next to the directory, where files begin, are bad.
  for (uint8_t t : {17, 19}) {
    for (uint8_t s = 0; s < 21; ++s) {
      // Track 17 has 21 sectors but track 19 has 19, so sectors 19 and 20 of the latter have a
      // negative index and are passed over.
      if (DiskBuilder::BlockIndex(Drive::k1541, {t, s}) >= 0) disk.ErrorByte({t, s}, 23);
    }
  }
  Bytes image = disk.Build();
  ASSERT_EQ(image.size(), 175531u);
  WriteBytes(work / "d.d64", image);
  WriteBytes(work / "a.prg", Pattern(30 * 254, 1));
  WriteBytes(work / "DOC.CVT", GeosDoc("Doc").Chain(0, Pattern(600, 2)).Build());
  RunResult r = Stash({"d.d64", "a.prg", "DOC.CVT"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Bytes after = ReadBytes(work / "d.d64");
  ASSERT_EQ(after.size(), 175531u);
  EXPECT_EQ(Bytes(after.begin() + 174848, after.end()), Bytes(image.begin() + 174848, image.end()));
  // The check follows every chain and reports a link to a bad block.
  RunResult check = Stash({"/C", "d.d64"});
  EXPECT_EQ(check.exitCode, 0) << check.out;
  TempDir back;
  ASSERT_EQ(Yank({work / "d.d64"}, back.path()).exitCode, 0);
  EXPECT_EQ(ReadBytes(back / "A.PRG"), Pattern(30 * 254, 1));
}

TEST_F(StashTest, ImagesThatAreNotWritten) {
  DiskBuilder forty(Drive::k1541Forty);
  WriteBytes(work / "forty.d64", forty.Build());
  Bytes gz = {0x1F, 0x8B, 8, 0};
  gz.resize(174848);
  WriteBytes(work / "packed.d64", gz);
  WriteBytes(work / "random.d64", Pattern(1000));
  WriteBytes(work / "huge.d64", Pattern(2000000));
  WriteBytes(work / "ro.d64", DiskBuilder().Build());
  chmod((work / "ro.d64").c_str(), 0444);
  WriteFile(work / "f.prg", "x");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"forty.d64", "f.prg"},
       "FATAL: 40-track image not supported [tracks 36-40 have several BAM layouts]\n"},
      {{"packed.d64", "f.prg"}, "FATAL: gzipped image [unpack it first]\n"},
      {{"random.d64", "f.prg"}, "FATAL: neither c1541 nor c1571 image [size]\n"},
      {{"/C", "huge.d64"}, "FATAL: neither c1541 nor c1571 image [size]\n"},
      {{"new.img", "f.prg"}, "FATAL: new image must be .D64, .D71 or .D81\n"},
      {{"/C", "missing.d64"}, "FATAL: open file\n"},
      {{"/C", "x.d64", "f.prg"}, "FATAL: too many arguments\n"},
      {{"random.d64", "-N:X,1"}, "FATAL: the image exists: /N and /P are for a new image\n"},
      {{"forty.d64", "/P"}, "FATAL: the image exists: /N and /P are for a new image\n"},
      {{"d.d64", "-N:SEVENTEEN_CHARS_X"}, "FATAL: disk name longer than 16 characters\n"},
      {{"d.d64", "-N:X,123"}, "FATAL: disk ID must be one or two characters\n"},
      {{"d.d64", "/X"}, "FATAL: unknown option /X\n"},
  };
  if (geteuid() != 0) {
    // Root may write any file; for anyone else the permissions hold.
    RunResult r = Stash({"ro.d64", "f.prg"});
    EXPECT_EQ(r.err, "FATAL: image is read only\n" + kUsageLine);
    EXPECT_EQ(r.out, "");
  }
  std::vector<std::string> before = work.Files();
  std::map<std::string, Bytes> contents;
  for (const std::string& f : before) contents[f] = ReadBytes(work / f);
  for (const Case& c : cases) {
    RunResult r = Stash(c.args);
    EXPECT_EQ(r.exitCode, 2) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.message + kUsageLine) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.out, "") << ::testing::PrintToString(c.args);
  }
  EXPECT_EQ(work.Files(), before);
  for (const auto& [f, bytes] : contents) EXPECT_EQ(ReadBytes(work / f), bytes) << f;
}

TEST_F(StashTest, AFailedWriteLeavesTheOldImage) {
  DiskBuilder disk;
  disk.AddPlain("OLD", 0x82, Pattern(300, 1));
  Bytes image = disk.Build();
  WriteBytes(work / "d.d64", image);
  WriteBytes(work / "new.prg", Pattern(300, 2));
  RunResult r = Stash({"d.d64", "new.prg"}, {.fileSizeLimit = 100000});
  EXPECT_EQ(r.exitCode, 3) << r.out;
  EXPECT_EQ(r.err, "FATAL: unable to write d.d64 [File too large]\n");
  EXPECT_EQ(r.out.find("FATAL"), std::string::npos) << r.out;
  EXPECT_EQ(ReadBytes(work / "d.d64"), image);
  EXPECT_EQ(work.Files(), (std::vector<std::string>{"d.d64", "new.prg"}))
      << "no temporary file left";
}

TEST_F(StashTest, AnImageNamedThroughALinkIsReplacedAtItsTarget) {
  ASSERT_EQ(Stash({"real.d64"}).exitCode, 0);
  ASSERT_EQ(symlink("real.d64", (work / "link.d64").c_str()), 0);
  WriteFile(work / "f.prg", "x");
  // The name is given in capitals, so the link has to be found without regard to case first and
  // then followed. lstat looks at the link itself: if the new image had been put in place under
  // the link's name, a plain file would be there and real.d64 would still be empty.
  RunResult r = Stash({"LINK.D64", "f.prg"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  struct stat st;
  ASSERT_EQ(lstat((work / "link.d64").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  TempDir back;
  ASSERT_EQ(Yank({work / "real.d64"}, back.path()).exitCode, 0);
  EXPECT_EQ(back.Files(), std::vector<std::string>{"F.PRG"});
}

// A gzipped file goes on as the file it holds, named without ".gz"; a
// gzipped image is checked as the image it holds and never written, also
// when it is found by its name without ".gz".
TEST_F(StashTest, GzippedFilesAndImages) {
  Bytes letter = GeosDoc("Letter").Seq().Chain(0, Pattern(700, 1)).Build();
  WriteBytes(work / "LETTER.CVT.gz", GzipMember(letter));
  WriteBytes(work / "game.prg.gz", GzipMember(Pattern(900, 2)));
  WriteBytes(work / "bad.prg.gz", Bytes{0x1F, 0x8B, 8, 0, 1, 2, 3});
  RunResult r = Stash({"d.d64", "LETTER.CVT.gz", "game.prg.gz", "bad.prg.gz"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("\nLETTER.CVT.gz -> \"Letter\"\ngame.prg.gz -> \"GAME\"\nbad.prg.gz\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err.rfind("ERROR: corrupt gzip data", 0), 0u) << r.err;
  TempDir back;
  ASSERT_EQ(Yank({work / "d.d64"}, back.path()).exitCode, 0);
  EXPECT_EQ(WithoutPlace(ReadBytes(back / "LETTER.CVT")), WithoutPlace(letter));
  EXPECT_EQ(ReadBytes(back / "GAME.PRG"), Pattern(900, 2));

  Bytes image = ReadBytes(work / "d.d64");
  WriteBytes(work / "packed.d64.gz", GzipMember(image));
  for (const char* name : {"packed.d64.gz", "packed.d64"}) {
    RunResult check = Stash({"/C", name});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(check.out.substr(check.out.rfind('\n', check.out.size() - 2) + 1),
              "655 blocks free\n");
    RunResult write = Stash({name, "game.prg.gz", "/O"});
    EXPECT_EQ(write.exitCode, 2);
    EXPECT_EQ(write.err, "FATAL: gzipped image [unpack it first]\n" + kUsageLine);
    EXPECT_EQ(write.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(work / "packed.d64"));
}

// IMGVIEW follows the chain STASH wrote from the directory to its last
// block, whose link holds the last-byte index.
TEST_F(StashTest, ImgviewFollowsTheChainsWritten) {
  WriteBytes(work / "three.seq", Pattern(2 * 254 + 40, 1));
  ASSERT_EQ(Stash({"d.d64", "/P", "three.seq"}).exitCode, 0);
  Bytes image = ReadBytes(work / "d.d64");
  std::size_t entry = BlockAt(Drive::k1541, {18, 1}) + 2;
  Ts ts{image[entry + 1], image[entry + 2]};
  std::string expected = std::string(work / "d.d64") + " [1541 mode]\n";
  std::string input = std::to_string(ts.track) + " " + std::to_string(ts.sector) + "\n0\n0\n0\n";
  const std::string prompt = " TR SK :";
  expected += prompt + std::to_string(ts.track) + " " + std::to_string(ts.sector) + "\n";
  for (int i = 0; i < 3; ++i) {
    std::size_t at = BlockAt(Drive::k1541, ts);
    expected += HexDumpText(std::span<const uint8_t>(image.data() + at, 256), 0) + prompt + "0\n";
    ts = {image[at], image[at + 1]};
  }
  EXPECT_EQ(ts.track, 0);
  EXPECT_EQ(ts.sector, 41);
  expected += "ERROR: illegal track and sector 0 41\n" + prompt + "\n";
  RunResult r = RunTool("imgview", {work / "d.d64"}, {.input = input});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, ReportLines(expected));
  EXPECT_EQ(r.err, DiagnosticLines(expected));
}

// ---- the check ---------------------------------------------------------------

TEST_F(StashTest, TheCheckTellsADamagedImageFromASoundOne) {
  struct Case {
    const char* what;
    std::function<void(DiskBuilder&, Bytes&)> damage;
    std::string finding;
  };
  // Two files on a plain disk; each case damages the built image.
  auto files = [](DiskBuilder& d, Slot& a, Slot& b) {
    a = d.AddPlain("A", 0x82, Pattern(1000, 1));
    b = d.AddPlain("B", 0x82, Pattern(1000, 2));
  };
  auto first = [](DiskBuilder& d, const Slot& s) {
    auto e = d.Entry(s);
    return Ts{e[1], e[2]};
  };
  const Case cases[] = {
      {"sound", [](DiskBuilder&, Bytes&) {}, ""},
      {"used twice",
       [&](DiskBuilder& d, Bytes& img) {
         Slot a, b;
         files(d, a, b);
         Ts tb = first(d, b);
         img = d.Build();
         std::size_t at = BlockAt(Drive::k1541, d.ChainOf(first(d, a))[1]);
         img[at] = tb.track;
         img[at + 1] = tb.sector;
       },
       "used by \"A\" and \"B\""},
      {"loop",
       [&](DiskBuilder& d, Bytes& img) {
         Slot a, b;
         files(d, a, b);
         std::vector<Ts> chain = d.ChainOf(first(d, a));
         img = d.Build();
         std::size_t at = BlockAt(Drive::k1541, chain[3]);
         img[at] = chain[1].track;
         img[at + 1] = chain[1].sector;
       },
       "\"A\": chain loops at "},
      {"leaves the image",
       [&](DiskBuilder& d, Bytes& img) {
         Slot a, b;
         files(d, a, b);
         img = d.Build();
         std::size_t at = BlockAt(Drive::k1541, d.ChainOf(first(d, a))[0]);
         img[at] = 36;
         img[at + 1] = 0;
       },
       "\"A\": link to 36 0 leaves the image"},
      {"lost",
       [&](DiskBuilder& d, Bytes& img) {
         img = d.Build();
         img[kHeader1541 + 4 * 5 + 1] &= 0xFE;  // 5/0 used, by nothing
         --img[kHeader1541 + 4 * 5];
       },
       "1 block used in the BAM by no file: 5 0"},
      {"count",
       [&](DiskBuilder& d, Bytes& img) {
         img = d.Build();
         --img[kHeader1541 + 4 * 7];
       },
       "track 7: free count 20, bitmap 21"},
      {"size",
       [&](DiskBuilder& d, Bytes& img) {
         Slot a, b;
         files(d, a, b);
         d.Entry(a)[28] = 9;
         img = d.Build();
       },
       "\"A\": size 9 blocks, its chains hold 4"},
      {"info block",
       [&](DiskBuilder& d, Bytes& img) {
         Slot s = d.AddConverted(GeosDoc("G").Seq().Chain(0, Pattern(10, 1)).Build());
         auto e = d.Entry(s);
         img = d.Build();
         img[BlockAt(Drive::k1541, {e[19], e[20]})] = 1;
       },
       "\"G\": info block "},
      {"bad block",
       [&](DiskBuilder& d, Bytes& img) {
         Slot a, b;
         files(d, a, b);
         d.ErrorBytes(1).ErrorByte(d.ChainOf(first(d, a))[2], 21);
         img = d.Build();
       },
       "\"A\": link to bad block "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiskBuilder d;
    Bytes image;
    c.damage(d, image);
    if (image.empty()) image = d.Build();
    WriteBytes(work / "c.d64", image);
    RunResult r = Stash({"/C", "c.d64"});
    if (c.finding.empty()) {
      EXPECT_EQ(r.exitCode, 0) << r.out;
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    } else {
      EXPECT_EQ(r.exitCode, 2) << r.out;
      EXPECT_NE(r.out.find(c.finding), std::string::npos) << r.out;
      EXPECT_EQ(r.err.rfind("FATAL: damaged image [", 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(ReadBytes(work / "c.d64"), image) << "the check writes nothing";
  }
}

TEST_F(StashTest, DamagedChainsAreNotWrittenOnto) {
  DiskBuilder d;
  Slot a = d.AddPlain("A", 0x82, Pattern(1000, 1));
  auto e = d.Entry(a);
  std::vector<Ts> chain = d.ChainOf({e[1], e[2]});
  Bytes image = d.Build();
  std::size_t at = BlockAt(Drive::k1541, chain[2]);
  image[at] = chain[0].track;
  image[at + 1] = chain[0].sector;
  WriteBytes(work / "d.d64", image);
  WriteFile(work / "f.prg", "x");
  RunResult r = Stash({"d.d64", "f.prg"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("\"A\": chain loops at " + std::to_string(chain[0].track) + " " +
                       std::to_string(chain[0].sector) + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err, "FATAL: damaged image, nothing written [check it with /C]\n");
  EXPECT_EQ(ReadBytes(work / "d.d64"), image);
}

// ---- independent readers and writers -----------------------------------------

// cbmconvert writes an image, STASH adds to it, cbmconvert reads every file
// of the result back as it went on.
TEST_F(StashTest, CbmconvertReadsWhatStashAddedToItsImage) {
  if (!Installed("cbmconvert")) GTEST_SKIP() << "cbmconvert is not installed";
  std::map<std::string, Bytes> docs = Documents(false);
  WriteDocs(docs);
  for (const char* kind : {"4", "7", "8"}) {
    SCOPED_TRACE(kind);
    std::string image = work / (std::string("cbm.d") + kind);
    std::filesystem::remove(image);
    std::string cmd =
        "cbmconvert -v0 -D" + std::string(kind) + " " + image + " " + work / "LETTER.CVT";
    ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0) << cmd;
    RunResult r = Stash({image, "ALBUM.CVT", "PAINT.CVT"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Stash({"/C", image}).exitCode, 0);
    TempDir back;
    std::string read = "cd " + back.path() + " && cbmconvert -v0 -N -d " + image;
    ASSERT_EQ(std::system((read + " >/dev/null 2>&1").c_str()), 0) << read;
    // cbmconvert writes converted files under names of its own: found by content.
    std::vector<Bytes> found;
    for (const std::string& f : back.Files()) found.push_back(WithoutPlace(ReadBytes(back / f)));
    ASSERT_EQ(found.size(), 3u);
    for (const auto& [name, original] : docs) {
      Bytes want = WithoutPlace(original);
      bool same = false;
      for (const Bytes& f : found) {
        // cbmconvert writes its own creator tag after the signature.
        Bytes a = f, b = want;
        a.resize(std::min(a.size(), b.size()));
        std::fill(a.begin() + 58, a.begin() + 254, 0);
        std::fill(b.begin() + 58, b.begin() + 254, 0);
        same = same || (a == b && f.size() == want.size());
      }
      EXPECT_TRUE(same) << name;
    }
  }
}

// cc1541 lists the directory STASH wrote, writes onto it, and STASH checks
// and adds to what cc1541 wrote.
TEST_F(StashTest, Cc1541ListsAndExtendsWhatStashWrote) {
  if (!Installed("cc1541")) GTEST_SKIP() << "cc1541 is not installed";
  WriteBytes(work / "game.prg", Pattern(700, 1));
  WriteBytes(work / "LETTER.CVT", GeosDoc("Letter").Seq().Chain(0, Pattern(300, 2)).Build());
  ASSERT_EQ(Stash({"d.d64", "game.prg", "LETTER.CVT"}).exitCode, 0);
  WriteBytes(work / "other", Pattern(2000, 3));
  std::string cmd = "cd " + work.path() + " && cc1541 -f other -w other d.d64";
  ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0);
  std::string list = work / "list.txt";
  ASSERT_EQ(std::system(("cc1541 " + work / "d.d64" + " >" + list + " 2>&1").c_str()), 0);
  std::string listing = ReadFile(list);
  // cc1541 shows the disk's letters with their case turned round: GAME is listed in small letters,
  // and the GEOS name Letter as lETTER. The expected texts follow that, not the bytes on the disk.
  EXPECT_NE(listing.find("\"game\""), std::string::npos) << listing;
  EXPECT_NE(listing.find("\"lETTER\""), std::string::npos) << listing;
  EXPECT_NE(listing.find("\"other\""), std::string::npos) << listing;
  std::filesystem::remove(list);
  EXPECT_EQ(Stash({"/C", "d.d64"}).exitCode, 0);
  WriteBytes(work / "more.seq", Pattern(100, 4));
  // A third round on the same image: files by STASH, one by cc1541, then one more by STASH.
  // Reading all of them back shows that neither writer gave out blocks the other had used.
  ASSERT_EQ(Stash({"d.d64", "more.seq"}).exitCode, 0);
  TempDir back;
  ASSERT_EQ(Yank({work / "d.d64"}, back.path()).exitCode, 0);
  EXPECT_EQ(ReadBytes(back / "GAME.PRG"), Pattern(700, 1));
  EXPECT_EQ(ReadBytes(back / "OTHER.PRG"), Pattern(2000, 3));
  EXPECT_EQ(ReadBytes(back / "MORE.SEQ"), Pattern(100, 4));
}

// cc1541 leaves the free counts of a 1571's second side at 0: the check
// says so, and the map STASH writes counts them from the bitmaps.
TEST_F(StashTest, Cc1541ImagesOfTheOtherDrives) {
  if (!Installed("cc1541")) GTEST_SKIP() << "cc1541 is not installed";
  WriteBytes(work / "first", Pattern(3000, 1));
  WriteBytes(work / "more.seq", Pattern(20000, 2));
  for (const char* image : {"cc.d71", "cc.d81"}) {
    SCOPED_TRACE(image);
    std::string cmd = "cd " + work.path() + " && cc1541 -n test -f first -w first " + image;
    ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0);
    RunResult check = Stash({"/C", image});
    bool d71 = std::string(image) == "cc.d71";
    EXPECT_EQ(check.exitCode, d71 ? 2 : 0) << check.out;
    if (d71) {
      EXPECT_NE(check.out.find("\ntrack 36: free count 0, bitmap 21\n"), std::string::npos)
          << check.out;
    }
    ASSERT_EQ(Stash({image, "more.seq"}).exitCode, 0);
    EXPECT_EQ(Stash({"/C", image}).exitCode, 0);
    TempDir back;
    ASSERT_EQ(Yank({work / image}, back.path()).exitCode, 0);
    EXPECT_EQ(ReadBytes(back / "FIRST.PRG"), Pattern(3000, 1));
    EXPECT_EQ(ReadBytes(back / "MORE.SEQ"), Pattern(20000, 2));
  }
}

}  // namespace
}  // namespace geos::test
