// Files longer than 255 blocks, taken off a disk by YANK, read whole by the
// tools that read converted files: a chain of more than the 62,720 bytes
// the readers once held, as a sequential file and as the last record of a
// VLIR file (its count kept modulo 256).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/bitmap_builder.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/font_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

constexpr std::size_t kOldBufferSize = 62720;

TEST(LongFilesTest, EveryToolReadsTheLongFilesYankWrites) {
  // A photo scrap of 320 x 200 pixels, followed by
  // what its writer left in the file's further blocks: a sequential file.
  Bytes scrap = BitmapBuilder(40, 200).Encode(ScrapStream(40, 200)).Build();
  scrap.resize(kOldBufferSize + 5000, 0);
  CvtBuilder photo;
  photo.Name("Photo").Seq().GeosType(7).Class("Photo Scrap V1.0").Chain(0, scrap);
  // A geoWrite page of 80,000 characters, the document's only record.
  PageBuilder page;
  for (int i = 0; i < 2000; ++i) page.Text("Forty characters of text on one page ..").Paragraph();
  page.EndOfPage();
  ASSERT_GT(page.Build().size(), kOldBufferSize);
  CvtBuilder letter = WriteImageFile("2.0").Name("Letter");
  letter.Chain(0, page.Build());
  // A font whose 63-point size alone is a chain of about 68,000 bytes.
  FontBuilder font;
  font.Name("Huge").Size(63, 50, 90);
  for (int c = 32; c <= 126; ++c) font.Glyph(63, c, {std::string(90, '#'), "#", "", "#"});
  CvtBuilder fontFile = font.Cvt();
  ASSERT_GT(fontFile.Build().size(), 762 + kOldBufferSize);

  DiskBuilder b(Drive::k1581);
  b.Geos();
  b.AddConverted(photo.Build());
  b.AddConverted(letter.Build());
  b.AddConverted(fontFile.Build());
  TempDir dir;
  b.Write(dir / "long.d81");
  RunResult r = RunTool("yank", {"long.d81"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_EQ(r.err, "");
  for (const char* name : {"PHOTO.CVT", "LETTER.CVT", "HUGE.CVT"}) {
    ASSERT_EQ(ReadBytes(dir / name).size() > 762 + kOldBufferSize, true) << name;
  }

  auto run = [&](const std::string& tool, const std::vector<std::string>& args) {
    RunResult got = RunTool(tool, args, {.cwd = dir.path()});
    EXPECT_EQ(got.exitCode, 0) << tool << ": " << got.out.substr(0, 300);
    EXPECT_EQ(got.err, "") << tool;
    return got;
  };
  EXPECT_EQ(run("chainout", {"PHOTO", "0"}).out, std::string(scrap.begin(), scrap.end()));
  EXPECT_EQ(run("chainout", {"LETTER", "0"}).out,
            std::string(page.Build().begin(), page.Build().end()));
  EXPECT_NE(run("chainlen", {"LETTER"}).out.find(std::to_string(page.Build().size())),
            std::string::npos);
  run("peekhead", {"HUGE"});
  run("grafout", {"PHOTO", "/Q", "/F"});
  EXPECT_GT(ReadBytes(dir / "PHOTO.PCX").size(), 320u * 200 / 8);
  run("prosout", {"LETTER", "/F"});
  std::string text = ReadFile(dir / "LETTER.TXT");
  std::size_t lines = 0;
  for (std::size_t at = 0;
       (at = text.find("Forty characters of text on one page ..", at)) != std::string::npos; ++at) {
    ++lines;
  }
  EXPECT_EQ(lines, 2000u);
  EXPECT_NE(run("fontout", {"HUGE"}).out.find("63:50"), std::string::npos);
}

}  // namespace
}  // namespace geos::test
