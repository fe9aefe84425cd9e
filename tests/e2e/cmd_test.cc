// CMD images through YANK, IMGVIEW and STASH: D4M, D2M and D1M images with
// native and emulated partitions, DNP files with subdirectories, GEOS
// files on native partitions, and damaged tables and directories; the
// images come from the CMD builder (tests/support/cmd_builder.h).
#include <gtest/gtest.h>

#include <map>

#include "tests/support/archive_maker.h"
#include "tests/support/cmd_builder.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

CvtBuilder GeosDoc(std::string_view name) {
  CvtBuilder b;
  b.Name(name).GeosType(7).Class("Write Image V2.1").Info(info::kIconFormat, {3, 21, 0xBF});
  return b;
}

Bytes Letter() { return GeosDoc("Letter").Seq().Chain(0, Pattern(2 * 254 + 99, 3)).Build(); }
Bytes Album() {
  return GeosDoc("Album").Chain(0, Pattern(40, 4)).Chain(5, Pattern(600, 5)).Build();
}

// A GEOS 1581 disk with two documents and a program.
DiskBuilder Geos1581() {
  DiskBuilder b(Drive::k1581);
  b.Name("GEOS81").Geos();
  b.AddConverted(Letter());
  b.AddConverted(Album());
  b.AddPlain("PROGRAM", 0x82, Pattern(300, 6));
  return b;
}

// A native partition: two files at the root, GAMES with a file and the
// subdirectory ARCADE with one more.
NativeBuilder NativeTree(int blocks) {
  NativeBuilder n(blocks, "NATIVE", "CM");
  n.AddPlain(n.Root(), "README", 0x81, Pattern(100, 1));
  NativeDir games = n.AddDirectory(n.Root(), "GAMES");
  n.AddPlain(n.Root(), "TOOL", 0x82, Pattern(600, 2));
  n.AddPlain(games, "CHESS", 0x82, Pattern(700, 3));
  NativeDir arcade = n.AddDirectory(games, "ARCADE");
  n.AddPlain(arcade, "PONG", 0x82, Pattern(260, 4));
  return n;
}

// A D4M: partition 1 native, partition 2 an emulated 1581 disk.
CmdBuilder D4m(bool errorBytes = false) {
  CmdBuilder b(CmdFd::kD4M);
  b.Add({.type = 1, .name = "NATIVE", .contents = NativeTree(1024).Build(), .blocks = 1024});
  b.Add({.type = 4, .name = "GEOS81", .contents = Geos1581().Build()});
  if (errorBytes) b.ErrorBytes();
  return b;
}

std::map<std::string, Bytes> FilesIn(const TempDir& dir) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : dir.Files()) files[name] = ReadBytes(dir / name);
  return files;
}

class CmdTest : public ::testing::Test {
 protected:
  RunResult Yank(const std::vector<std::string>& args, const TempDir& out) {
    return RunTool("yank", args, {.cwd = out.path()});
  }
  TempDir images;
};

TEST_F(CmdTest, D4mListsItsPartitionsAndTheDefaultPartitionsTree) {
  const std::string d4m = D4m().Write(images / "WORK.D4M");
  TempDir out;
  RunResult r = Yank({d4m, "/L"}, out);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "CMD D4M image <" + d4m +
                       ">\n"
                       "*  1 \"native\"           native   1024 blocks\n"
                       "   2 \"geos81\"           1581     3200 blocks\n"
                       "Disk \"native\", cm, 1H <" +
                       d4m +
                       ">\n"
                       "\"readme\"            SEQ     1\n"
                       "\"games\"             DIR     2\n"
                       "  \"chess\"             PRG     3\n"
                       "  \"arcade\"            DIR     2\n"
                       "    \"pong\"              PRG     2\n"
                       "\"tool\"              PRG     3\n" +
                       std::to_string(1024 - 35 - 1 - 3 - 2 - 3 - 2 - 2) + " blocks free.\n");
  EXPECT_TRUE(out.Files().empty());
}

