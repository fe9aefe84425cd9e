/*
 * Checks the packing of lines on its own, then whole pictures read back from disk, then the
 * failures of PngWriter. LineOf builds plane images from colour numbers. Files go to a temporary
 * directory, or to memory through MemoryWriter, which also records the names asked for; that
 * record shows whether a file was requested at all.
 */
#include "tools/grafout/png.h"

#include <filesystem>

#include "host/files.h"
#include "tests/support/pcx_check.h"
#include "tests/support/runner.h"
#include "tools/grafout/palette.h"
#include "tools/grafout/test_fixture.h"

namespace geos::grafout {
namespace {

using test::Bytes;

uint32_t BigEndian(const Bytes& bytes, std::size_t at) {
  return uint32_t(bytes.at(at)) << 24 | uint32_t(bytes.at(at + 1)) << 16 |
         uint32_t(bytes.at(at + 2)) << 8 | bytes.at(at + 3);
}

class PngTest : public GrafoutFixture {
 protected:
  // MissingLibraryBeforeAnyFile names a library that cannot be loaded; this puts the usual one
  // back before another test runs.
  void TearDown() override { UsePngLibrary("libpng16.so.16"); }
  // A writer whose files stay in memory; the last one made is `file`.
  PngWriter MemoryWriter() {
    return PngWriter([this](const std::string& name) {
      names.push_back(name);
      auto made = HostFile::InMemory(name);
      // The writer owns the file, so this pointer is good until the writer closes it or makes
      // another.
      file = made.get();
      return made;
    });
  }
  test::TempDir dir;
  std::vector<std::string> names;
  HostFile* file = nullptr;
};

// A plane image of one line whose pixels have these colours.
PlaneImage LineOf(const std::vector<int>& colours) {
  PlaneImage image;
  image.Resize(static_cast<int>(colours.size()), 1);
  // Colour bit n goes to plane n, with x = 0 in the top bit of byte 0; x = 9 lands in byte 1 under
  // the mask 0x40.
  for (std::size_t x = 0; x < colours.size(); ++x)
    for (int bit = 0; bit < 4; ++bit)
      if ((colours[x] >> bit) & 1) image.PlaneRow(0, bit)[x / 8] |= uint8_t(0x80 >> (x % 8));
  return image;
}

TEST_F(PngTest, PackedTwoPixelsToAByte) {
  struct Case {
    std::vector<int> colours;
    Bytes packed;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, {0x01, 0x23, 0x45, 0x67}},
      {{15, 14, 13, 12, 11, 10, 9, 8}, {0xFE, 0xDC, 0xBA, 0x98}},
      {{1, 0, 0, 0, 0, 0, 0, 8, 6, 6, 6, 6, 6, 6, 6, 11},
       {0x10, 0x00, 0x00, 0x08, 0x66, 0x66, 0x66, 0x6B}},
      // An odd width: the half byte after the last pixel is not the picture's.
      {{9, 3, 5}, {0x93, 0x50}},
  };
  for (const Case& c : cases) {
    // The filler differs from each expected byte, so one that PackPngLine skipped would show.
    Bytes out(c.packed.size(), 0xEE);
    PackPngLine(LineOf(c.colours), 0, out.data());
    EXPECT_EQ(out, c.packed) << c.colours.size();
  }
}

TEST_F(PngTest, LinesOfEveryImageMakeOnePicture) {
  PngWriter writer;
  const std::string name = dir / "ALBUM.05.PNG";
  ASSERT_EQ(writer.Create(name, kC64Palette, 16), std::nullopt);
  EXPECT_TRUE(writer.IsOpen());
  PlaneImage card;
  card.Resize(16, 8);
  PlaneImage shortCard;
  shortCard.Resize(16, 3);
  ASSERT_EQ(writer.WriteImage(card), std::nullopt);
  ASSERT_EQ(writer.WriteImage(shortCard), std::nullopt);
  EXPECT_EQ(writer.Lines(), 11);
  EXPECT_EQ(std::filesystem::file_size(name), 0u)
      << "nothing is written before the height is known";
  ASSERT_EQ(writer.Close(), std::nullopt);
  EXPECT_FALSE(writer.IsOpen());

  const Bytes png = test::ReadBytes(name);
  // The 8-byte signature and a 4-byte length put the first chunk's type at 12 and its data at 16:
  // width, height, depth and colour type. Its 13 bytes end at 29; a checksum and the next length,
  // 4 bytes each, bring PLTE to 37 and its colours to 41.
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), 16u);
  EXPECT_EQ(BigEndian(png, 20), 11u);
  EXPECT_EQ(png.at(24), 4) << "bits per pixel";
  EXPECT_EQ(png.at(25), 3) << "indexed colours";
  // The palette of the record, as in the PCX header.
  EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "PLTE");
  const ScreenPalette& c64 = PaletteRecord(kC64Palette);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(png.at(41 + 3 * i), c64.colours[i].red) << i;
    EXPECT_EQ(png.at(42 + 3 * i), c64.colours[i].green) << i;
    EXPECT_EQ(png.at(43 + 3 * i), c64.colours[i].blue) << i;
  }
}

