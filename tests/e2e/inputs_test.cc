// Every tool that reads converted files reads one bare, gzipped and in a
// PC64 file alike, and none reads an input beyond the bound of 16 MiB, a
// PC64 file included, nor takes the memory for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/bitmap_builder.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/font_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/lynx_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

Bytes Letter() {
  PageBuilder page;
  page.Text("Dear reader,").Paragraph().Text("the front door.").EndOfPage();
  return WriteImageFile("2.0").Name("Letter").Chain(0, page.Build()).Build();
}

Bytes Scrap() {
  Bytes scrap = BitmapBuilder(2, 16).Encode(ScrapStream(2, 16)).Build();
  return CvtBuilder()
      .Name("Photo")
      .Seq()
      .GeosType(7)
      .Class("Photo Scrap V1.0")
      .Chain(0, scrap)
      .Build();
}

Bytes Font() {
  FontBuilder font;
  font.Name("Tiny").Size(8, 6, 5);
  font.Glyph(8, 'A', {" ## ", "#  #", "####", "#  #"});
  return font.Cvt().Build();
}

std::map<std::string, Bytes> Contents(const TempDir& dir) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : dir.Files()) files[name] = ReadBytes(dir / name);
  return files;
}

struct Wrapping {
  const char* what;
  Bytes (*wrap)(const Bytes&);
};
const Wrapping kWrappings[] = {
    {"bare", [](const Bytes& b) { return b; }},
    {"gzipped", [](const Bytes& b) { return GzipMember(b); }},
    {"in a PC64 file", [](const Bytes& b) { return Pc64File("DOC", b); }},
    {"in a gzipped PC64 file", [](const Bytes& b) { return GzipMember(Pc64File("DOC", b, 0xA0)); }},
};

// The converted file is DOC.CVT in every wrapping, so that what a tool
// writes is named alike; the wrapping is told by the bytes.
TEST(Inputs, EveryToolReadsAConvertedFileInEveryWrapping) {
  struct Case {
    const char* tool;
    Bytes (*input)();
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"peekhead", Letter, {"DOC"}},
      {"chainlen", Letter, {"DOC"}},
      {"chainmap", Letter, {"DOC"}},
      {"chainout", Letter, {"DOC", "0"}},
      {"grafout", Scrap, {"DOC", "/Q", "/F"}},
      {"prosout", Letter, {"DOC", "/F"}},
      {"fontout", Font, {"DOC", "/F"}},
      {"dispatch", Letter, {"DOC"}},
      {"stash", Letter, {"NEW.D64", "DOC.CVT"}},
  };
  for (const Case& c : cases) {
    std::map<std::string, Bytes> expectedFiles;
    RunResult expected;
    for (const Wrapping& w : kWrappings) {
      TempDir dir;
      WriteBytes(dir / "DOC.CVT", w.wrap(c.input()));
      WriteFile(dir / "dispatch.CFG", "* \"Write Image\" echo letter %F\n");
      RunResult got = RunTool(c.tool, c.args, {.cwd = dir.path()});
      std::map<std::string, Bytes> files = Contents(dir);
      files.erase("DOC.CVT");
      if (std::string(c.tool) == "stash") {
        // The image as YANK lists it: the file and its GEOS type, class and date.
        files.clear();
        got.out += RunTool("yank", {"NEW.D64", "/L"}, {.cwd = dir.path()}).out;
      }
      if (w.wrap == kWrappings[0].wrap) {
        ASSERT_EQ(got.exitCode, 0) << c.tool << ": " << got.out << got.err;
        expected = got;
        expectedFiles = files;
        continue;
      }
      EXPECT_EQ(got.exitCode, expected.exitCode) << c.tool << ", " << w.what;
      EXPECT_EQ(got.out, expected.out) << c.tool << ", " << w.what;
      EXPECT_EQ(got.err, expected.err) << c.tool << ", " << w.what;
      EXPECT_EQ(files, expectedFiles) << c.tool << ", " << w.what;
    }
  }
}

// STASH puts a PC64 file of a plain file on as that file, under the
// Commodore name its header holds and of the type its extension names.
TEST(Inputs, StashTakesAPlainPc64FileByItsHeader) {
  TempDir dir;
  WriteBytes(dir / "LOADER.P00", Pc64File("Loader", Pattern(600, 4)));
  WriteBytes(dir / "NOTES.S01.GZ", GzipMember(Pc64File("notes", Pattern(90, 5), 0xA0)));
  RunResult r = RunTool("stash", {"NEW.D64", "LOADER.P00", "NOTES.S01.GZ"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("LOADER.P00 -> \"Loader\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NOTES.S01.GZ -> \"notes\""), std::string::npos) << r.out;
  TempDir out;
  r = RunTool("yank", {dir / "NEW.D64", "*"}, {.cwd = out.path()});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(Contents(out), (std::map<std::string, Bytes>{{"LOADER.PRG", Pattern(600, 4)},
                                                         {"NOTES.SEQ", Pattern(90, 5)}}));
}

// A sparse file of 600 MiB costs no disk space; under a limit of 300 MB of
// address space a tool that read it whole would run out of memory (exit 4).
TEST(Inputs, AnInputBeyondTheBoundIsRefusedWithoutTakingTheMemory) {
  TempDir dir;
  WriteBytes(dir / "BIG.P00", Pc64File("BIG", CvtBuilder().Chain(0, Pattern(30)).Build()));
  std::filesystem::resize_file(dir / "BIG.P00", std::uintmax_t{600} << 20);
  WriteFile(dir / "dispatch.CFG", "* \"\" echo converted %F\n");
  const std::string fatal = "FATAL: file too large [more than 16 MiB]\n";
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string err;
  };
  // YANK has told the PC64 file apart before it refuses it: no usage line.
  const Case cases[] = {
      {"peekhead", {"BIG.P00"}, 2, "", fatal + "PEEKHEAD [/?] filename [options]\n"},
      {"chainout", {"BIG.P00", "0"}, 2, "", fatal + "CHAINOUT [/?] filename number [options]\n"},
      {"grafout", {"BIG.P00", "/F"}, 2, "", fatal + "GRAFOUT [/?] input [output] [options]\n"},
      {"yank", {"BIG.P00"}, 2, "", fatal},
      {"dispatch", {"BIG.P00"}, 0, "*** BIG.P00 ***\nfile too large [more than 16 MiB]\n", ""},
  };
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves far more address space than the limit: the
  // refusal is checked, the memory in the normal build.
  const std::string limit = "true";
#else
  const std::string limit = "ulimit -v 300000";
#endif
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-c", limit + " && exec \"$@\"", "sh", ToolPath(c.tool)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = RunProgram("/bin/sh", args, {.cwd = dir.path()});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.tool << ": " << r.out << r.err;
    EXPECT_EQ(r.out, c.out) << c.tool;
    EXPECT_EQ(r.err, c.err) << c.tool;
  }
}

}  // namespace
}  // namespace geos::test