TEST_F(CmdTest, EachPartitionIsReadAsItsKindOfDisk) {
  // The 1581 partition gives what the D81 it was made of gives, with or
  // without error bytes; the native partition its root's files only.
  const std::string d81 = Geos1581().Write(images / "GEOS.D81");
  TempDir fromD81;
  ASSERT_EQ(Yank({d81}, fromD81).exitCode, 0);
  const std::map<std::string, Bytes> expected = FilesIn(fromD81);
  ASSERT_EQ(expected.size(), 3u);
  for (bool errorBytes : {false, true}) {
    SCOPED_TRACE(errorBytes ? "error bytes" : "no error bytes");
    const std::string d4m = D4m(errorBytes).Write(images / "WORK.D4M");
    TempDir second;
    RunResult r = Yank({d4m, "-D:2"}, second);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "GEOS disk \"GEOS81\", 01, 3D <" + d4m + ">");
    EXPECT_EQ(FilesIn(second), expected);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{d4m}, {d4m, "-D:1"}, {d4m, "/D:1"}}) {
      TempDir first;
      RunResult n = Yank(args, first);
      EXPECT_EQ(n.exitCode, 0) << n.err;
      EXPECT_EQ(first.Files(), (std::vector<std::string>{"README.SEQ", "TOOL.PRG"})) << args.back();
      EXPECT_EQ(ReadBytes(first / "TOOL.PRG"), Pattern(600, 2));
    }
  }
}

