// YANK run as a program: command line, messages, the files it writes, the
// questions through a pseudo-terminal, and a check against images written by
// cbmconvert and cc1541.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "cvt/layout.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/pty.h"
#include "tests/support/runner.h"
#include "tests/support/transcript.h"

namespace geos::test {
namespace {

const std::string kUsageLine = "YANK [/?] image filename [options]\n";

// A GEOS document of the given structure. cbmconvert takes a converted
// file for a GEOS file only with the icon's format bytes in its info block
// (3 bytes wide, 21 lines, 0xBF) and the right block count in the entry.
CvtBuilder GeosDoc(std::string_view name) {
  CvtBuilder b;
  b.Name(name).GeosType(7).Class("Write Image V2.1").Info(info::kIconFormat, {3, 21, 0xBF});
  return b;
}

// The data of each chain of a converted file, as its index (or its size,
// for a sequential file) says.
std::map<int, Bytes> ChainsOf(const Bytes& cvt) {
  std::map<int, Bytes> chains;
  if (cvt.size() < 508) return chains;
  if (cvt[dir::kStructure] == 0) {
    chains[0] = Bytes(cvt.begin() + 508, cvt.end());
    return chains;
  }
  std::size_t at = 762;
  int lastChain = -1;
  for (int k = 0; k < 127; ++k) {
    if (cvt[508 + 2 * k] != 0) lastChain = k;
  }
  for (int k = 0; k < 127; ++k) {
    uint8_t count = cvt[508 + 2 * k], last = cvt[508 + 2 * k + 1];
    if (count == 0) continue;
    std::size_t size = (count - 1) * 254u + (last - 1u);
    // The last chain keeps its count modulo 256 and runs on to the file's end.
    while (k == lastChain && at + size + 256 * 254 <= cvt.size()) size += 256 * 254;
    std::size_t end = std::min(cvt.size(), at + size);
    chains[k] = Bytes(cvt.begin() + static_cast<std::ptrdiff_t>(std::min(at, cvt.size())),
                      cvt.begin() + static_cast<std::ptrdiff_t>(end));
    at += count * 254u;
  }
  return chains;
}

Bytes Range(const Bytes& b, std::size_t from, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
               b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), from + n)));
}

class YankTest : public ::testing::Test {
 protected:
  RunResult Yank(const std::vector<std::string>& args, RunOptions options = {}) {
    if (options.cwd.empty()) options.cwd = work.path();
    return RunTool("yank", args, options);
  }
  std::string Image(const DiskBuilder& b, const std::string& name = "disk.d64") {
    return b.Write(images / name);
  }
  TempDir images;
  TempDir work;
};

// The screen itself is checked in the baseline suite.
TEST_F(YankTest, UsageScreen) {
  const std::string screen = Yank({"/?"}).out;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"/IO2"}, {"x.d64", "/?", "/X"}}) {
    RunResult r = Yank(args);
    EXPECT_EQ(r.exitCode, 1) << ::testing::PrintToString(args);
    EXPECT_EQ(r.out, screen) << ::testing::PrintToString(args);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(YankTest, CommandLineFaults) {
  std::string image = Image(DiskBuilder());
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{image, "/IX"}, "FATAL: unknown option /IX\n" + kUsageLine},
      {{"-"}, "FATAL: unknown option -\n" + kUsageLine},
      {{"/X", "/?"}, "FATAL: unknown option /X\n" + kUsageLine},
      {{image, "A", "B"}, "FATAL: too many arguments\n" + kUsageLine},
      {{"nothing"}, "FATAL: open file\n" + kUsageLine},
  };
  for (const Case& c : cases) {
    RunResult r = Yank(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.out;
    EXPECT_TRUE(SplitAs(r, c.out));
  }
}