TEST_F(PngTest, FilesComeFromTheFileMaker) {
  PngWriter writer = MemoryWriter();
  PlaneImage image;
  image.Resize(8, 2);
  ASSERT_EQ(writer.Create("pics/ALBUM.05.PNG", kC64Palette, 8), std::nullopt);
  ASSERT_EQ(writer.WriteImage(image), std::nullopt);
  // The lines wait in the writer until Close, which this test never calls.
  EXPECT_TRUE(file->MemoryBytes().empty());
  // A second Create without Close drops the first file and its lines. The name without an
  // extension gets .PNG, the one that has it stays as it is.
  ASSERT_EQ(writer.Create("plain", kC64Palette, 8), std::nullopt);
  EXPECT_EQ(names, (std::vector<std::string>{"pics/ALBUM.05.PNG", "plain.PNG"}));

  PngWriter refused([](const std::string&) { return std::unique_ptr<HostFile>(); });
  EXPECT_EQ(refused.Create("x", kC64Palette, 8), "unable to create file x.PNG");
  EXPECT_FALSE(refused.IsOpen());
}

TEST_F(PngTest, PixelsAsPilReadsThem) {
  // Two images of 24 x 2 lines, every colour in a pattern.
  std::vector<int> line0, line1;
  for (int x = 0; x < 24; ++x) {
    line0.push_back(x % 16);
    // 7 and 16 share no factor, so 16 steps in a row meet each colour once, from 3, 10, 1, 8
    // onwards.
    line1.push_back((x * 7 + 3) % 16);
  }
  std::string name = dir / "p.png";
  PngWriter writer;
  ASSERT_EQ(writer.Create(name, kC64Palette, 24), std::nullopt);
  ASSERT_EQ(writer.WriteImage(LineOf(line0)), std::nullopt);
  ASSERT_EQ(writer.WriteImage(LineOf(line1)), std::nullopt);
  ASSERT_EQ(writer.Close(), std::nullopt);
  // One byte per pixel, the second image's line after the first: 48 values for 24 x 2.
  std::vector<uint8_t> expected(line0.begin(), line0.end());
  expected.insert(expected.end(), line1.begin(), line1.end());
  EXPECT_EQ(test::PilCheck(name, 24, 2, expected), "ok\n");
}

TEST_F(PngTest, Faults) {
  PlaneImage narrow;
  narrow.Resize(8, 1);
  struct Case {
    const char* what;
    std::function<WriteFailure(PngWriter&)> body;
    std::string failure;
    bool openAfter = false;
  };
  // openAfter is true for the wrong width alone: a refused image leaves the file open, while Close
  // gives it up even when it fails for want of lines.
  const Case cases[] = {
      {"width 0", [&](PngWriter& w) { return w.Create(dir / "a.png", 1, 0); },
       "no width for png file"},
      {"cannot create", [&](PngWriter& w) { return w.Create(dir / "no/such/dir/a", 1, 8); },
       "unable to create file " + (dir / "no/such/dir/a.PNG")},
      {"image without file", [&](PngWriter& w) { return w.WriteImage(narrow); },
       "png_image: file not open"},
      {"close without file", [&](PngWriter& w) { return w.Close(); }, "png_image: file not open"},
      {"wrong width",
       [&](PngWriter& w) {
         EXPECT_EQ(w.Create(dir / "w.png", 1, 16), std::nullopt);
         return w.WriteImage(narrow);
       },
       "png_image: wrong widths", true},
      {"no lines",
       [&](PngWriter& w) {
         EXPECT_EQ(w.Create(dir / "empty.png", 1, 16), std::nullopt);
         return w.Close();
       },
       "no height for png file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PngWriter writer;
    EXPECT_EQ(c.body(writer), c.failure);
    EXPECT_EQ(writer.IsOpen(), c.openAfter);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "a.png")) << "no file without a width";
  // Create made this file; Close failed before writing to it.
  EXPECT_EQ(std::filesystem::file_size(dir / "empty.png"), 0u)
      << "nothing that looks like a picture";
}

TEST_F(PngTest, MissingLibraryBeforeAnyFile) {
  UsePngLibrary("libpng-missing.so.9");
  PngWriter writer = MemoryWriter();
  WriteFailure failure = writer.Create("x.png", kC64Palette, 8);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->rfind("unable to load the PNG library libpng-missing.so.9: ", 0), 0u)
      << *failure;
  EXPECT_FALSE(writer.IsOpen());
  // The maker was never called, so no empty file is left behind.
  EXPECT_TRUE(names.empty());
}

TEST_F(PngTest, FailedWriteIsAnInternalFailure) {
  // Create and WriteImage put no bytes in the file, so the fault strikes in Close. There it ends
  // the run instead of coming back as a WriteFailure, and the exit code tells of it.
  InjectFileFault(FileOp::kWrite, 28 /* ENOSPC */);
  int code = Run([&] {
    PngWriter writer;
    writer.Create(dir / "full.png", 1, 8);
    writer.WriteImage(LineOf({1, 2, 3, 4, 5, 6, 7, 8}));
    writer.Close();
  });
  // Cleared before the checks, so that the fault cannot reach a later test.
  ClearFileFaults();
  EXPECT_EQ(code, kExitInternal);
  EXPECT_NE(out.find("FATAL: INTERN [Run-time error 101"), std::string::npos) << out;
}

}  // namespace
}  // namespace geos::grafout