TEST_F(CmdTest, EmulatedPartitionsOfEveryDriveGiveTheFilesOfTheirDisks) {
  // A 1541 partition is 684 blocks (683 and a filler), a 1571 one 1368: the
  // disk is read from the partition's first blocks.
  struct Case {
    Drive drive;
    uint8_t type;
    int blocks;
    std::string extension;
  };
  const Case cases[] = {{Drive::k1541, 2, 684, ".D64"},
                        {Drive::k1571, 3, 1368, ".D71"},
                        {Drive::k1581, 4, 3200, ".D81"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    DiskBuilder disk(c.drive);
    disk.Name("EMULATED").Geos();
    disk.AddConverted(Letter());
    disk.AddPlain("PROGRAM", 0x82, Pattern(5000, 7));
    const std::string alone = disk.Write(images / ("ALONE" + c.extension));
    CmdBuilder d2m(CmdFd::kD2M);
    d2m.Add({.type = 1, .name = "FIRST", .contents = NativeTree(512).Build(), .blocks = 512});
    d2m.Add({.type = c.type, .name = "SECOND", .contents = disk.Build(), .blocks = c.blocks});
    const std::string image = d2m.Write(images / "WORK.D2M");
    TempDir fromAlone, fromPartition;
    ASSERT_EQ(Yank({alone}, fromAlone).exitCode, 0);
    RunResult r = Yank({image, "-D:2"}, fromPartition);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(FilesIn(fromPartition), FilesIn(fromAlone));
    EXPECT_EQ(fromPartition.Files().size(), 2u);
  }
}

TEST_F(CmdTest, ABadBlockOfAPartitionIsTheImagesErrorByteThere) {
  CmdBuilder b = D4m(true);
  // 40/3, the 1581 partition's first directory block: block 39 * 40 + 3
  // of the partition, which begins at the image's block 1024.
  b.ErrorByte(1024 + 39 * 40 + 3, 0x05);
  const std::string d4m = b.Write(images / "BAD.D4M");
  TempDir out;
  RunResult r = Yank({d4m, "-D:2"}, out);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: bad block 40 3 [5]\n");
}

TEST_F(CmdTest, DnpListsItsTreeAndYieldsASubdirectorysFiles) {
  const std::string dnp = NativeTree(3 * 256).Write(images / "TREE.DNP");
  TempDir list;
  RunResult l = Yank({dnp, "/L"}, list);
  EXPECT_EQ(l.exitCode, 0) << l.err;
  EXPECT_EQ(l.out.substr(0, l.out.find('\n')), "Disk \"native\", cm, 1H <" + dnp + ">")
      << "a DNP is its one partition: no table";
  EXPECT_NE(l.out.find("    \"pong\"              PRG     2\n"), std::string::npos) << l.out;

  struct Case {
    std::string choice;
    std::vector<std::string> files;
    std::string diskLine;  // the directory's own header
  };
  const Case cases[] = {
      {"-D:1", {"README.SEQ", "TOOL.PRG"}, "Disk \"native\", cm, 1H"},
      {"-D:/games", {"CHESS.PRG"}, "Disk \"games\", cm, 1H"},
      {"-D:1/games/arcade", {"PONG.PRG"}, "Disk \"arcade\", cm, 1H"},
      {"-D:GAMES/ARCADE/", {"PONG.PRG"}, "Disk \"arcade\", cm, 1H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    TempDir out;
    RunResult r = Yank({dnp, c.choice}, out);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.diskLine + " <" + dnp + ">");
    EXPECT_EQ(out.Files(), c.files);
  }
  TempDir pong;
  ASSERT_EQ(Yank({dnp, "-D:/games/arcade"}, pong).exitCode, 0);
  EXPECT_EQ(ReadBytes(pong / "PONG.PRG"), Pattern(260, 4));
}

TEST_F(CmdTest, GeosFilesOnANativePartitionComeOutAsFromAnyDisk) {
  NativeBuilder n(512, "GEOSNAT", "GN");
  n.Geos();
  n.AddConverted(n.Root(), Letter());
  n.AddConverted(n.Root(), Album());
  // A subdirectory made without the GEOS mark holds GEOS files all the same.
  test::NativeDir docs = n.AddDirectory(n.Root(), "DOCS");
  n.AddConverted(docs, Letter());
  const std::string dnp = n.Write(images / "GEOS.DNP");
  DiskBuilder d(Drive::k1581);
  d.Geos();
  d.AddConverted(Letter());
  d.AddConverted(Album());
  const std::string d81 = d.Write(images / "GEOS.D81");

  TempDir fromD81, fromDnp;
  ASSERT_EQ(Yank({d81}, fromD81).exitCode, 0);
  RunResult r = Yank({dnp}, fromDnp);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "GEOS disk \"GEOSNAT\", GN, 1H <" + dnp + ">");
  // The same files but for where their blocks lay: the first block and
  // the info block of each entry.
  auto placeless = [](std::map<std::string, Bytes> files) {
    for (auto& [name, bytes] : files) {
      for (std::size_t at : {1, 2, 19, 20}) bytes.at(at) = 0;
    }
    return files;
  };
  EXPECT_EQ(placeless(FilesIn(fromDnp)), placeless(FilesIn(fromD81)));
  EXPECT_EQ(fromDnp.Files(), (std::vector<std::string>{"ALBUM.CVT", "LETTER.CVT"}));
  TempDir fromDocs;
  RunResult sub = Yank({dnp, "-D:/DOCS"}, fromDocs);
  EXPECT_EQ(sub.exitCode, 0) << sub.err;
  EXPECT_EQ(sub.out.substr(sub.out.find('\n') + 1), "\"Letter\" -> LETTER.CVT\n");
  EXPECT_EQ(placeless(FilesIn(fromDocs)).at("LETTER.CVT"),
            placeless(FilesIn(fromD81)).at("LETTER.CVT"));
  // The border directory is page 0, as on the other drives: empty here.
  TempDir border;
  RunResult b = Yank({dnp, "/B"}, border);
  EXPECT_EQ(b.out.substr(b.out.find('\n') + 1), "no file\n");
}

