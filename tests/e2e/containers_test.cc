// Disk images and converted files as people keep them: gzipped, as run by
// the tools that read them. The gzip files come from Python's gzip module,
// a writer independent of ours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

// Runs a Python script with the arguments; the test fails when it does.
void Python(const std::string& script, const std::vector<std::string>& args) {
  RunResult r = RunProgram("/usr/bin/env", [&] {
    std::vector<std::string> all{"python3", "-c", script};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }());
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

// gzip members of the input's pieces, one after the other (Python's gzip,
// at its highest level).
void GzipWithPython(const std::string& from, const std::string& to, int members = 1) {
  Python(R"(
import gzip, sys
data = open(sys.argv[1], 'rb').read()
n = int(sys.argv[3])
step = len(data) // n + 1
with open(sys.argv[2], 'wb') as out:
    for i in range(n):
        out.write(gzip.compress(data[i * step:(i + 1) * step], 9))
)",
         {from, to, std::to_string(members)});
}

CvtBuilder Document(std::string_view name, uint8_t seed) {
  CvtBuilder b;
  b.Name(name).GeosType(7).Class("Write Image V2.1");
  b.Chain(0, Pattern(600, seed)).Chain(2, Pattern(9, seed));
  return b;
}

// A GEOS disk with two documents and a plain file.
DiskBuilder SampleDisk(Drive drive = Drive::k1541) {
  DiskBuilder b(drive);
  b.Name("COLLECTION").Geos();
  b.AddConverted(Document("Letter", 1).Build());
  b.AddConverted(Document("Paint Drivers", 2).Seq().Build());
  b.AddPlain("README", 0x81, Pattern(300, 3));
  return b;
}

// Every file of a folder with its bytes.
std::map<std::string, Bytes> Contents(const TempDir& dir) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : dir.Files()) files[name] = ReadBytes(dir / name);
  return files;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class ContainersTest : public ::testing::Test {
 protected:
  RunResult Yank(const std::vector<std::string>& args, const TempDir& cwd) {
    return RunTool("yank", args, {.cwd = cwd.path()});
  }
  TempDir images;
};

// ---- gzip ------------------------------------------------------------------

TEST_F(ContainersTest, GzippedImagesGiveWhatTheBareImagesGive) {
  struct Case {
    const char* what;
    Drive drive;
    const char* name;
    int members;
  };
  const Case cases[] = {
      {"a 1541 image", Drive::k1541, "disk.d64", 1},
      {"a 1581 image in three members", Drive::k1581, "SYSTEM.D81", 3},
      {"a 1571 image", Drive::k1571, "big.d71", 1},
  };
  for (const Case& c : cases) {
    std::string bare = SampleDisk(c.drive).Write(images / c.name);
    std::string packed = bare + ".gz";
    GzipWithPython(bare, packed, c.members);
    TempDir fromBare, fromPacked;
    RunResult expected = Yank({bare, "*"}, fromBare);
    RunResult got = Yank({packed, "*"}, fromPacked);
    ASSERT_EQ(expected.exitCode, 0) << expected.out;
    EXPECT_EQ(got.exitCode, 0) << c.what;
    EXPECT_EQ(got.out, Replaced(expected.out, "<" + bare + ">", "<" + packed + ">")) << c.what;
    EXPECT_EQ(Contents(fromPacked), Contents(fromBare)) << c.what;
    EXPECT_EQ(fromBare.Files().size(), 3u) << c.what;
  }
}

