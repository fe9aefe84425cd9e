/*
 * Checks the PCX writer by writing real files and reading them back. Most tests pass an image
 * through create, write and close, then compare the header fields and the run codes after them.
 * The writer holds one open file in shared state, so that state is reset before each test and
 * before each fault case. Fatal ends are caught by Run and judged by exit code and printed text.
 */
#include "tools/grafout/pcx.h"

#include "host/files.h"
#include "tools/grafout/test_fixture.h"

namespace geos::grafout {
namespace {

using test::Bytes;

class PcxTest : public GrafoutTest {
 protected:
  // The writer's state outlives a test, and one that ended fatally may have left a file open.
  void SetUp() override {
    GrafoutTest::SetUp();
    StartPcx();
  }
  // Writes one image into a fresh file and returns its bytes after the header.
  Bytes WriteOne(const PlaneImage& image, int width) {
    std::string name = dir / "one.pcx";
    EXPECT_EQ(Run([&] {
                PcxCreate(name, 1, uint16_t(width));
                PcxWriteImage(image);
                PcxClose();
              }),
              kExitDone);
    Bytes file = test::ReadBytes(name);
    header = Bytes(file.begin(), file.begin() + kPcxHeaderSize);
    return Bytes(file.begin() + kPcxHeaderSize, file.end());
  }
  int Word(int offset) const { return header[offset] | header[offset + 1] << 8; }
  // Filled by WriteOne, so Word and the header checks refer to the file written last.
  Bytes header;
};

// One line whose four plane rows are given, bit 3's row first.
PlaneImage Line(int width, const std::vector<Bytes>& rowsBit3First) {
  // Rows are given in the order the image stores them, bit 3 first, while the encoder emits bit 0
  // first. Each row must have (width + 7) / 8 bytes, as the copy does not check the length.
  PlaneImage image;
  image.Resize(width, 1);
  for (int p = 0; p < 4; ++p)
    std::copy(rowsBit3First[p].begin(), rowsBit3First[p].end(), image.PlaneRow(0, 3 - p));
  return image;
}

TEST_F(PcxTest, RunEncoding) {
  struct Case {
    const char* what;
    int width;
    std::vector<Bytes> rows;  // bit 3, 2, 1, 0
    Bytes encoded;
  };
  // 320 pixels make 4 * 40 = 160 bytes, split into runs of 63 + 63 + 34, and 0xC0 + 34 is 0xE2. In
  // the crossing case the encoder sees 3F 05, 05 09, 09 09, 09 09, hence one 3F, two 05 and five
  // 09.
  const Case cases[] = {
      {"160 equal bytes", 320, {Bytes(40, 0), Bytes(40, 0), Bytes(40, 0), Bytes(40, 0)},
       {0xFF, 0x00, 0xFF, 0x00, 0xE2, 0x00}},
      {"a single byte of 0xC0 and more is counted", 8, {{0}, {0}, {0}, {0xC5}},
       {0xC1, 0xC5, 0xC3, 0x00}},
      {"planes go bit 0 first", 8, {{4}, {3}, {2}, {1}}, {1, 2, 3, 4}},
      {"a run crosses plane rows", 16, {{9, 9}, {9, 9}, {5, 9}, {0x3F, 5}},
       {0x3F, 0xC2, 0x05, 0xC5, 0x09}},
      {"two 0x3F", 16, {{1, 1}, {1, 1}, {1, 1}, {0x3F, 0x3F}}, {0xC2, 0x3F, 0xC6, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WriteOne(Line(c.width, c.rows), c.width), c.encoded);
    // Ymax starts at 0xFFFF and wraps to 0 with the first line.
    EXPECT_EQ(Word(pcx::kYmax), 0);
  }
}

TEST_F(PcxTest, RunsEndWithTheLine) {
  PlaneImage image;
  image.Resize(8, 2);  // all zero: 4 equal bytes per line
  // Eight equal bytes in a row still give two runs of 4, not one of 8, because a run ends with its
  // line.
  EXPECT_EQ(WriteOne(image, 8), (Bytes{0xC4, 0, 0xC4, 0}));
  EXPECT_EQ(Word(pcx::kYmax), 1);
}

TEST_F(PcxTest, Header) {
  PlaneImage image;
  image.Resize(72, 16);
  WriteOne(image, 72);
  EXPECT_EQ(header[pcx::kManufacturer], 0x0A);
  EXPECT_EQ(header[pcx::kVersion], 2);
  EXPECT_EQ(header[pcx::kEncoding], 1);
  EXPECT_EQ(header[pcx::kBitsPerPixel], 1);
  EXPECT_EQ(Word(pcx::kXmin), 0);
  EXPECT_EQ(Word(pcx::kYmin), 0);
  EXPECT_EQ(Word(pcx::kXmax), 71);
  EXPECT_EQ(Word(pcx::kYmax), 15);
  EXPECT_EQ(Word(pcx::kHorizontalDpi), 0);
  EXPECT_EQ(header[pcx::kPlanes], 4);
  EXPECT_EQ(Word(pcx::kBytesPerLine), 9);  // odd, not padded
  EXPECT_EQ(Word(pcx::kPaletteInfo), 1);
  // Commodore 64 colours: 8 is orange, 15 light grey.
  EXPECT_EQ(Bytes(header.begin() + 16 + 24, header.begin() + 16 + 27), (Bytes{0xFF, 0x66, 0x00}));
  // Colour i starts at 16 + 3 * i, so colour 15 takes bytes 61 to 63, right before the reserved
  // byte.
  EXPECT_EQ(Bytes(header.begin() + 16 + 45, header.begin() + 16 + 48), (Bytes{0xBB, 0xBB, 0xBB}));
  EXPECT_EQ(header[pcx::kReserved], 0);
  // The last field is the word at 68, so everything from 70 on must stay zero.
  for (int i = 70; i < 128; ++i) EXPECT_EQ(header[i], 0);
}

TEST_F(PcxTest, FileWithoutLinesKeepsYmaxFFFF) {
  std::string name = dir / "empty";
  ASSERT_EQ(Run([&] {
              PcxCreate(name, 1, 320);
              PcxClose();
            }),
            kExitDone);
  Bytes file = test::ReadBytes(dir / "empty.PCX");  // the extension is added
  // Closing writes the header a second time at offset 0, over the first one, so the size stays
  // 128.
  ASSERT_EQ(file.size(), 128u);
  EXPECT_EQ(file[10], 0xFF);
  EXPECT_EQ(file[11], 0xFF);
}

TEST_F(PcxTest, LargeImagesGoThroughTheBuffer) {
  // 200 lines of noise: far more than 4096 bytes, several flushes.
  PlaneImage image;
  image.Resize(320, 200);
  uint32_t x = 1;
  // A fixed start value makes the noise the same on every run; the unsigned product wraps by
  // definition.
  for (uint8_t& b : image.pixels) b = uint8_t((x = x * 1103515245u + 12345u) >> 20);
  Bytes data = WriteOne(image, 320);
  EXPECT_GT(data.size(), 3u * kPcxBufferSize);
  EXPECT_EQ(Word(pcx::kYmax), 199);
  // Decoding the runs line by line gives back every plane row, bit 0 first.
  std::size_t at = 0;
  for (int y = 0; y < 200; ++y) {
    Bytes line;
    // A line is 4 * 40 = 160 bytes. A run that went past its end would make the decoded line
    // longer, which the size check below catches.
    while (line.size() < 160) {
      int n = 1;
      uint8_t v = data.at(at++);
      if (v >= 0xC0) {
        n = v - 0xC0;
        v = data.at(at++);
      }
      line.insert(line.end(), n, v);
    }
    ASSERT_EQ(line.size(), 160u) << "a run crossed into line " << y + 1;
    for (int bit = 0; bit < 4; ++bit)
      ASSERT_TRUE(std::equal(line.begin() + 40 * bit, line.begin() + 40 * bit + 40, image.PlaneRow(y, bit)))
          << y << " " << bit;
  }
  // No bytes may be left over after the last line.
  EXPECT_EQ(at, data.size());
}

TEST_F(PcxTest, Faults) {
  PlaneImage narrow;
  narrow.Resize(8, 1);
  struct Case {
    const char* what;
    std::function<void()> body;
    std::string text;
  };
  const Case cases[] = {
      {"width 0", [&] { PcxCreate(dir / "a.pcx", 1, 0); }, "FATAL: no width for pcx file\n"},
      {"cannot create", [&] { PcxCreate(dir / "no/such/dir/a", 1, 8); },
       "FATAL: unable to create file " + (dir / "no/such/dir/a.PCX") + "\n"},
      {"image without file", [&] { PcxWriteImage(narrow); }, "FATAL: pcx_image: file not open\n"},
      {"close without file", [&] { PcxClose(); }, "FATAL: pcx_image: file not open\n"},
      {"wrong width", [&] {
         // The file expects Xmax 15 but the image has 7. This case leaves the file open.
         PcxCreate(dir / "w.pcx", 1, 16);
         PcxWriteImage(narrow);
       },
       "FATAL: pcx_image: wrong widths\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops any file that an earlier case left open.
    StartPcx();
    EXPECT_EQ(Run(c.body), kExitFatal);
    EXPECT_EQ(out, c.text);
  }
}

TEST_F(PcxTest, FailedWriteIsAnInternalFailure) {
  PlaneImage image;
  image.Resize(8, 1);
  // Create and write only fill the buffer here, with 128 + 2 bytes, so the first file write, and
  // the failure, comes in PcxClose.
  InjectFileFault(FileOp::kWrite, 28 /* ENOSPC */);
  int code = Run([&] {
    PcxCreate(dir / "full.pcx", 1, 8);
    PcxWriteImage(image);
    PcxClose();
  });
  // Cleared at once so that the fault cannot reach later file operations.
  ClearFileFaults();
  EXPECT_EQ(code, kExitInternal);
  EXPECT_NE(out.find("FATAL: INTERN [Run-time error 101"), std::string::npos) << out;
}

}  // namespace
}  // namespace geos::grafout