TEST_F(CmdTest, DamageGivesClearMessagesAndNeverACrash) {
  // A table without its system entry.
  CmdBuilder noSystem(CmdFd::kD2M);
  noSystem.Add({.type = 4, .name = "DISK", .contents = Geos1581().Build()});
  noSystem.TableEntry(0)[2] = 0;
  // A partition beyond the system track.
  CmdBuilder past(CmdFd::kD2M);
  past.Add({.type = 4, .name = "DISK", .contents = Geos1581().Build()});
  past.Add({.type = 1, .name = "BIG", .blocks = 4096});
  // A partition of a type no drive has, and a 1541 partition too small.
  CmdBuilder odd(CmdFd::kD2M);
  odd.Add({.type = 9, .name = "ODD", .blocks = 100});
  odd.Add({.type = 2, .name = "SMALL", .blocks = 600});
  // A native directory whose block links to itself.
  NativeBuilder loop = NativeTree(512);
  loop.Block(loop.FirstDirectoryBlock(loop.Root()))[0] = 1;
  loop.Block(loop.FirstDirectoryBlock(loop.Root()))[1] = 34;
  // A subdirectory whose entry leads back to the root's header.
  NativeBuilder up(512, "UP", "UP");
  NativeDir sub = up.AddDirectory(up.Root(), "SUB");
  up.AddPlain(sub, "X", 0x81, Pattern(10, 1));
  up.Block(up.FirstDirectoryBlock(up.Root()))[2 + 1] = 1;
  up.Block(up.FirstDirectoryBlock(up.Root()))[2 + 2] = 1;
  // The emulated partition's header block is empty.
  CmdBuilder empty(CmdFd::kD1M);
  empty.Add({.type = 4, .name = "EMPTY", .blocks = 3200});

  const std::string d2mPast = past.Write(images / "PAST.D2M");
  struct Case {
    std::string name;
    std::vector<std::string> args;
    int exitCode;
    std::string err;
    std::string outHas;
  };
  const Case cases[] = {
      {"no system entry",
       {noSystem.Write(images / "NOSYS.D2M")},
       2,
       "FATAL: CMD image broken [partition table without its system entry]\n"
       "YANK [/?] image filename [options]\n",
       ""},
      {"past the end, listed",
       {d2mPast, "/L"},
       0,
       "",
       "   2 \"big\"              native   4096 blocks  partition 2 past the end of the image "
       "[blocks 3200 to 7295 of 6400]\n"},
      {"past the end, chosen",
       {d2mPast, "-D:2"},
       2,
       "FATAL: partition 2 past the end of the image [blocks 3200 to 7295 of 6400]\n"
       "YANK [/?] image filename [options]\n",
       ""},
      {"no such partition",
       {d2mPast, "-D:5"},
       2,
       "FATAL: no partition 5\nYANK [/?] image filename [options]\n",
       ""},
      {"partition 0",
       {d2mPast, "-D:0"},
       2,
       "FATAL: no partition 0 [the system partition holds no files]\n"
       "YANK [/?] image filename [options]\n",
       ""},
      {"unknown type",
       {odd.Write(images / "ODD.D2M"), "-D:1"},
       2,
       "FATAL: partition 1 not readable [type 9]\nYANK [/?] image filename [options]\n",
       ""},
      {"too small",
       {images / "ODD.D2M", "-D:2"},
       2,
       "FATAL: partition 2 too small [600 blocks for a 1541 disk]\n"
       "YANK [/?] image filename [options]\n",
       ""},
      {"the default: the first of a type the suite reads",
       {images / "ODD.D2M"},
       2,
       "FATAL: partition 2 too small [600 blocks for a 1541 disk]\nYANK [/?] image filename "
       "[options]\n",
       ""},
      {"no disk header",
       {empty.Write(images / "EMPTY.D1M")},
       2,
       "FATAL: partition 1 has no disk header\nYANK [/?] image filename [options]\n",
       ""},
      {"directory loop", {loop.Write(images / "LOOP.DNP")}, 2, "FATAL: directory too big\n", ""},
      {"subdirectory loop",
       {up.Write(images / "UP.DNP"), "/L"},
       0,
       "ERROR: directory loop at 1 1\n",
       "  \"sub\"               DIR     2\n"},
      {"no such directory", {images / "UP.DNP", "-D:1/none"}, 2, "FATAL: no directory none\n", ""},
      {"a file is no directory",
       {images / "TREE.DNP", "-D:/readme"},
       2,
       "FATAL: readme is no directory\n",
       ""},
      {"DNP partition 2",
       {images / "UP.DNP", "-D:2"},
       2,
       "FATAL: no partition 2 [a DNP image is partition 1]\nYANK [/?] image filename [options]\n",
       ""},
      {"partitions of a D64",
       {DiskBuilder().Write(images / "PLAIN.D64"), "-D:1"},
       2,
       "FATAL: no partitions on this image [-D:n is for CMD images]\n"
       "YANK [/?] image filename [options]\n",
       ""},
      {"subdirectories of a 1581",
       {d2mPast, "-D:1/GAMES"},
       2,
       "FATAL: no directories on a 1581 disk [only native partitions have them]\n",
       ""},
      {"a number and more",
       {d2mPast, "-D:1x"},
       2,
       "FATAL: partition number expected [-D:n or -D:n/DIR]\nYANK [/?] image filename [options]\n",
       ""},
  };
  NativeTree(512).Write(images / "TREE.DNP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir out;
    RunResult r = Yank(c.args, out);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.err);
    if (!c.outHas.empty()) {
      EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
    }
  }
}