TEST_F(YankTest, ImageFaultsEndBeforeAnyFile) {
  Bytes good = DiskBuilder().Build();
  Bytes errorBytesShort = good;
  errorBytesShort.resize(175530, 1);
  Bytes noMark = good;
  noMark[357 * 256 + 2] = 0;
  noMark[357 * 256 + 0] = 17;  // nor a link to the directory track
  struct Case {
    Bytes bytes;
    std::string out;
  };
  const Case cases[] = {
      {errorBytesShort, "FATAL: neither c1541 nor c1571 image [size]\n" + kUsageLine},
      {DiskBuilder().ErrorByte({18, 0}, 23).Build(), "FATAL: bad block 18 0 [23]\n" + kUsageLine},
      {Bytes(1000, 0), "FATAL: neither c1541 nor c1571 image [size]\n" + kUsageLine},
      {noMark, "FATAL: neither c1541 nor c1571 image [BAM]\n" + kUsageLine},
  };
  for (const Case& c : cases) {
    WriteBytes(images / "bad.d64", c.bytes);
    RunResult r = Yank({images / "bad.d64"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(SplitAs(r, c.out));
    EXPECT_TRUE(work.Files().empty());
  }
}

TEST_F(YankTest, ImageNameGetsD64WhenItHasNone) {
  DiskBuilder b;
  b.Name("WORK");
  b.Write(work / "WORK.D64");
  b.Name("OTHER");
  b.Write(work / "WORK.IMG");
  RunResult r = Yank({"WORK"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Disk \"work\", 01, 2A <WORK.D64>\nno file\n");
  r = Yank({"WORK.IMG"});
  EXPECT_EQ(r.out, "Disk \"other\", 01, 2A <WORK.IMG>\nno file\n");
}

TEST_F(YankTest, SequentialGeosFileBecomesAConvertedFile) {
  // 3 blocks, the last with byte 1 = 100: 508 + 2 * 254 + 99 bytes.
  Bytes data = Pattern(2 * 254 + 99, 3);
  CvtBuilder doc = GeosDoc("Letter");
  doc.Seq().Chain(0, data);
  DiskBuilder b;
  b.Geos();
  Slot slot = b.AddConverted(doc.Build());
  DirEntry entry;
  std::copy(b.Entry(slot).begin(), b.Entry(slot).end(), entry.begin());
  ASSERT_EQ(b.ChainOf({entry[1], entry[2]}).size(), 3u);
  RunResult r = Yank({Image(b)});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "GEOS disk \"TEST DISK\", 01, 2A <" + (images / "disk.d64") +
                       ">\n\"Letter\" -> LETTER.CVT\n");
  Bytes out = ReadBytes(work / "LETTER.CVT");
  ASSERT_EQ(out.size(), 1115u);
  EXPECT_EQ(Range(out, 0, 30), Bytes(entry.begin(), entry.end()));  // the disk's own entry
  EXPECT_EQ(Range(out, 30, 29), BytesOf(std::string("PRG formatted GEOS file V1.0") + '\0'));
  EXPECT_EQ(Range(out, 158, 29), BytesOf(std::string("TOLVAN GRESSBECK'S YANK V3.0") + '\0'));
  EXPECT_EQ(Range(out, 254, 254), Range(doc.Build(), 254, 254));
  EXPECT_EQ(Range(out, 508, 607), data);
}

TEST_F(YankTest, VlirFileKeepsCountsAndCutsOnlyTheLastChain) {
  // Chains 0 (2 blocks, full) and 2 (1 block, last byte 10), chain 1 empty.
  Bytes c0 = Pattern(508, 1), c2 = Pattern(9, 2);
  CvtBuilder doc = GeosDoc("Paint");
  doc.Chain(0, c0).RawChain(1, 0, 255, {}).Chain(2, c2);
  DiskBuilder b;
  b.AddConverted(doc.Build());
  RunResult r = Yank({Image(b), "/S"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "Disk \"test disk\", 01, 2A <" + (images / "disk.d64") + ">\n\"pAINT\" -> PAINT.CVT\n");
  Bytes out = ReadBytes(work / "PAINT.CVT");
  ASSERT_EQ(out.size(), 1279u);
  EXPECT_EQ(Range(out, 508, 8), (Bytes{2, 255, 0, 255, 1, 10, 0, 0}));
  EXPECT_EQ(Range(out, 30, 28), BytesOf("SEQ formatted GEOS file V1.0"));
  EXPECT_EQ(Range(out, 762, 508), c0);
  EXPECT_EQ(Range(out, 1270, 9), c2);
}

TEST_F(YankTest, VlirFileWhoseLastChainIsFullIsNotCut) {
  CvtBuilder doc = GeosDoc("Full");
  doc.Chain(0, Pattern(10)).Chain(5, Pattern(254, 9));
  DiskBuilder b;
  b.AddConverted(doc.Build());
  ASSERT_EQ(Yank({Image(b)}).exitCode, 0);
  Bytes out = ReadBytes(work / "FULL.CVT");
  EXPECT_EQ(out.size(), 762u + 254 + 254);
  EXPECT_EQ(Range(out, 508, 12), (Bytes{1, 11, 0, 0, 0, 0, 0, 0, 0, 0, 1, 255}));
}

TEST_F(YankTest, PlainFilesAndTheirExtensions) {
  Bytes prg = Pattern(254 + 49, 5);
  Bytes cvtOnDisk = GeosDoc("Inside").Seq().Chain(0, Pattern(100)).Build();
  DiskBuilder b;
  b.AddPlain("PROG", 0x82, prg);
  b.AddPlain("OPEN", 0x02, Pattern(5));
  b.AddPlain("CONVERTED", 0x81, cvtOnDisk);
  Slot rel = b.AddPlain("RECORDS", 0x84, Pattern(30));
  b.Entry(rel)[22] = 7;  // marked as a GEOS file, still written plain
  b.AddPlain("ODD", 0x87, Pattern(2));
  RunResult r = Yank({Image(b)});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + (images / "disk.d64") +
                       ">\n\"prog\" -> PROG.PRG\n\"open\" -> OPEN.PRG\n\"converted\" -> "
                       "CONVERTE.CVT\n\"records\" -> RECORDS.REL\n\"odd\" -> ODD.XX7\n");
  EXPECT_EQ(ReadBytes(work / "PROG.PRG"), prg);
  EXPECT_EQ(ReadBytes(work / "CONVERTE.CVT"), cvtOnDisk);
  EXPECT_EQ(ReadBytes(work / "RECORDS.REL"), Pattern(30));

  // Under /N nothing is recognised or converted.
  TempDir other;
  r = Yank({Image(b), "C*", "-n"}, {.cwd = other.path()});
  EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + (images / "disk.d64") +
                       ">\n\"converted\" -> CONVERTE.SEQ\n");
  EXPECT_EQ(ReadBytes(other / "CONVERTE.SEQ"), cvtOnDisk);
}

TEST_F(YankTest, PlainOnlyWritesTheIndexBlockOfAVlirFile) {
  CvtBuilder doc = GeosDoc("V");
  doc.Chain(0, Pattern(10));
  DiskBuilder b;
  Slot slot = b.AddConverted(doc.Build());
  RunResult r = Yank({Image(b), "/N"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + (images / "disk.d64") + ">\n\"v\" -> V.USR\n");
  auto index = b.Block({b.Entry(slot)[1], b.Entry(slot)[2]});
  EXPECT_EQ(ReadBytes(work / "V.USR"), Bytes(index.begin() + 2, index.end()));
}

// A file of no bytes is one block holding none, its last-byte index 1 as a
// drive writes it or 0 as cbmconvert does: an empty file, no error.
TEST_F(YankTest, OneBlockOfNoDataIsAnEmptyFile) {
  DiskBuilder b;
  Slot one = b.AddPlain("ONE", 0x82, Pattern(10));
  Slot zero = b.AddPlain("ZERO", 0x82, Pattern(10));
  b.Block({b.Entry(one)[1], b.Entry(one)[2]})[1] = 1;
  b.Block({b.Entry(zero)[1], b.Entry(zero)[2]})[1] = 0;
  RunResult r = Yank({Image(b)});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + (images / "disk.d64") +
                       ">\n\"one\" -> ONE.PRG\n\"zero\" -> ZERO.PRG\n");
  EXPECT_EQ(ReadBytes(work / "ONE.PRG"), Bytes{});
  EXPECT_EQ(ReadBytes(work / "ZERO.PRG"), Bytes{});
}

// Each fault leaves what was read, never looking whole: a plain file under
// its name with ".PART" behind, a converted file without its signature.
TEST_F(YankTest, BrokenChainsReportAndTheRunGoesOn) {
  DiskBuilder b;
  b.Geos();
  b.AddPlain("LONG", 0x81, Pattern(256 * 254));
  b.AddPlain("EXACT", 0x81, Pattern(255 * 254, 1));
  Slot badLast = b.AddPlain("BADLAST", 0x81, Pattern(300, 2));
  Slot badLink = b.AddPlain("BADLINK", 0x81, Pattern(600, 3));
  Slot loop = b.AddPlain("LOOP", 0x81, Pattern(600, 4));
  Slot badInfo = b.AddConverted(GeosDoc("BADINFO").Seq().Chain(0, Pattern(5, 8)).Build());
  Slot structure = b.AddConverted(GeosDoc("STRUCT").Seq().Chain(0, Pattern(5)).Build());
  Slot badChain =
      b.AddConverted(GeosDoc("BADCHAIN").Chain(0, Pattern(600)).Chain(1, Pattern(3)).Build());
  Slot badSeq = b.AddConverted(GeosDoc("BADSEQ").Seq().Chain(0, Pattern(600, 5)).Build());
  Slot loopSeq = b.AddConverted(GeosDoc("LOOPSEQ").Seq().Chain(0, Pattern(600, 6)).Build());
  b.AddPlain("AFTER", 0x81, Pattern(7));
  auto chainOf = [&](Slot s) { return b.ChainOf({b.Entry(s)[1], b.Entry(s)[2]}); };
  b.Block(chainOf(badLast).back())[1] = 1;
  b.SetLink(chainOf(badLink)[1], {18, 25});
  b.SetLink(chainOf(loop)[2], chainOf(loop)[0]);
  b.SetLink(chainOf(badSeq)[1], {18, 25});
  b.SetLink(chainOf(loopSeq)[1], chainOf(loopSeq)[1]);
  b.Entry(badInfo)[19] = 40;
  b.Entry(structure)[21] = 2;
  {
    auto index = b.Block({b.Entry(badChain)[1], b.Entry(badChain)[2]});
    Ts c0{index[2], index[3]};
    b.Block(b.ChainOf(c0).back())[1] = 0;  // the last of three blocks with byte 1 = 0
  }
  RunResult r = Yank({Image(b)});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(SplitAs(
      r, "GEOS disk \"TEST DISK\", 01, 2A <" + (images / "disk.d64") +
             ">\n"
             "\"LONG\" -> LONG.SEQ\n"
             "\"EXACT\" -> EXACT.SEQ\n"
             "\"BADLAST\" -> BADLAST.SEQ.PART\nERROR: sector used byte counter wrong\n"
             "\"BADLINK\" -> BADLINK.SEQ.PART\nERROR: illegal track and sector 18 25\n"
             "\"LOOP\" -> LOOP.SEQ.PART\nERROR: chain/file too large\n"
             "\"BADINFO\" -> BADINFO.USR\nERROR: no info block [40 " +
             std::to_string(b.Entry(badInfo)[20]) +
             "], saved as a plain file\n"
             "\"STRUCT\"\nERROR: neither SEQ nor VLIR\n"
             "\"BADCHAIN\" -> BADCHAIN.CVT\nERROR: sector used byte counter wrong in record 0\n"
             "\"BADSEQ\" -> BADSEQ.CVT\nERROR: illegal track and sector 18 25\n"
             "\"LOOPSEQ\" -> LOOPSEQ.CVT\nERROR: chain/file too large\n"
             "\"AFTER\" -> AFTER.SEQ\n"));
  EXPECT_EQ(ReadBytes(work / "LONG.SEQ"), Pattern(256 * 254));
  EXPECT_EQ(ReadBytes(work / "EXACT.SEQ"), Pattern(255 * 254, 1));
  EXPECT_EQ(ReadBytes(work / "BADLAST.SEQ.PART").size(), 2u * 254);  // the whole last block stays
  EXPECT_EQ(ReadBytes(work / "BADLINK.SEQ.PART"), Pattern(2 * 254, 3));
  EXPECT_EQ(Range(ReadBytes(work / "LOOP.SEQ.PART"), 0, 600), Pattern(600, 4));
  EXPECT_EQ(ReadBytes(work / "LOOP.SEQ.PART").size(), 3u * 254) << "each block once";
  EXPECT_EQ(ReadBytes(work / "BADINFO.USR"), Pattern(5, 8));
  for (const char* name : {"BADCHAIN.CVT", "BADSEQ.CVT", "LOOPSEQ.CVT"}) {
    Bytes cut = ReadBytes(work / name);
    EXPECT_EQ(Range(cut, 30, 28), Bytes(28, 0)) << name << ": an unfinished file has no signature";
  }
  EXPECT_EQ(Range(ReadBytes(work / "BADSEQ.CVT"), 508, 508), Pattern(508, 5));
  EXPECT_EQ(ReadBytes(work / "AFTER.SEQ"), Pattern(7));
  EXPECT_EQ(work.Files(),
            (std::vector<std::string>{"AFTER.SEQ", "BADCHAIN.CVT", "BADINFO.USR",
                                      "BADLAST.SEQ.PART", "BADLINK.SEQ.PART", "BADSEQ.CVT",
                                      "EXACT.SEQ", "LONG.SEQ", "LOOP.SEQ.PART", "LOOPSEQ.CVT"}));
  // None of them is taken for a converted file.
  for (const char* name : {"BADCHAIN", "BADSEQ", "LOOPSEQ"}) {
    RunResult peek = RunTool("peekhead", {name}, {.cwd = work.path()});
    EXPECT_EQ(peek.exitCode, 2) << name;
    EXPECT_EQ(peek.err.substr(0, peek.err.find('\n') + 1), "FATAL: not a coverted file [magic]\n")
        << name;
    EXPECT_EQ(peek.out, "") << name;
  }
}

// A disk with a border entry and two directory pages.
DiskBuilder PagedDisk(bool geos) {
  DiskBuilder b;
  if (geos) {
    b.Geos();
    b.AddPlain("Border", 0x81, Pattern(3), DirPlace::kBorder);
  }
  const char* names[] = {"Paint", "Pa",     "pAINT", "Pasta",       "abcd",
                         "abc",   "Letter", "Notes", "Second page", "ABCDEFGHIJKLMNOP"};
  for (const char* n : names) b.AddPlain(n, 0x81, Pattern(3));
  return b;
}

std::vector<std::string> ExtractedNames(const std::string& out) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while ((at = out.find("\n\"", at)) != std::string::npos) {
    std::size_t end = out.find('"', at + 2);
    names.push_back(out.substr(at + 2, end - at - 2));
    at = end;
  }
  return names;
}

