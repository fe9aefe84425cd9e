// The contract every picture writer keeps, PCX and PNG alike: its faults and
// their messages, files from its file maker with the default extension, a
// file that appears whole when closed (never one without lines, never one
// the writer did not close), a failed write as an internal failure, and
// pixels that an independent reader (PIL) reads back as they were given.
#include "picture/picture_writer.h"

#include <filesystem>

#include "picture/palette.h"
#include "picture/pcx_writer.h"
#include "picture/png_writer.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/pcx_check.h"
#include "tests/support/runner.h"

namespace geos {
namespace {

struct PcxKind {
  using Writer = PcxWriter;
  static constexpr const char* kName = "pcx";
  static constexpr const char* kExtension = ".PCX";
};
struct PngKind {
  using Writer = PngWriter;
  static constexpr const char* kName = "png";
  static constexpr const char* kExtension = ".PNG";
};

template <typename Kind>
class PictureWriterTest : public PictureTest {
 protected:
  using Writer = typename Kind::Writer;
  test::TempDir dir;
};

using Kinds = ::testing::Types<PcxKind, PngKind>;
TYPED_TEST_SUITE(PictureWriterTest, Kinds);

// An image `lines` high whose pixel x of line y has colour (x + 3y) % 16.
PlaneImage Stripes(int width, int lines) {
  PlaneImage image;
  image.Resize(width, lines);
  for (int y = 0; y < lines; ++y)
    for (int x = 0; x < width; ++x)
      for (int bit = 0; bit < 4; ++bit)
        if ((((x + 3 * y) % 16) >> bit) & 1)
          image.PlaneRow(y, bit)[x / 8] |= uint8_t(0x80 >> (x % 8));
  return image;
}

TYPED_TEST(PictureWriterTest, Faults) {
  using Writer = typename TypeParam::Writer;
  const std::string kind = TypeParam::kName;
  const std::string dir = this->dir.path();
  PlaneImage narrow;
  narrow.Resize(8, 1);
  struct Case {
    const char* what;
    std::function<WriteFailure(Writer&)> body;
    std::string failure;
    bool openAfter = false;
  };
  const Case cases[] = {
      {"width 0", [&](Writer& w) { return w.Create(dir + "/zero", 1, 0); },
       "no width for " + kind + " file"},
      {"cannot create", [&](Writer& w) { return w.Create(dir + "/no/such/dir/a", 1, 8); },
       "unable to create file " + dir + "/no/such/dir/a" + TypeParam::kExtension},
      {"image without file", [&](Writer& w) { return w.WriteImage(narrow); },
       kind + "_image: file not open"},
      {"close without file", [&](Writer& w) { return w.Close(); }, kind + "_image: file not open"},
      {"wrong width",
       [&](Writer& w) {
         EXPECT_EQ(w.Create(dir + "/wide", 1, 16), std::nullopt);
         return w.WriteImage(narrow);
       },
       kind + "_image: wrong widths", true},
      // Its header would claim lines it does not hold.
      {"no lines",
       [&](Writer& w) {
         EXPECT_EQ(w.Create(dir + "/empty", 1, 16), std::nullopt);
         return w.Close();
       },
       "no height for " + kind + " file"},
      {"an image without lines",
       [&](Writer& w) {
         EXPECT_EQ(w.Create(dir + "/empty", 1, 8), std::nullopt);
         PlaneImage none;
         none.Resize(8, 0);
         EXPECT_EQ(w.WriteImage(none), std::nullopt);
         return w.Close();
       },
       "no height for " + kind + " file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Writer writer(PlainFile);
    EXPECT_EQ(c.body(writer), c.failure);
    EXPECT_EQ(writer.IsOpen(), c.openAfter);
  }
  // No file is left by any of them.
  EXPECT_EQ(this->dir.Files(), std::vector<std::string>{});
}

TYPED_TEST(PictureWriterTest, FilesComeFromTheFileMakerWithTheDefaultExtension) {
  using Writer = typename TypeParam::Writer;
  std::vector<std::string> names;
  Writer writer([&](const std::string& name) {
    names.push_back(name);
    return OutputFile::InMemory(name);
  });
  PlaneImage image = Stripes(8, 2);
  ASSERT_EQ(writer.Create("pics/ALBUM.P05", kC64Palette, 8), std::nullopt);
  EXPECT_TRUE(writer.IsOpen());
  ASSERT_EQ(writer.WriteImage(image), std::nullopt);
  ASSERT_EQ(writer.Close(), std::nullopt);
  EXPECT_FALSE(writer.IsOpen());
  ASSERT_EQ(writer.Create("plain", kC64Palette, 8), std::nullopt);
  EXPECT_EQ(names, (std::vector<std::string>{"pics/ALBUM.P05",
                                             std::string("plain") + TypeParam::kExtension}));

  Writer refused([](const std::string&) { return std::unique_ptr<OutputFile>(); });
  EXPECT_EQ(refused.Create("x", kC64Palette, 8),
            std::string("unable to create file x") + TypeParam::kExtension);
  EXPECT_FALSE(refused.IsOpen());
}

TYPED_TEST(PictureWriterTest, FileAppearsWholeOnlyWhenClosed) {
  using Writer = typename TypeParam::Writer;
  const std::string name = this->dir / (std::string("whole") + TypeParam::kExtension);
  {
    Writer writer(PlainFile);
    ASSERT_EQ(writer.Create(name, kC64Palette, 320), std::nullopt);
    // Far more than a buffer's worth.
    for (int i = 0; i < 25; ++i) ASSERT_EQ(writer.WriteImage(Stripes(320, 8)), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(name)) << "nothing is there before the file is whole";
  }
  EXPECT_FALSE(std::filesystem::exists(name)) << "a file the writer did not close is not kept";
  EXPECT_EQ(this->dir.Files(), std::vector<std::string>{}) << "nor any temporary file";

  Writer writer(PlainFile);
  ASSERT_EQ(writer.Create(name, kC64Palette, 320), std::nullopt);
  ASSERT_EQ(writer.WriteImage(Stripes(320, 8)), std::nullopt);
  ASSERT_EQ(writer.Close(), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(name));
}

TYPED_TEST(PictureWriterTest, PixelsAsPilReadsThem) {
  using Writer = typename TypeParam::Writer;
  // An odd width (not a whole byte, an odd number of pixels) and images of
  // 8 and 3 lines, as a picture's last card row gives them.
  const std::string name = this->dir / (std::string("p") + TypeParam::kExtension);
  const PlaneImage first = Stripes(21, 8), second = Stripes(21, 3);
  Writer writer(PlainFile);
  ASSERT_EQ(writer.Create(name, kC64Palette, 21), std::nullopt);
  ASSERT_EQ(writer.WriteImage(first), std::nullopt);
  ASSERT_EQ(writer.WriteImage(second), std::nullopt);
  ASSERT_EQ(writer.Close(), std::nullopt);
  std::vector<uint8_t> expected;
  for (const PlaneImage* image : {&first, &second})
    for (int y = 0; y < image->Lines(); ++y)
      for (int x = 0; x < 21; ++x) expected.push_back(uint8_t((x + 3 * y) % 16));
  EXPECT_EQ(test::PilCheck(name, 21, 11, expected), "ok\n");
}

TYPED_TEST(PictureWriterTest, FailedWriteIsAnInternalFailure) {
  using Writer = typename TypeParam::Writer;
  const std::string name = this->dir / "full";
  InjectFileFault(FileOp::kWrite, 28 /* ENOSPC */);
  int code = this->Run([&] {
    Writer writer(PlainFile);
    writer.Create(name, 1, 8);
    writer.WriteImage(Stripes(8, 1));
    writer.Close();
  });
  ClearFileFaults();
  EXPECT_EQ(code, kExitInternal);
  EXPECT_NE(this->out.find("FATAL: unable to write " + name), std::string::npos) << this->out;
  EXPECT_NE(this->out.find(" [No space left on device]\n"), std::string::npos) << this->out;
  EXPECT_EQ(this->dir.Files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace geos