TEST_F(CmdTest, ACmdImageInAnArchiveIsReadAsNamedOnItsOwn) {
  // The partition chosen on the command line, for each CMD image of it.
  const std::string zip = images / "CMD.ZIP";
  ASSERT_TRUE(
      test::MakeArchive(test::ArchiveKind::kZip, zip,
                        {{"TREE.DNP", NativeTree(512).Build()}, {"WORK.D4M", D4m().Build()}}));
  TempDir out;
  RunResult r = Yank({zip, "-D:/games"}, out);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Archive <" + zip +
                       ">\n"
                       "Member \"TREE.DNP\"\n"
                       "Disk \"games\", cm, 1H <TREE.DNP>\n"
                       "\"chess\" -> CHESS.PRG\n"
                       "Member \"WORK.D4M\"\n"
                       "Disk \"games\", cm, 1H <WORK.D4M>\n"
                       "\"chess\" -> CHES1.PRG\n");
  EXPECT_EQ(out.Files(), (std::vector<std::string>{"CHES1.PRG", "CHESS.PRG"}));
}

TEST_F(CmdTest, D1mIsToldFromAn81TrackD81ByItsSystemPartition) {
  CmdBuilder d1m(CmdFd::kD1M);
  d1m.Add({.type = 4, .name = "GEOS81", .contents = Geos1581().Build()});
  Bytes d81 = Geos1581().Build();
  d81.resize(81 * 40 * 256, 0);  // an 81st track, empty
  for (bool errorBytes : {false, true}) {
    SCOPED_TRACE(errorBytes ? "error bytes" : "no error bytes");
    Bytes withErrors = d81;
    if (errorBytes) {
      d1m.ErrorBytes();
      withErrors.resize(withErrors.size() + 3240, 1);
    }
    const std::string cmdName = d1m.Write(images / "WORK.D1M");
    const std::string d81Name = images / "EIGHTY1.D81";
    WriteBytes(d81Name, withErrors);
    TempDir a, b;
    RunResult fromD1m = Yank({cmdName, "/L"}, a);
    RunResult fromD81 = Yank({d81Name, "/L"}, b);
    EXPECT_EQ(fromD1m.exitCode, 0) << fromD1m.err;
    EXPECT_EQ(fromD81.exitCode, 0) << fromD81.err;
    EXPECT_EQ(fromD1m.out.substr(0, fromD1m.out.find('\n')), "CMD D1M image <" + cmdName + ">");
    EXPECT_EQ(fromD81.out.substr(0, fromD81.out.find('\n')),
              "GEOS disk \"GEOS81\", 01, 3D <" + d81Name + ">");
    RunResult view = RunTool("imgview", {d81Name}, {.input = "-1\n"});
    EXPECT_EQ(view.out.substr(0, view.out.find('\n')), d81Name + " [1581 mode]");
  }
}