TEST_F(ContainersTest, ANameWithoutExtensionFindsTheImageThenTheGzippedOne) {
  DiskBuilder only;
  only.Name("ONLY GZ").AddPlain("ONE", 0x81, Pattern(10, 1));
  only.Write(images / "first.d64");
  GzipWithPython(images / "first.d64", images / "ONLY.D64.GZ");
  std::filesystem::remove(images / "first.d64");
  DiskBuilder plain, packed;
  plain.Name("PLAIN").AddPlain("ONE", 0x81, Pattern(10, 2));
  packed.Name("PACKED").AddPlain("ONE", 0x81, Pattern(10, 3));
  plain.Write(images / "BOTH.D64");
  packed.Write(images / "packed.d64");
  GzipWithPython(images / "packed.d64", images / "BOTH.D64.GZ");

  TempDir work;
  RunResult r = Yank({images / "ONLY"}, work);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Disk \"ONLY GZ\", 01, 2A <" + images / "ONLY.D64" + ">\n\"ONE\" -> ONE.SEQ\n");
  EXPECT_EQ(ReadBytes(work / "ONE.SEQ"), Pattern(10, 1));
  TempDir second;
  r = Yank({images / "BOTH"}, second);
  EXPECT_EQ(r.out.substr(0, 13), "Disk \"PLAIN\",") << r.out;
  EXPECT_EQ(ReadBytes(second / "ONE.SEQ"), Pattern(10, 2));
}

TEST_F(ContainersTest, GzippedConvertedFilesReadAsTheBareOnes) {
  Bytes cvt = Document("Letter", 4).Build();
  WriteBytes(images / "LETTER.CVT", cvt);
  GzipWithPython(images / "LETTER.CVT", images / "GZ.CVT");          // gzip data by its bytes
  GzipWithPython(images / "LETTER.CVT", images / "PACKED.CVT.GZ");  // found as PACKED
  for (const char* tool : {"peekhead", "chainlen", "chainmap"}) {
    RunResult bare = RunTool(tool, {"LETTER"}, {.cwd = images.path()});
    ASSERT_EQ(bare.exitCode, 0) << tool << bare.out;
    for (const char* name : {"GZ", "PACKED"}) {
      RunResult packed = RunTool(tool, {name}, {.cwd = images.path()});
      EXPECT_EQ(packed.exitCode, 0) << tool << " " << name;
      EXPECT_EQ(packed.out, Replaced(bare.out, "LETTER", name)) << tool << " " << name;
    }
  }
}

TEST_F(ContainersTest, BadGzipDataEndsTheToolAndWritesNothing) {
  const Bytes image = SampleDisk().Build();
  const Bytes member = GzipMember(image);
  Bytes corrupt = member;
  corrupt[corrupt.size() - 6] ^= 0xFF;  // the checksum
  struct Case {
    const char* what;
    Bytes bytes;
    std::string message;
  };
  const Case cases[] = {
      {"a bomb", GzipMember(Bytes(std::size_t{200} << 20, 0), 9), "gzip data too large [more than 16 MiB]"},
      {"cut short", Bytes(member.begin(), member.begin() + static_cast<std::ptrdiff_t>(member.size() / 2)),
       "corrupt gzip data [truncated]"},
      {"a wrong checksum", corrupt, "corrupt gzip data [incorrect data check]"},
      {"garbage after it", Joined({member, BytesOf("PK")}), "corrupt gzip data [trailing garbage]"},
  };
  for (const Case& c : cases) {
    WriteBytes(images / "BAD.D64", c.bytes);
    WriteBytes(images / "BAD.CVT", c.bytes);
    TempDir work;
    RunResult r = Yank({images / "BAD.D64"}, work);
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_EQ(r.out, "FATAL: " + c.message + "\nYANK [/?] image filename [options]\n") << c.what;
    EXPECT_TRUE(work.Files().empty()) << c.what;
    r = RunTool("imgview", {images / "BAD.D64"}, {.cwd = work.path()});
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "FATAL: " + c.message) << c.what;
    r = RunTool("grafout", {images / "BAD.CVT", "/F"}, {.cwd = work.path()});
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "FATAL: " + c.message) << c.what;
    EXPECT_TRUE(work.Files().empty()) << c.what;
  }
}

}  // namespace
}  // namespace geos::test