TEST_F(YankTest, SelectorAndPages) {
  using Names = std::vector<std::string>;
  struct Case {
    bool geos;
    std::vector<std::string> args;
    Names names;
  };
  const Case cases[] = {
      {true, {"Pa*nt"}, {"Paint", "Pa", "Pasta"}},
      {true, {"????"}, {"abcd"}},
      {true, {"paint"}, {}},
      {true, {"ABCDEFGHIJKLMNOPQRST"}, {"ABCDEFGHIJKLMNOP"}},
      {true, {"*", "/2"}, {"Second page", "ABCDEFGHIJKLMNOP"}},
      {true, {"/B"}, {"Border"}},
      {true,
       {"-b1"},
       {"Border", "Paint", "Pa", "pAINT", "Pasta", "abcd", "abc", "Letter", "Notes"}},
      // A plain disk shows its names as PETSCII (the builder's "Paint" is
      // "pAINT"), and either reading selects.
      {false,
       {"/2"},
       {"pAINT", "pA", "Paint", "pASTA", "ABCD", "ABC", "lETTER", "nOTES", "sECOND PAGE",
        "abcdefghijklmnop"}},
      {false,
       {"/3"},
       {"pAINT", "pA", "Paint", "pASTA", "ABCD", "ABC", "lETTER", "nOTES", "sECOND PAGE",
        "abcdefghijklmnop"}},
      {false, {"Pa*"}, {"pAINT", "pA", "Paint", "pASTA"}},
      {false, {"pA*"}, {"pAINT", "pA", "Paint", "pASTA"}},
      {false, {"????"}, {"ABCD"}},
      {false, {"ABCD"}, {"ABCD"}},
      {false, {"sECOND*"}, {"sECOND PAGE"}},
      {false, {"second*"}, {}},
      {true, {"/3"}, {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> args{Image(PagedDisk(c.geos))};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Yank(args, {.cwd = dir.path()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ExtractedNames(r.out), c.names) << ::testing::PrintToString(c.args) << r.out;
    bool endsNoFile = r.out.size() >= 8 && r.out.substr(r.out.size() - 8) == "no file\n";
    EXPECT_EQ(endsNoFile, c.names.empty()) << r.out;
  }
  // "/B" on a GEOS disk without a border block.
  DiskBuilder noBorder;
  noBorder.Geos(false);
  noBorder.AddPlain("X", 0x81, Pattern(3));
  RunResult r = Yank({Image(noBorder), "/B"});
  EXPECT_EQ(r.out, "GEOS disk \"TEST DISK\", 01, 2A <" + (images / "disk.d64") + ">\nno file\n");
}

TEST_F(YankTest, HostilyNamedEntriesStayInTheCurrentDirectory) {
  DiskBuilder b;
  b.AddPlain("../../escape", 0x81, Pattern(3));
  b.AddPlain("/etc/passwd", 0x81, Pattern(4));
  b.AddPlain("..", 0x81, Pattern(5));
  RunResult r = Yank({Image(b)});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(work.Files(), (std::vector<std::string>{"XETCXPAS.SEQ", "XX.SEQ", "XXXXXXES.SEQ"}));
}

// Two GEOS names can make the same host name. A file written in this run is
// never replaced later in the run: the later entry takes the first numbered
// name this run has not written, with or without /O, and its line says so.
TEST_F(YankTest, EntriesOfOneHostNameAreAllKept) {
  DiskBuilder b;
  b.AddPlain("Paint Drivers", 0x81, Pattern(3, 1));
  b.AddPlain("PAINT DRIVERS", 0x81, Pattern(4, 2));
  b.AddPlain("paint drx", 0x81, Pattern(5, 3));
  b.AddPlain("PAINT_D1", 0x81, Pattern(6, 4));
  std::string image = Image(b);
  const std::string lines = "Disk \"test disk\", 01, 2A <" + image +
                            ">\n"
                            "\"pAINT dRIVERS\" -> PAINT_DR.SEQ\n\"paint drivers\" -> PAINT_D1.SEQ\n"
                            "\"PAINT DRX\" -> PAINT_D2.SEQ\n\"paint.d1\" -> PAINT_D3.SEQ\n";
  for (bool overwrite : {true, false}) {
    SCOPED_TRACE(overwrite ? "/O" : "without /O");
    TempDir fresh;
    std::vector<std::string> args{image};
    if (overwrite) args.push_back("/O");
    RunResult r = Yank(args, {.cwd = fresh.path()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, lines);
    EXPECT_EQ(ReadBytes(fresh / "PAINT_DR.SEQ"), Pattern(3, 1));
    EXPECT_EQ(ReadBytes(fresh / "PAINT_D1.SEQ"), Pattern(4, 2));
    EXPECT_EQ(ReadBytes(fresh / "PAINT_D2.SEQ"), Pattern(5, 3));
    EXPECT_EQ(ReadBytes(fresh / "PAINT_D3.SEQ"), Pattern(6, 4));
    EXPECT_EQ(fresh.Files().size(), 4u);
  }
  // The files of an earlier run are replaced under /O as always, by the
  // same names: a second run makes no further numbers.
  TempDir again;
  ASSERT_EQ(Yank({image, "/O"}, {.cwd = again.path()}).exitCode, 0);
  WriteFile(again / "PAINT_D1.SEQ", "changed since");
  RunResult r = Yank({image, "/O"}, {.cwd = again.path()});
  EXPECT_EQ(r.out, lines);
  EXPECT_EQ(ReadBytes(again / "PAINT_D1.SEQ"), Pattern(4, 2));
  EXPECT_EQ(again.Files().size(), 4u);
}

// A name typed at R is used as typed, a directory part included: the file
// is made there, or the entry gets "unable to create file".
TEST_F(YankTest, NewNameWithADirectoryIsUsedAsTyped) {
  DiskBuilder b;
  b.AddPlain("ONE", 0x81, Pattern(3));
  std::string image = Image(b);
  WriteFile(work / "ONE.SEQ", "old");
  std::filesystem::create_directory(work / "sub");
  RunResult r = Yank({image}, {.input = "r\nsub/new\n"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + image +
                       ">\n\"one\" -> ONE.SEQ\n"
                       "YANK: Warning! ONE.SEQ already exists. Overwrite (y/n/a/r)? R\n"
                       "New name? sub/new\n");
  EXPECT_EQ(ReadBytes(work / "sub/new.SEQ"), Pattern(3));
  r = Yank({image}, {.input = "r\nnowhere/new\n"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(SplitAs(r, "Disk \"test disk\", 01, 2A <" + image +
                             ">\n\"one\" -> ONE.SEQ\n"
                             "YANK: Warning! ONE.SEQ already exists. Overwrite (y/n/a/r)? R\n"
                             "New name? nowhere/new\nERROR: unable to create file\n"));
  EXPECT_EQ(ReadFile(work / "ONE.SEQ"), "old");
  EXPECT_EQ(work.Files(), (std::vector<std::string>{"ONE.SEQ", "sub"}));
}

TEST_F(YankTest, ExistingFilesAreKeptWithoutAnAnswer) {
  DiskBuilder b;
  b.AddPlain("ONE", 0x81, Pattern(3));
  b.AddPlain("TWO", 0x81, Pattern(4));
  std::string image = Image(b);
  // Another letter case is another file here: the name is tested exactly
  // as it will be created, and nothing is asked.
  WriteFile(work / "one.seq", "old");
  RunResult r = Yank({image, "ONE"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + image + ">\n\"one\" -> ONE.SEQ\n");
  EXPECT_EQ(ReadFile(work / "one.seq"), "old");
  EXPECT_EQ(ReadBytes(work / "ONE.SEQ"), Pattern(3));
  // No terminal and no standard input: the question is answered N.
  WriteFile(work / "ONE.SEQ", "old");
  r = Yank({image});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + image +
                       ">\n\"one\" -> ONE.SEQ\n"
                       "YANK: Warning! ONE.SEQ already exists. Overwrite (y/n/a/r)? N\n"
                       "skipped\n"
                       "\"two\" -> TWO.SEQ\n");
  EXPECT_EQ(ReadFile(work / "ONE.SEQ"), "old");
  // Answers from standard input when there is no terminal.
  r = Yank({image, "ONE"}, {.input = "qy"});
  EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + image +
                       ">\n\"one\" -> ONE.SEQ\n"
                       "YANK: Warning! ONE.SEQ already exists. Overwrite (y/n/a/r)? Y\n");
  EXPECT_EQ(ReadBytes(work / "ONE.SEQ"), Pattern(3));
  // R when no new name can come: the same name is asked about again, on a
  // line of its own, and the end of input answers N.
  WriteFile(work / "ONE.SEQ", "kept");
  r = Yank({image, "ONE"}, {.input = "r"});
  EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + image +
                       ">\n\"one\" -> ONE.SEQ\n"
                       "YANK: Warning! ONE.SEQ already exists. Overwrite (y/n/a/r)? R\nNew name? \n"
                       "YANK: Warning! ONE.SEQ already exists. Overwrite (y/n/a/r)? N\n"
                       "skipped\n");
  EXPECT_EQ(ReadFile(work / "ONE.SEQ"), "kept");
  // /O replaces without a question.
  WriteFile(work / "TWO.SEQ", "old");
  r = Yank({image, "/O"});
  EXPECT_EQ(r.out,
            "Disk \"test disk\", 01, 2A <" + image + ">\n\"one\" -> ONE.SEQ\n\"two\" -> TWO.SEQ\n");
  EXPECT_EQ(ReadBytes(work / "TWO.SEQ"), Pattern(4));
  // /I without any input asks and takes N.
  TempDir fresh;
  r = Yank({image, "/I"}, {.cwd = fresh.path()});
  EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + image +
                       ">\n\"one\" -> ONE.SEQ (Y,n)? N\nskipped\n"
                       "\"two\" -> TWO.SEQ (Y,n)? N\nskipped\n");
  EXPECT_TRUE(fresh.Files().empty());
  // Answers piped a line each go to the file they were typed for: the line
  // end after "y" is no Enter (a Y) for the next file.
  r = Yank({image, "/I"}, {.cwd = fresh.path(), .input = "y\nn\n"});
  EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + image +
                       ">\n\"one\" -> ONE.SEQ (Y,n)? Y\n"
                       "\"two\" -> TWO.SEQ (Y,n)? N\nskipped\n");
  EXPECT_EQ(fresh.Files(), std::vector<std::string>{"ONE.SEQ"});
}

// An entry that could not be read whole and whose file cannot be created
// either gets both error lines, the reading's first, after any note.
TEST_F(YankTest, AReadFaultComesBeforeTheWriteFault) {
  DiskBuilder b;
  b.Geos();
  Slot badLast = b.AddPlain("BADLAST", 0x81, Pattern(300, 2));
  Slot badSeq = b.AddConverted(GeosDoc("BADSEQ").Seq().Chain(0, Pattern(600, 5)).Build());
  Slot stray = b.AddPlain("STRAY", 0x82, Pattern(600, 1));
  b.Entry(stray)[22] = 6;  // a GEOS type, the info pointer 0/0
  auto chainOf = [&](Slot s) { return b.ChainOf({b.Entry(s)[1], b.Entry(s)[2]}); };
  b.Block(chainOf(badLast).back())[1] = 1;
  b.SetLink(chainOf(badSeq)[1], {18, 25});
  b.SetLink(chainOf(stray)[0], {18, 25});
  for (const char* dir : {"BADLAST.SEQ.PART", "BADSEQ.CVT", "STRAY.PRG.PART"})
    ASSERT_EQ(mkdir((work / dir).c_str(), 0755), 0);
  const std::string transcript =
      "GEOS disk \"TEST DISK\", 01, 2A <" + (images / "disk.d64") +
      ">\n"
      "\"BADLAST\" -> BADLAST.SEQ.PART\n"
      "ERROR: sector used byte counter wrong\nERROR: unable to create file\n"
      "\"BADSEQ\" -> BADSEQ.CVT\n"
      "ERROR: illegal track and sector 18 25\nERROR: unable to create file\n"
      "\"STRAY\" -> STRAY.PRG.PART\n"
      "ERROR: no info block [0 0], saved as a plain file\n"
      "ERROR: illegal track and sector 18 25\nERROR: unable to create file\n";
  RunResult r = Yank({Image(b), "/O"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(SplitAs(r, transcript));
  // Both streams in one place show the order.
  RunResult merged = Yank({Image(b), "/O"}, {.stderrToStdout = true});
  EXPECT_EQ(merged.out, transcript);
}

TEST_F(YankTest, UncreatableTargetIsReported) {
  DiskBuilder b;
  b.AddPlain("DIR", 0x81, Pattern(3));
  ASSERT_EQ(mkdir((work / "DIR.SEQ").c_str(), 0755), 0);
  RunResult r = Yank({Image(b), "/O"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(SplitAs(r, "Disk \"test disk\", 01, 2A <" + (images / "disk.d64") +
                             ">\n\"dir\" -> DIR.SEQ\nERROR: unable to create file\n"));
}

TEST_F(YankTest, DirectoryFaultsAreFatal) {
  DiskBuilder loop;
  loop.DirectoryBlocks(2);
  loop.SetLink(loop.DirectoryChain()[1], loop.DirectoryChain()[0]);
  RunResult r = Yank({Image(loop)});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(SplitAs(
      r, "Disk \"test disk\", 01, 2A <" + (images / "disk.d64") + ">\nFATAL: directory too big\n"));
  // A block linking to itself, entries in it: no copy of any of them.
  DiskBuilder self;
  self.AddPlain("MID", 0x82, Pattern(300));
  self.SetLink(self.DirectoryChain()[0], self.DirectoryChain()[0]);
  r = Yank({Image(self)});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(SplitAs(
      r, "Disk \"test disk\", 01, 2A <" + (images / "disk.d64") + ">\nFATAL: directory too big\n"));
  // More pages than a directory has: the first pages are not taken either.
  DiskBuilder tooLong;
  tooLong.AddPlain("FIRST", 0x82, Pattern(30));
  tooLong.DirectoryBlocks(41);
  r = Yank({Image(tooLong)});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(SplitAs(
      r, "Disk \"test disk\", 01, 2A <" + (images / "disk.d64") + ">\nFATAL: directory too big\n"));
  EXPECT_TRUE(work.Files().empty());

  DiskBuilder bad;
  bad.AddPlain("FIRST", 0x82, Pattern(30));
  bad.SetLink({18, 1}, {36, 1});
  r = Yank({Image(bad)});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(SplitAs(r, "Disk \"test disk\", 01, 2A <" + (images / "disk.d64") +
                             ">\nFATAL: illegal track and sector 36 1\n"));
  EXPECT_TRUE(work.Files().empty());
}

// ---- independent writers ---------------------------------------------------

bool Installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// What YANK wrote from a GEOS file on a disk against the converted file the
// disk was made from: the same entry fields, info block, index and chains.
void ExpectSameGeosFile(const Bytes& out, const Bytes& original, const std::string& host,
                        const std::string& report) {
  ASSERT_FALSE(out.empty()) << host << "\n" << report;
  EXPECT_EQ(Range(out, 30, 28), Range(original, 30, 28)) << host;
  EXPECT_EQ(Range(out, 3, 16), Range(original, 3, 16)) << host << ": the name";
  // The info block's place on the disk: the file went through the disk as
  // a GEOS file, not as a plain copy of the converted file.
  EXPECT_NE(out[dir::kInfoTrack], 0) << host;
  EXPECT_EQ(out[dir::kStructure], original[dir::kStructure]) << host;
  EXPECT_EQ(out[dir::kGeosType], original[dir::kGeosType]) << host;
  EXPECT_EQ(Range(out, 254, 254), Range(original, 254, 254)) << host << ": the info block";
  if (original[dir::kStructure] == 1) {
    EXPECT_EQ(Range(out, 508, 254), Range(original, 508, 254)) << host << ": the index";
  }
  EXPECT_EQ(ChainsOf(out), ChainsOf(original)) << host;
  EXPECT_EQ(out.size(), original.size()) << host;
}

// Converted files that other programs may put on a disk: a sequential
// one, VLIR ones with an empty chain, chains far apart and a long chain.
// Each carries its block count; each is also written into dir.
std::vector<std::pair<std::string, Bytes>> DocumentsIn(const std::string& dir,
                                                       bool withLong = false) {
  std::vector<std::pair<std::string, Bytes>> originals;
  auto add = [&](const std::string& host, CvtBuilder doc, int blocks) {
    doc.Dir(28, {static_cast<uint8_t>(blocks & 0xFF), static_cast<uint8_t>(blocks >> 8)});
    doc.Write(dir + "/" + host);
    originals.emplace_back(host, doc.Build());
  };
  add("LETTER.CVT", GeosDoc("Letter").Seq().Chain(0, Pattern(2 * 254 + 99, 1)), 1 + 3);
  add("PAINT.CVT",
      GeosDoc("Paint").Chain(0, Pattern(508, 2)).RawChain(1, 0, 255, {}).Chain(2, Pattern(9, 3)),
      1 + 1 + 3);
  add("ALBUM.CVT",
      GeosDoc("Album")
          .Chain(0, Pattern(40, 4))
          .Chain(7, Pattern(1000, 5))
          .Chain(126, Pattern(254, 6)),
      1 + 1 + 1 + 4 + 1);
  // 250 blocks: across several tracks of every kind of disk.
  if (withLong) add("LONG.CVT", GeosDoc("Long").Chain(3, Pattern(250 * 254, 7)), 1 + 1 + 250);
  return originals;
}

TEST_F(YankTest, ConvertedFilesThroughCbmconvertComeBackChainByChain) {
  if (!Installed("cbmconvert")) GTEST_SKIP() << "cbmconvert is not installed";
  std::vector<std::pair<std::string, Bytes>> originals = DocumentsIn(images.path());
  std::string image = images / "cbm.d64";
  std::string cmd = "cbmconvert -v0 -D4 " + image;
  for (auto& [host, bytes] : originals) cmd += " " + images / host;
  ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0) << cmd;

  RunResult r = Yank({image});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  for (auto& [host, original] : originals)
    ExpectSameGeosFile(ReadBytes(work / host), original, host, r.out);
}

// Files longer than 255 blocks as real disks hold them: a 394-block
// program, a 394-block sequential GEOS file and a 400-block VLIR file whose
// last record holds 395 blocks, on every kind of disk. Each comes out
// whole, and its records are the ones cbmconvert takes from the same disk.
TEST_F(YankTest, FilesOfAnyLengthComeOutWholeAsCbmconvertTakesThem) {
  const Bytes program = Pattern(393 * 254 + 100, 1);
  auto withBlocks = [](CvtBuilder doc, int blocks) {
    return doc.Dir(28, {static_cast<uint8_t>(blocks & 0xFF), static_cast<uint8_t>(blocks >> 8)})
        .Build();
  };
  const Bytes seqDoc =
      withBlocks(GeosDoc("LongSeq").Seq().Chain(0, Pattern(393 * 254 + 17, 2)), 1 + 394);
  const Bytes vlirDoc = withBlocks(
      GeosDoc("Installer").Chain(0, Pattern(3 * 254, 3)).Chain(1, Pattern(394 * 254 + 200, 4)),
      1 + 1 + 3 + 395);
  ASSERT_EQ(vlirDoc[508 + 2], 395 - 256) << "the count is kept modulo 256";
  struct Case {
    Drive drive;
    const char* image;
    bool cbmconvertReads;  // it takes no 40-track images
  };
  const Case cases[] = {{Drive::k1541, "long.d64", true},
                        {Drive::k1541Forty, "long40.d64", false},
                        {Drive::k1571, "long.d71", true},
                        {Drive::k1581, "long.d81", true}};
  for (const Case& c : cases) {
    for (int file = 0; file < 3; ++file) {
      DiskBuilder b(c.drive);
      b.Geos();
      if (file == 0) b.AddPlain("BIG", 0x82, program);
      if (file == 1) b.AddConverted(seqDoc);
      if (file == 2) b.AddConverted(vlirDoc);
      std::string image = Image(b, std::to_string(file) + c.image);
      TempDir ours;
      RunResult r = Yank({image}, {.cwd = ours.path()});
      ASSERT_EQ(r.exitCode, 0) << r.out;
      EXPECT_EQ(r.err, "") << c.image;
      const char* host[] = {"BIG.PRG", "LONGSEQ.CVT", "INSTALLE.CVT"};
      EXPECT_EQ(ours.Files(), std::vector<std::string>{host[file]}) << c.image;
      Bytes got = ReadBytes(ours / host[file]);
      if (file == 0) {
        EXPECT_EQ(got, program) << c.image;
      }
      if (file == 1) ExpectSameGeosFile(got, seqDoc, host[file], r.out);
      if (file == 2) ExpectSameGeosFile(got, vlirDoc, host[file], r.out);

      if (!c.cbmconvertReads || !Installed("cbmconvert")) continue;
      TempDir theirs;
      std::string cmd =
          "cd " + theirs.path() + " && cbmconvert -v0 -N -d " + image + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
      std::vector<std::string> made = theirs.Files();
      ASSERT_EQ(made.size(), 1u) << c.image;
      Bytes cbm = ReadBytes(theirs / made[0]);
      if (file == 0) {
        EXPECT_EQ(cbm, got) << c.image;
        continue;
      }
      // The entry's block pointers and the creator tag are each writer's own.
      EXPECT_EQ(Range(got, 254, got.size()), Range(cbm, 254, cbm.size()))
          << c.image << " " << made[0];
      EXPECT_EQ(got.size(), cbm.size()) << c.image;
    }
  }
}

// A damaged record of a VLIR file costs only itself: every other record is
// kept whole where its pair says, the damaged one with the blocks read
// before its fault (full blocks) or, when none was read, as absent; the
// index holds the converted file's pairs, not the disk's links, and the
// file has no signature. Each damaged record has an error line.
TEST_F(YankTest, ADamagedRecordKeepsEveryOtherRecord) {
  const Bytes r0 = Pattern(600, 1), r1 = Pattern(300, 2), r2 = Pattern(700, 3),
              r3 = Pattern(100, 4), r4 = Pattern(40, 5);
  DiskBuilder b;
  b.Geos();
  Slot doc = b.AddConverted(
      GeosDoc("SALVAGE").Chain(0, r0).Chain(1, r1).Chain(2, r2).Chain(3, r3).Chain(4, r4).Build());
  b.AddPlain("AFTER", 0x81, Pattern(7));
  auto index = b.Block({b.Entry(doc)[1], b.Entry(doc)[2]});
  Ts second = b.ChainOf({index[6], index[7]})[1];
  index[4] = 40;  // record 1 starts on a track the disk lacks
  index[5] = 1;
  b.SetLink(second, {18, 25});  // record 2 breaks off after two blocks
  RunResult r = Yank({Image(b)});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(SplitAs(r, "GEOS disk \"TEST DISK\", 01, 2A <" + (images / "disk.d64") +
                             ">\n"
                             "\"SALVAGE\" -> SALVAGE.CVT\n"
                             "ERROR: illegal track and sector 40 1 in record 1\n"
                             "ERROR: illegal track and sector 18 25 in record 2\n"
                             "\"AFTER\" -> AFTER.SEQ\n"));
  Bytes kept = ReadBytes(work / "SALVAGE.CVT");
  EXPECT_EQ(Range(kept, 30, 28), Bytes(28, 0)) << "a damaged file never looks whole";
  // What a converted file of the records read holds, after its first block.
  Bytes whole = GeosDoc("SALVAGE")
                    .Chain(0, r0)
                    .RawChain(2, 2, 255, Range(r2, 0, 2 * 254))
                    .Chain(3, r3)
                    .Chain(4, r4)
                    .Build();
  EXPECT_EQ(kept.size(), whole.size());
  EXPECT_EQ(Range(kept, 508, 254), Range(whole, 508, 254)) << "the index holds the pairs";
  EXPECT_EQ(Range(kept, 762, kept.size() - 762), Range(whole, 762, whole.size() - 762));
  EXPECT_EQ(ReadBytes(work / "AFTER.SEQ"), Pattern(7));

  // The inspectors show what was kept when asked to (/K); without it the
  // file is refused as every file without a signature.
  RunResult refused = RunTool("chainlen", {"SALVAGE.CVT"}, {.cwd = work.path()});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err, "FATAL: not a coverted file [magic]\nCHAINLEN [/?] filename\n");
  RunResult sizes = RunTool("chainlen", {"SALVAGE.CVT", "/K"}, {.cwd = work.path()});
  EXPECT_EQ(sizes.exitCode, 0);
  EXPECT_EQ(sizes.out, "SALVAGE.CVT:\n  0: 600\n  2: 508\n  3: 100\n  4: 40\n");
  RunResult record = RunTool("chainout", {"SALVAGE.CVT", "3", "/K"}, {.cwd = work.path()});
  EXPECT_EQ(record.exitCode, 0);
  EXPECT_EQ(Bytes(record.out.begin(), record.out.end()), r3);
  RunResult map = RunTool("chainmap", {"SALVAGE.CVT", "-k"}, {.cwd = work.path()});
  EXPECT_EQ(map.exitCode, 0);
  EXPECT_NE(map.out.find("\n0 *.***...........\n"), std::string::npos) << map.out;
}

// A record over 255 blocks that is not the last, or one of a multiple of
// 256 blocks (its stored count would be 0, an absent record), cannot be
// placed by any reader: refused, and the file has no signature.
TEST_F(YankTest, LongRecordsNoReaderCanPlaceAreRefused) {
  DiskBuilder b(Drive::k1581);
  b.Geos();
  Slot notLast = b.AddConverted(GeosDoc("NOTLAST").Chain(0, Pattern(5)).Build());
  Slot wrap = b.AddConverted(GeosDoc("WRAP").Chain(0, Pattern(5)).Build());
  // Long chains put in place of the records on the disk.
  auto setRecord = [&](Slot s, int k, Ts first) {
    auto index = b.Block({b.Entry(s)[1], b.Entry(s)[2]});
    index[2 + 2 * k] = first.track;
    index[3 + 2 * k] = first.sector;
  };
  setRecord(notLast, 0, b.WriteChain(Pattern(300 * 254, 1)));
  setRecord(notLast, 1, b.WriteChain(Pattern(10, 2)));
  setRecord(wrap, 0, b.WriteChain(Pattern(256 * 254, 3)));
  RunResult r = Yank({Image(b, "refused.d81")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(SplitAs(r, "GEOS disk \"TEST DISK\", 01, 3D <" + (images / "refused.d81") +
                             ">\n"
                             "\"NOTLAST\" -> NOTLAST.CVT\nERROR: chain/file too large in record 0\n"
                             "\"WRAP\" -> WRAP.CVT\nERROR: chain/file too large in record 0\n"));
  for (const char* name : {"NOTLAST.CVT", "WRAP.CVT"}) {
    EXPECT_EQ(Range(ReadBytes(work / name), 30, 28), Bytes(28, 0)) << name;
  }
}

// A plain file whose entry carries a stray GEOS type but no info block is
// saved whole as a plain file; an empty name gets a visible one.
TEST_F(YankTest, StrayGeosTypeAndEmptyNames) {
  DiskBuilder b;
  Slot stray = b.AddPlain("STRAY", 0x82, Pattern(3000, 1));
  b.Entry(stray)[22] = 6;  // info pointer 0/0
  Slot farInfo = b.AddPlain("FARINFO", 0x83, Pattern(20, 2));
  b.Entry(farInfo)[22] = 7;
  b.Entry(farInfo)[19] = 18;
  b.Entry(farInfo)[20] = 19;  // a sector track 18 does not have
  b.AddPlain("", 0x82, Pattern(10, 3));
  b.AddPlain("", 0x82, Pattern(11, 4));
  RunResult r = Yank({Image(b)});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(SplitAs(
      r, "Disk \"test disk\", 01, 2A <" + (images / "disk.d64") +
             ">\n"
             "\"stray\" -> STRAY.PRG\nERROR: no info block [0 0], saved as a plain file\n"
             "\"farinfo\" -> FARINFO.USR\nERROR: no info block [18 19], saved as a plain file\n"
             "\"\" -> _.PRG\n"
             "\"\" -> 1.PRG\n"));
  EXPECT_EQ(ReadBytes(work / "STRAY.PRG"), Pattern(3000, 1));
  EXPECT_EQ(ReadBytes(work / "FARINFO.USR"), Pattern(20, 2));
  EXPECT_EQ(ReadBytes(work / "_.PRG"), Pattern(10, 3));
  EXPECT_EQ(ReadBytes(work / "1.PRG"), Pattern(11, 4));
  EXPECT_EQ(work.Files(), (std::vector<std::string>{"1.PRG", "FARINFO.USR", "STRAY.PRG", "_.PRG"}));
}

// A converted file carries its GEOS date stamp as its modification time,
// read as local time; a stamp that is no date, and a plain file, keep the
// time of writing.
TEST_F(YankTest, ConvertedFilesKeepTheirGeosDates) {
  DiskBuilder b;
  b.Geos();
  auto dated = [](std::string_view name, Bytes stamp) {
    return GeosDoc(name).Seq().Chain(0, Pattern(20)).Dir(23, stamp).Build();
  };
  b.AddConverted(dated("OLD", {88, 5, 12, 14, 30}));
  b.AddConverted(dated("MODULO", {5, 2, 3, 4, 5}));
  b.AddConverted(dated("NODATE", {88, 13, 1, 0, 0}));
  Slot plain = b.AddPlain("PLAIN", 0x82, Pattern(30));
  std::copy_n(Bytes{88, 5, 12, 14, 30}.begin(), 5, b.Entry(plain).begin() + 23);
  std::string image = Image(b);
  auto mtime = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return static_cast<int64_t>(st.st_mtime);
  };
  struct Case {
    const char* tz;
    int64_t offset;  // seconds the zone is behind UTC
  };
  for (const Case& c : {Case{"UTC", 0}, Case{"EST5", 5 * 3600}}) {
    TempDir out;
    const int64_t before = static_cast<int64_t>(time(nullptr));
    RunResult r = Yank({image}, {.cwd = out.path(), .env = {{"TZ", c.tz}}});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(mtime(out / "OLD.CVT"), 579450600 + c.offset) << c.tz << ": 1988-05-12 14:30";
    EXPECT_EQ(mtime(out / "MODULO.CVT"), 1107403500 + c.offset) << c.tz << ": 2005-02-03 04:05";
    EXPECT_GE(mtime(out / "NODATE.CVT"), before) << c.tz;
    EXPECT_GE(mtime(out / "PLAIN.PRG"), before) << c.tz;
  }
}

TEST_F(YankTest, PlainFilesWrittenByCc1541ComeOutByteForByte) {
  if (!Installed("cc1541")) GTEST_SKIP() << "cc1541 is not installed";
  struct File {
    std::string name, type, ext;
    Bytes data;
  };
  const File files[] = {
      {"PROGRAM", "PRG", ".PRG", Pattern(254 * 3, 1)},
      {"NOTES", "SEQ", ".SEQ", Pattern(1, 2)},
      {"USERDATA", "USR", ".USR", Pattern(5000, 3)},
  };
  std::string image = images / "cc.d64";
  std::string cmd = "cc1541 -n plain -i \"99 2a\"";
  for (const File& f : files) {
    WriteBytes(images / f.name, f.data);
    cmd += " -T " + f.type + " -f " + f.name + " -w " + images / f.name;
  }
  ASSERT_EQ(std::system((cmd + " " + image + " >/dev/null 2>&1").c_str()), 0) << cmd;
  RunResult r = Yank({image});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Disk \"plain\", 99, 2A <" + image + ">");
  for (const File& f : files) {
    EXPECT_EQ(ReadBytes(work / (f.name + f.ext)), f.data) << f.name << "\n" << r.out;
  }
}

// ---- the listing -------------------------------------------------------------

struct Listed {
  std::string name, type;
  int blocks;
  bool operator==(const Listed&) const = default;
};

// The entries and free blocks of a listing in cc1541's form (`12   "NAME"
// prg`) or YANK's (`"NAME"  PRG  12 ...`); names and types in lower case:
// both show a plain disk's names as PETSCII, so the names are compared as
// they stand.
std::pair<std::vector<Listed>, int> ParseListing(const std::string& text, bool cc1541) {
  std::vector<Listed> entries;
  int free = -1;
  std::istringstream in(text);
  std::string line;
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  while (std::getline(in, line)) {
    std::smatch m;
    static const std::regex kCc(R"re(^(\d+) +"([^"]*)" +\*?(\w+))re");
    static const std::regex kOurs(R"re(^"([^"]*)" +\*?(\w+)<? +(\d+))re");
    static const std::regex kFree(R"re(^(\d+) blocks free\.)re");
    if (std::regex_search(line, m, kFree)) {
      free = std::stoi(m[1]);
    } else if (cc1541 && std::regex_search(line, m, kCc)) {
      entries.push_back({m[2], lower(m[3]), std::stoi(m[1])});
    } else if (!cc1541 && std::regex_search(line, m, kOurs)) {
      entries.push_back({m[1], lower(m[2]), std::stoi(m[3])});
    }
  }
  return {entries, free};
}

TEST_F(YankTest, ListingShowsWhatCc1541Shows) {
  if (!Installed("cc1541")) GTEST_SKIP() << "cc1541 is not installed";
  struct File {
    std::string name, type;
    std::size_t size;
  };
  const File files[] = {{"PROGRAM", "PRG", 254 * 3}, {"NOTES", "SEQ", 1},
                        {"USER DATA", "USR", 5000},  {"BIG", "PRG", 394 * 254},
                        {"EMPTY DEL", "DEL", 10},    {"last one", "PRG", 600}};
  for (const char* ext : {"d64", "d71", "d81"}) {
    std::string image = images / (std::string("list.") + ext);
    std::string cmd = "cc1541 -n listing -i \"42 2a\"";
    for (const File& f : files) {
      WriteBytes(images / "data", Pattern(f.size));
      cmd += " -T " + f.type + " -f '" + f.name + "' -w " + images / "data";
    }
    ASSERT_EQ(std::system((cmd + " " + image + " >/dev/null 2>&1").c_str()), 0) << cmd;
    FILE* pipe = popen(("cc1541 " + image + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string theirs;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) theirs.append(buffer, n);
    pclose(pipe);

    RunResult r = Yank({image, "/L"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    auto [ours, ourFree] = ParseListing(r.out, false);
    auto [cc, ccFree] = ParseListing(theirs, true);
    EXPECT_EQ(ours.size(), std::size(files)) << r.out;
    EXPECT_EQ(ours, cc) << r.out << "\n" << theirs;
    if (std::string(ext) == "d71") {
      // cc1541 counts the sectors of track 53 its map leaves free; a 1571
      // leaves the track of its second side's map out, as YANK does.
      int used = 0;
      for (const Listed& l : cc) used += l.blocks;
      EXPECT_EQ(ourFree, 1328 - used) << r.out;
    } else {
      EXPECT_EQ(ourFree, ccFree) << r.out << "\n" << theirs;
    }
    EXPECT_TRUE(work.Files().empty()) << "a listing writes nothing";
  }
}

std::string ListingOf(const std::string& image) {
  FILE* pipe = popen(("cc1541 " + image + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "";
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

// Names that hold every byte but the shifted blank that ends them, the
// quote that ends cc1541's column and the line breaks cc1541 writes as they
// are (YANK shows those as "."): each byte is one character, as cc1541
// shows it; the disk's name and ID too.
TEST_F(YankTest, PlainNamesOfEveryByteShowAsCc1541ShowsThem) {
  if (!Installed("cc1541")) GTEST_SKIP() << "cc1541 is not installed";
  std::vector<std::string> names(1);
  for (int b = 0; b < 256; ++b) {
    if (b == 0xA0 || b == '"' || b == '\n' || b == '\r') continue;
    if (names.back().size() == 16 * 3) names.emplace_back();
    char hex[4];
    std::snprintf(hex, sizeof hex, "#%02x", b);
    names.back() += hex;
  }
  const std::string image = images / "bytes.d64";
  WriteBytes(images / "data", Pattern(10));
  std::string cmd = "cc1541 -n '#c1#41bc#a4#e4 #5e#7f' -i '#61#db 2a'";
  for (const std::string& n : names) cmd += " -f '" + n + "' -w " + images / "data";
  ASSERT_EQ(std::system((cmd + " " + image + " >/dev/null 2>&1").c_str()), 0) << cmd;
  const std::string theirs = ListingOf(image);

  RunResult r = Yank({image, "/L"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  auto [ours, ourFree] = ParseListing(r.out, false);
  auto [cc, ccFree] = ParseListing(theirs, true);
  EXPECT_EQ(ours.size(), names.size()) << r.out;
  EXPECT_EQ(ours, cc) << r.out << "\n" << theirs;
  EXPECT_EQ(ourFree, ccFree);
  // cc1541's header line: the name filled with blanks to 16, the ID.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(theirs, m, std::regex(R"re("([^"]*?) *" (..))re"))) << theirs;
  EXPECT_EQ(m[1], "Aabc__ ~_");
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "Disk \"" + std::string(m[1]) + "\", " + std::string(m[2]) + ", 2A <" + image + ">");
  // And a file is found by its shown name.
  r = Yank({image, cc[4].name, "/L"});
  EXPECT_EQ(r.out.substr(r.out.find('\n') + 1, 18), "\"" + cc[4].name + "\"") << r.out;
}

// GEOS files get their structure, GEOS type, class and date; the columns
// line up; pages and selector choose as for taking files.
// The padding after a disk's name and ID (zeros some formatters write,
// the drive's shifted blanks) is no part of them; a name whose shown text
// is longer than its column (bytes shown as several characters) keeps the
// columns in place, one character a byte.
TEST_F(YankTest, PaddingAndLongShownNamesKeepTheirPlace) {
  struct Case {
    bool geos;
    std::string expected;  // the listing after the image's name
  };
  // On a plain disk the name is PETSCII, one character a byte already.
  const Case cases[] = {
      {true,
       "GEOS disk \"WORK\", , 2A <"
       "\"A.B.C.D.EFGHIJKL\"  PRG     1\n"},
      {false,
       "Disk \"work\", , 2A <"
       "\"a.b.c.d.efghijkl\"  PRG     1\n"},
  };
  for (const Case& c : cases) {
    DiskBuilder b;
    b.Name("WORK");
    if (c.geos) b.Geos();
    auto header = b.Block({18, 0});
    header[0x94] = 0;  // "WORK", two zeros, then 0xA0 to the end
    header[0x95] = 0;
    header[0xA2] = 0xA0;  // no ID: the drive's fill only
    header[0xA3] = 0xA0;
    Slot odd = b.AddPlain("ODD", 0x82, Pattern(10));
    // Sixteen bytes, four of them shown as "^A" on a GEOS disk: a text of
    // 28 characters.
    const Bytes name = {'A', 1, 'B', 1, 'C', 1, 'D', 1, 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'};
    std::copy(name.begin(), name.end(), b.Entry(odd).begin() + 3);
    std::string image = Image(b, "pad.d64");
    RunResult r = Yank({image, "/L"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    const std::size_t cut = c.expected.find('<') + 1;
    EXPECT_EQ(r.out, c.expected.substr(0, cut) + image + ">\n" + c.expected.substr(cut) +
                         std::to_string(c.geos ? 662 : 663) + " blocks free.\n");
  }
}

TEST_F(YankTest, ListingOfAGeosDisk) {
  DiskBuilder b;
  b.Name("WORK").Geos();
  b.AddConverted(GeosDoc("Letter")
                     .Chain(0, Pattern(600))
                     .Dir(23, {89, 5, 12, 14, 30})
                     .Dir(28, {5, 0})
                     .Build());
  b.AddConverted(CvtBuilder()
                     .Name("Paint Drivers")
                     .Seq()
                     .GeosType(9)
                     .Class("Paint Drivers V1.0")
                     .Chain(0, Pattern(3000))
                     .Dir(23, {88, 13, 1, 0, 0})
                     .Dir(28, {13, 0})
                     .Build());
  Slot stray = b.AddPlain("BASIC", 0x82, Pattern(300));
  b.Entry(stray)[22] = 6;  // a GEOS type, no info block: plain
  Slot open = b.AddPlain("SPLAT", 0x02, Pattern(10));
  b.Entry(open)[28] = 1;
  b.AddPlain("Border file", 0xC1, Pattern(10), DirPlace::kBorder);
  std::string image = Image(b, "work.d64");
  RunResult r = Yank({image, "/L"});
  EXPECT_EQ(r.exitCode, 0);
  const std::string disk = "GEOS disk \"WORK\", 01, 2A <" + image + ">\n";
  const std::string border = "\"Border file\"       SEQ<    1\n";
  const std::string entries =
      "\"Letter\"            USR     5  VLIR  DOC   Write Image V2.1      1989-05-12 14:30\n"
      "\"Paint Drivers\"     USR    13  SEQ   PRT   Paint Drivers V1.0\n"
      "\"BASIC\"             PRG     2\n"
      "\"SPLAT\"            *PRG     1\n";
  // Less the border block and the blocks of the files.
  const std::string free = std::to_string(664 - 1 - 1 - 5 - 13 - 2 - 1) + " blocks free.\n";
  EXPECT_EQ(r.out, disk + border + entries + free);
  r = Yank({image, "/L1"});
  EXPECT_EQ(r.out, disk + entries + free);
  r = Yank({image, "P*", "-l"});
  EXPECT_EQ(r.out,
            disk + "\"Paint Drivers\"     USR    13  SEQ   PRT   Paint Drivers V1.0\n" + free);
  r = Yank({image, "Nothing", "/L"});
  EXPECT_EQ(r.out, disk + "no file\n" + free);
  EXPECT_TRUE(work.Files().empty());

  // The text in the terminal's character set, the columns counted in
  // characters: "M{rz" is März with the German table.
  DiskBuilder german;
  german.Geos().AddPlain("M{rz", 0x82, Pattern(10));
  r = Yank({Image(german, "german.d64"), "/L", "/G"}, {.env = {{"GEOS_CHARSET", "utf-8"}}});
  EXPECT_NE(r.out.find("\n\"M\xC3\xA4rz\"" + std::string(12, ' ') + "  PRG     1\n"),
            std::string::npos)
      << r.out;
}

// ---- disks as users have them: 1581, error bytes, 40 tracks, protection ----

// The same files on a 1581 image made by our builder and on one that
// cbmconvert writes: YANK gives back every chain of each.
TEST_F(YankTest, D81ImagesFromTheBuilderAndFromCbmconvertGiveBackTheSameChains) {
  std::vector<std::pair<std::string, Bytes>> originals = DocumentsIn(images.path(), true);
  DiskBuilder built(Drive::k1581);
  built.Name("BUILT").Geos();
  for (auto& [host, bytes] : originals) built.AddConverted(bytes);
  RunResult r = Yank({Image(built, "built.d81")});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "GEOS disk \"BUILT\", 01, 3D <" + images / "built.d81" + ">");
  for (auto& [host, original] : originals)
    ExpectSameGeosFile(ReadBytes(work / host), original, host, r.out);

  if (!Installed("cbmconvert")) GTEST_SKIP() << "cbmconvert is not installed";
  std::string image = images / "cbm.d81";
  std::string cmd = "cbmconvert -v0 -D8 " + image;
  for (auto& [host, bytes] : originals) cmd += " " + images / host;
  ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0) << cmd;
  TempDir second;
  r = Yank({image}, {.cwd = second.path()});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find(", 3D <" + image + ">\n"), std::string::npos) << r.out;
  for (auto& [host, original] : originals)
    ExpectSameGeosFile(ReadBytes(second / host), original, host, r.out);
}

// Every kind of image that reaches the tool is read the same way: the disk
// line, then each file as the disk holds it.
TEST_F(YankTest, EveryKindOfImageGivesItsFiles) {
  struct Case {
    const char* what;
    Drive drive;
    std::function<void(DiskBuilder&)> make;
    std::string name;  // of the image file
    std::string dosType;
  };
  auto protect = [](uint8_t format, char d1, char d2) {
    return [=](DiskBuilder& b) {
      auto h = b.Block({18, 0});
      h[2] = format;
      h[165] = static_cast<uint8_t>(d1);
      h[166] = static_cast<uint8_t>(d2);
    };
  };
  const Case cases[] = {
      {"1581", Drive::k1581, [](DiskBuilder&) {}, "disk.d81", "3D"},
      {"1581 with error bytes", Drive::k1581, [](DiskBuilder& b) { b.ErrorBytes(1); }, "disk.D81",
       "3D"},
      {"1541 with error bytes", Drive::k1541,
       [](DiskBuilder& b) {
         b.ErrorBytes(1).ErrorByte({1, 5}, 0);
       },
       "disk.d64", "2A"},
      {"1571 with error bytes", Drive::k1571, [](DiskBuilder& b) { b.ErrorBytes(1); }, "disk.d71",
       "2A"},
      {"40 tracks", Drive::k1541Forty, [](DiskBuilder&) {}, "disk.d64", "2A"},
      {"40 tracks with error bytes", Drive::k1541Forty, [](DiskBuilder& b) { b.ErrorBytes(1); },
       "disk.d64", "2A"},
      {"written by a 1581-era tool", Drive::k1541, protect('D', '3', 'D'), "disk.d64", "3D"},
      {"soft write-protected", Drive::k1541, protect(0x48, '1', 'H'), "disk.d64", "1H"},
  };
  CvtBuilder letter = GeosDoc("Letter");
  letter.Seq().Chain(0, Pattern(2 * 254 + 99, 3));
  CvtBuilder album = GeosDoc("Album");
  album.Chain(0, Pattern(40, 4)).Chain(5, Pattern(600, 5));
  for (const Case& c : cases) {
    DiskBuilder b(c.drive);
    b.Geos();
    b.AddConverted(letter.Build());
    b.AddConverted(album.Build());
    b.AddPlain("PROGRAM", 0x82, Pattern(300, 6));
    if (c.drive == Drive::k1541Forty) {
      // A file on the tracks beyond 35.
      b.SetLink({40, 0}, {36, 16});
      b.Block({40, 0})[2] = 0x11;
      b.SetLink({36, 16}, {0, 3});
      b.Block({36, 16})[2] = 0x22;
      b.Block({36, 16})[3] = 0x33;
      DirEntry e{};
      e[dir::kCbmType] = 0x81;
      e[dir::kFirstTrack] = 40;
      std::fill(e.begin() + dir::kName, e.begin() + dir::kName + dir::kNameLength, dir::kNameFill);
      e[dir::kName] = 'F';
      e[dir::kName + 1] = 'A';
      e[dir::kName + 2] = 'R';
      b.AddEntry(e);
    }
    c.make(b);
    TempDir out;
    std::string image = Image(b, c.name);
    RunResult r = Yank({image}, {.cwd = out.path()});
    EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
    std::string expected =
        "GEOS disk \"TEST DISK\", 01, " + c.dosType + " <" + image +
        ">\n"
        "\"Letter\" -> LETTER.CVT\n\"Album\" -> ALBUM.CVT\n\"PROGRAM\" -> PROGRAM.PRG\n";
    if (c.drive == Drive::k1541Forty) expected += "\"FAR\" -> FAR.SEQ\n";
    EXPECT_EQ(r.out, expected) << c.what;
    EXPECT_EQ(ChainsOf(ReadBytes(out / "LETTER.CVT")), ChainsOf(letter.Build())) << c.what;
    EXPECT_EQ(ChainsOf(ReadBytes(out / "ALBUM.CVT")), ChainsOf(album.Build())) << c.what;
    EXPECT_EQ(ReadBytes(out / "PROGRAM.PRG"), Pattern(300, 6)) << c.what;
    if (c.drive == Drive::k1541Forty) {
      Bytes far(254, 0);
      far[0] = 0x11;
      far.push_back(0x22);
      far.push_back(0x33);
      EXPECT_EQ(ReadBytes(out / "FAR.SEQ"), far) << c.what;
    }
  }
}

TEST_F(YankTest, AnImageNamedD81IsFoundAsUsual) {
  DiskBuilder b(Drive::k1581);
  b.Name("WORK");
  b.Write(work / "Work.D81");
  RunResult r = Yank({"work.d81"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Disk \"work\", 01, 3D <work.d81>\nno file\n");
  r = Yank({"Work"});  // the default extension stays .D64
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: open file\n" + kUsageLine);
  EXPECT_EQ(r.out, "");
}

// A block that the copying program could not read is reported with its
// error code like a link to a sector that is not there: the entry fails,
// the run goes on; in the directory it ends the run.
TEST_F(YankTest, ErrorBytesOnAFileTheDirectoryAndTheHeader) {
  DiskBuilder b(Drive::k1581);
  b.Geos();
  Slot plain = b.AddPlain("PLAIN", 0x81, Pattern(600, 1));
  Slot info = b.AddConverted(GeosDoc("INFO").Seq().Chain(0, Pattern(5)).Build());
  Slot record =
      b.AddConverted(GeosDoc("RECORD").Chain(0, Pattern(600)).Chain(1, Pattern(3)).Build());
  b.AddPlain("AFTER", 0x81, Pattern(7, 2));
  auto chainOf = [&](Slot s) { return b.ChainOf({b.Entry(s)[1], b.Entry(s)[2]}); };
  Ts plainSecond = chainOf(plain)[1];
  Ts infoBlock{b.Entry(info)[19], b.Entry(info)[20]};
  auto index = b.Block({b.Entry(record)[1], b.Entry(record)[2]});
  Ts recordOne{index[4], index[5]};
  b.ErrorByte(plainSecond, 5).ErrorByte(infoBlock, 9).ErrorByte(recordOne, 2);
  auto ts = [](Ts t) { return std::to_string(t.track) + " " + std::to_string(t.sector); };
  RunResult r = Yank({Image(b, "bad.d81")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(SplitAs(r, "GEOS disk \"TEST DISK\", 01, 3D <" + (images / "bad.d81") +
                             ">\n"
                             "\"PLAIN\" -> PLAIN.SEQ.PART\nERROR: bad block " +
                             ts(plainSecond) +
                             " [5]\n"
                             "\"INFO\" -> INFO.CVT\nERROR: bad block " +
                             ts(infoBlock) +
                             " [9]\n"
                             "\"RECORD\" -> RECORD.CVT\nERROR: bad block " +
                             ts(recordOne) +
                             " [2] in record 1\n"
                             "\"AFTER\" -> AFTER.SEQ\n"));
  EXPECT_EQ(ReadBytes(work / "PLAIN.SEQ.PART"), Pattern(254, 1))
      << "what was read before the bad block";
  EXPECT_EQ(ReadBytes(work / "AFTER.SEQ"), Pattern(7, 2));

  DiskBuilder dir(Drive::k1581);
  dir.AddPlain("ONE", 0x81, Pattern(3));
  dir.DirectoryBlocks(2).ErrorByte(dir.DirectoryChain()[1], 23);
  TempDir dirWork;
  r = Yank({Image(dir, "dir.d81")}, {.cwd = dirWork.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(SplitAs(r, "Disk \"test disk\", 01, 3D <" + (images / "dir.d81") +
                             ">\n"
                             "FATAL: bad block 40 4 [23]\n"));
  EXPECT_TRUE(dirWork.Files().empty()) << "the directory is read whole before any file";

  DiskBuilder header(Drive::k1581);
  header.ErrorByte({40, 0}, 21);
  r = Yank({Image(header, "header.d81")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: bad block 40 0 [21]\n" + kUsageLine);
  EXPECT_EQ(r.out, "");
}

// ---- the questions on a terminal ---------------------------------------------

class YankTerminalTest : public YankTest {
 protected:
  void SetUp() override {
    DiskBuilder b;
    b.AddPlain("ONE", 0x81, Pattern(3, 1));
    b.AddPlain("TWO", 0x81, Pattern(4, 2));
    b.AddPlain("THREE", 0x81, Pattern(5, 3));
    image = Image(b);
  }
  std::unique_ptr<PtySession> Start(const std::vector<std::string>& args, PtyOptions options = {}) {
    if (options.cwd.empty()) options.cwd = work.path();
    std::vector<std::string> all{image};
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<PtySession>(ToolPath("yank"), all, options);
  }
  std::string image;
};

TEST_F(YankTerminalTest, AskEachWithYesNoEnterAndAnIgnoredCursorKey) {
  auto s = Start({"/I"});
  ASSERT_TRUE(s->WaitFor("\"one\" -> ONE.SEQ (Y,n)? "));
  s->Send("\x1b[A");  // cursor up: not an answer
  s->Send("x");       // nor is this
  s->Send("y");
  ASSERT_TRUE(s->WaitFor("Y\n\"two\" -> TWO.SEQ (Y,n)? ")) << s->Screen();
  s->Send("n");
  ASSERT_TRUE(s->WaitFor("N\nskipped\n\"three\" -> THREE.SEQ (Y,n)? ")) << s->Screen();
  s->Send("\r");
  EXPECT_EQ(s->Wait(), 0);
  EXPECT_EQ(s->Screen(), "Disk \"test disk\", 01, 2A <" + image +
                             ">\n"
                             "\"one\" -> ONE.SEQ (Y,n)? Y\n\"two\" -> TWO.SEQ (Y,n)? N\n"
                             "skipped\n\"three\" -> THREE.SEQ (Y,n)? Y\n");
  EXPECT_EQ(work.Files(), (std::vector<std::string>{"ONE.SEQ", "THREE.SEQ"}));
  EXPECT_TRUE(s->LineModeWithEcho());
}

TEST_F(YankTerminalTest, AnswerAReplacesLaterFilesWithoutAsking) {
  for (const char* f : {"ONE.SEQ", "TWO.SEQ", "THREE.SEQ"}) WriteFile(work / f, "old");
  auto s = Start({});
  ASSERT_TRUE(s->WaitFor("ONE.SEQ already exists. Overwrite (y/n/a/r)? "));
  s->Send("a");
  EXPECT_EQ(s->Wait(), 0);
  EXPECT_EQ(s->Screen(), "Disk \"test disk\", 01, 2A <" + image +
                             ">\n\"one\" -> ONE.SEQ\n"
                             "YANK: Warning! ONE.SEQ already exists. Overwrite (y/n/a/r)? A\n"
                             "\"two\" -> TWO.SEQ\n\"three\" -> THREE.SEQ\n");
  EXPECT_EQ(ReadBytes(work / "ONE.SEQ"), Pattern(3, 1));
  EXPECT_EQ(ReadBytes(work / "THREE.SEQ"), Pattern(5, 3));
}

TEST_F(YankTerminalTest, AnswerRTakesANewNameAndAnEmptyLineAsksAgain) {
  WriteFile(work / "ONE.SEQ", "old");
  WriteFile(work / "TWO.SEQ", "old");
  auto s = Start({"T*"});
  ASSERT_TRUE(s->WaitFor("TWO.SEQ already exists. Overwrite (y/n/a/r)? "));
  s->Send("r");
  ASSERT_TRUE(s->WaitFor("R\nNew name? "));
  s->Send("\r");  // empty: the same name is asked about again
  ASSERT_TRUE(s->WaitFor("TWO.SEQ already exists. Overwrite (y/n/a/r)? ")) << s->Screen();
  s->Send("r");
  ASSERT_TRUE(s->WaitFor("New name? "));
  s->Send("ONE\r");  // ONE.SEQ exists too: asked about in turn
  ASSERT_TRUE(s->WaitFor("ONE.SEQ already exists. Overwrite (y/n/a/r)? ")) << s->Screen();
  s->Send("r");
  ASSERT_TRUE(s->WaitFor("New name? "));
  s->Send("one\r");  // another letter case is another name: created as typed
  EXPECT_EQ(s->Wait(), 0);
  EXPECT_EQ(ReadBytes(work / "one.SEQ"), Pattern(4, 2));
  EXPECT_EQ(ReadFile(work / "TWO.SEQ"), "old");
  EXPECT_EQ(ReadFile(work / "ONE.SEQ"), "old");
  std::string screen = s->Screen();
  EXPECT_NE(screen.find("New name? one\n\"three\" -> THREE.SEQ\n"), std::string::npos) << screen;
}

// Keys typed ahead are the answers: a letter and a new name in one burst
// at the question, and answers typed before a question shows.
TEST_F(YankTerminalTest, AnswersTypedAheadAreKept) {
  WriteFile(work / "TWO.SEQ", "old");
  {
    auto s = Start({"TWO"});
    ASSERT_TRUE(s->WaitFor("TWO.SEQ already exists. Overwrite (y/n/a/r)? "));
    s->Send("rNEW\r");
    EXPECT_EQ(s->Wait(), 0) << s->Screen();
    EXPECT_EQ(ReadBytes(work / "NEW.SEQ"), Pattern(4, 2));
    EXPECT_NE(s->Screen().find("R\nNew name? NEW\n"), std::string::npos) << s->Screen();
    EXPECT_TRUE(s->LineModeWithEcho());
  }
  {
    // Before the question shows: typed while the terminal is still in line mode.
    auto s = Start({"TWO"});
    s->Send("rLATER\r");
    EXPECT_EQ(s->Wait(), 0) << s->Screen();
    EXPECT_EQ(ReadBytes(work / "LATER.SEQ"), Pattern(4, 2)) << s->Screen();
  }
  {
    // A burst that ends in the middle of the name: the rest comes after.
    auto s = Start({"TWO"});
    ASSERT_TRUE(s->WaitFor("Overwrite (y/n/a/r)? "));
    s->Send("rHA");
    ASSERT_TRUE(s->WaitFor("New name? "));
    s->Send("LF\r");
    EXPECT_EQ(s->Wait(), 0) << s->Screen();
    EXPECT_EQ(ReadBytes(work / "HALF.SEQ"), Pattern(4, 2)) << s->Screen();
  }
  EXPECT_EQ(ReadFile(work / "TWO.SEQ"), "old");
}

TEST_F(YankTerminalTest, PromptsStayOnTheTerminalWhenTheReportIsRedirected) {
  std::string report = images / "report.txt";
  WriteFile(work / "TWO.SEQ", "old");
  auto s = Start({"/I"}, {.stdoutPath = report, .stdinFromNull = true});
  ASSERT_TRUE(s->WaitFor(" (Y,n)? "));
  s->Send("y");
  ASSERT_TRUE(s->WaitFor(" (Y,n)? "));
  s->Send("y");  // Y also answers for the existing file
  ASSERT_TRUE(s->WaitFor(" (Y,n)? "));
  s->Send("n");
  EXPECT_EQ(s->Wait(), 0);
  // The questions name their file, since the report lines are not on the screen.
  EXPECT_EQ(s->Screen(),
            "\"one\" -> ONE.SEQ (Y,n)? Y\n\"two\" -> TWO.SEQ (Y,n)? Y\n"
            "\"three\" -> THREE.SEQ (Y,n)? N\n");
  EXPECT_EQ(ReadFile(report), "Disk \"test disk\", 01, 2A <" + image +
                                  ">\n\"one\" -> ONE.SEQ\n"
                                  "\"two\" -> TWO.SEQ\n\"three\" -> THREE.SEQ\n"
                                  "skipped\n");
  EXPECT_EQ(ReadBytes(work / "TWO.SEQ"), Pattern(4, 2));
}

// "yank IMG /I | head -1": once the reader of the report is gone, a write
// fails like any other (exit code 3), and the key mode is left behind.
TEST_F(YankTerminalTest, ReportIntoAClosedPipeIsAFailedWriteWithTheTerminalRestored) {
  auto s = Start({"/I"}, {.stdoutToClosedPipe = true});
  EXPECT_EQ(s->Wait(), 3);
  EXPECT_TRUE(s->LineModeWithEcho());
}

// Ctrl-Z at a question gives the shell the terminal back in line mode; after
// the continue the next key answers at once, without Enter.
TEST_F(YankTerminalTest, StopAndContinueAtAQuestion) {
  auto settles = [](const std::function<bool()>& state) {
    for (int i = 0; i < 500; ++i) {
      if (state()) return true;
      usleep(10000);
    }
    return false;
  };
  auto s = Start({"/I"}, {.jobControl = true});
  ASSERT_TRUE(s->WaitFor("\"one\" -> ONE.SEQ (Y,n)? "));
  EXPECT_FALSE(s->LineModeWithEcho());
  s->Send("\x1a");  // Ctrl-Z
  EXPECT_TRUE(settles([&] { return s->LineModeWithEcho(); })) << "line mode while stopped";
  ASSERT_TRUE(s->WaitStopped());
  s->Signal(SIGCONT);
  EXPECT_TRUE(settles([&] { return !s->LineModeWithEcho(); })) << "key mode again";
  s->Send("n");
  ASSERT_TRUE(s->WaitFor("N\nskipped\n\"two\" -> TWO.SEQ (Y,n)? ")) << s->Screen();
  s->Send("y");
  ASSERT_TRUE(s->WaitFor("Y\n\"three\" -> THREE.SEQ (Y,n)? ")) << s->Screen();
  s->Send("n");
  EXPECT_EQ(s->Wait(), 0);
  EXPECT_EQ(work.Files(), std::vector<std::string>{"TWO.SEQ"});
  EXPECT_TRUE(s->LineModeWithEcho());
}

TEST_F(YankTerminalTest, TerminalIsRestoredWhenInterrupted) {
  for (int sig : {SIGTERM, SIGINT}) {
    auto s = Start({"/I"});
    ASSERT_TRUE(s->WaitFor(" (Y,n)? "));
    EXPECT_FALSE(s->LineModeWithEcho()) << "keys are read without echo";
    s->Signal(sig);
    EXPECT_EQ(s->Wait(), 128 + sig);
    EXPECT_TRUE(s->LineModeWithEcho()) << "signal " << sig;
  }
}

}  // namespace
}  // namespace geos::test