TEST_F(CmdTest, ImgviewShowsTheSectorsOfTheChosenPartition) {
  const std::string d4m = D4m().Write(images / "WORK.D4M");
  const std::string dnp = NativeTree(512).Write(images / "TREE.DNP");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string header;
    std::string dumpHas;  // a line of the hex dump
    int exitCode;
    std::string err;
  };
  const Case cases[] = {
      {{d4m, "-D:2"},
       "40 0\n-1\n",
       d4m + " [1581 mode] [D4M partition 2]",
       "0000 - 28 03 44 00 47 45 4F 53 .",
       0,
       ""},
      {{d4m},
       "1 1\n-1\n",
       d4m + " [CMD native mode] [D4M partition 1]",
       "0000 - 01 22 48 00 4E 41 54 49 .",
       0,
       ""},
      {{dnp},
       "1 1\n-1\n",
       dnp + " [CMD native mode]",
       "0010 - A0 A0 A0 A0 A0 A0 43 4D . A0 31 48 A0 A0 00 00 00",
       0,
       ""},
      {{dnp},
       "3 0\n-1\n",
       dnp + " [CMD native mode]",
       "",
       0,
       "ERROR: illegal track and sector 3 0\n"},
      {{d4m, "-D:3"}, "", "", "", 2, "FATAL: no partition 3\nIMGVIEW [/?] image\n"},
      {{d4m, "-D:2/GAMES"},
       "",
       "",
       "",
       2,
       "FATAL: partition number expected [-D:n]\nIMGVIEW [/?] image\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + c.input);
    RunResult r = RunTool("imgview", c.args, {.input = c.input});
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
    if (!c.header.empty()) {
      EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.header);
    }
    if (!c.dumpHas.empty()) {
      EXPECT_NE(r.out.find(c.dumpHas), std::string::npos) << r.out;
    }
  }
}

TEST_F(CmdTest, StashRefusesCmdImagesAnd81Tracks) {
  Bytes d81 = Geos1581().Build();
  d81.resize(81 * 40 * 256, 0);
  WriteBytes(images / "EIGHTY1.D81", d81);
  struct Case {
    std::string image;
    std::string err;
  };
  const Case cases[] = {
      {D4m().Write(images / "WORK.D4M"),
       "FATAL: D4M image not supported [CMD partitions are only read]\n"},
      {NativeTree(512).Write(images / "TREE.DNP"),
       "FATAL: DNP image not supported [CMD partitions are only read]\n"},
      {images / "EIGHTY1.D81",
       "FATAL: 81-track image not supported [track 81 has no place in the BAM]\n"},
  };
  for (const Case& c : cases) {
    for (const char* option : {"/C", ""}) {
      SCOPED_TRACE(c.image + " " + option);
      Bytes before = ReadBytes(c.image);
      TempDir files;
      WriteBytes(files / "NEW", Pattern(10, 9));
      std::vector<std::string> args{c.image};
      args.push_back(*option ? option : files / "NEW");
      RunResult r = RunTool("stash", args);
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.err, c.err + "STASH [/?] image [file...] [options]\n");
      EXPECT_EQ(ReadBytes(c.image), before);
    }
  }
}

}  // namespace
}  // namespace geos::test
