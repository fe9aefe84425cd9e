// The adapters: a converted file and a disk image opened by name through
// the front door, as the tools open them.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "cvt/reader.h"
#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "input/open_converted.h"
#include "input/open_image.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/lynx_builder.h"
#include "tests/support/runner.h"
#include "tests/support/slate_test.h"

namespace geos {
namespace {

using test::Bytes;
using test::CvtBuilder;
using test::DiskBuilder;
using test::Pattern;

class OpenConvertedTest : public test::ConvertedFileTest {
 protected:
  int Open(const std::string& path) {
    file.reset();
    return InFrame([&] { file.emplace(OpenConverted(path)); });
  }
  test::TempDir dir;
  std::optional<ConvertedFile> file;
};

TEST_F(OpenConvertedTest, AFileAndTheSameBytesInMemoryOpenAlike) {
  CvtBuilder b;
  b.Name("TWIN").Chain(0, Pattern(300, 3)).Chain(5, Pattern(7, 4));
  const Bytes bytes = b.Build();
  test::WriteBytes(dir / "twin.cvt", bytes);
  test::WriteBytes(dir / "TWIN.P00", test::Pc64File("TWIN", bytes));
  test::WriteBytes(dir / "TWIN.CVT.GZ", test::GzipMember(test::Pc64File("TWIN", bytes)));
  for (const char* name : {"twin", "TWIN.P00", "TWIN.CVT.GZ"}) {
    ASSERT_EQ(Open(dir / name), 0) << out;
    std::vector<int32_t> fromFile;
    for (int k = 0; k < 127; ++k) fromFile.push_back(file->ChainSize(k));
    VlirIndex indexFromFile = file->ReadVlirIndex();
    file->Close();
    std::optional<ConvertedFile> fromBytes;
    ASSERT_EQ(InFrame([&] { fromBytes.emplace(OpenConvertedBytes("f.cvt", bytes)); }), 0) << out;
    for (int k = 0; k < 127; ++k) EXPECT_EQ(fromBytes->ChainSize(k), fromFile[k]) << name << k;
    EXPECT_EQ(fromBytes->ReadVlirIndex(), indexFromFile) << name;
    EXPECT_EQ(fromBytes->ReadGeosFileName(), "TWIN") << name;
    EXPECT_EQ(fromBytes->Name(), "f.cvt") << name;
    fromBytes->LoadChain(5);
    EXPECT_EQ(Bytes(fromBytes->ChainBuffer().begin(), fromBytes->ChainBuffer().begin() + 7),
              Pattern(7, 4))
        << name;
    fromBytes->Close();
  }
}

TEST_F(OpenConvertedTest, FileNamesAndDefaultExtension) {
  CvtBuilder().Name("SIXTEEN CHARS!!!").Write(dir / "PHOTO.CVT");
  ASSERT_EQ(Open(dir / "PHOTO"), 0) << out;
  EXPECT_EQ(file->ReadGeosFileName(), "SIXTEEN CHARS!!!");
  EXPECT_EQ(file->Name(), dir / "PHOTO.CVT");
  ASSERT_EQ(Open(dir / "photo"), 0) << "found ignoring case";
  // A name that ends in a single "." gets no extension and means the name
  // without it, as on DOS.
  CvtBuilder().Name("A@B").Write(dir / "point");
  ASSERT_EQ(Open(dir / "point."), 0) << out;
  SetLanguage(kGerman);
  EXPECT_EQ(file->ReadGeosFileName(),
            "A\x15"
            "B");
}

TEST_F(OpenConvertedTest, FaultsOfTheInputAreFatal) {
  const Bytes member = test::GzipMember(CvtBuilder().Chain(0, Pattern(30)).Build());
  Bytes corrupt = member;
  corrupt[corrupt.size() - 6] ^= 0xFF;
  test::WriteBytes(dir / "BAD.CVT", corrupt);
  test::WriteBytes(dir / "BIG.P00", test::Pc64File("BIG", {}));
  std::filesystem::resize_file(dir / "BIG.P00", std::uintmax_t{600} << 20);
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"missing.cvt", "FATAL: unable to open file\n"},
      {"BAD.CVT", "FATAL: corrupt gzip data [incorrect data check]\n"},
      {"BIG.P00", "FATAL: file too large [more than 16 MiB]\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(dir / c.name), kExitFatal) << c.name;
    EXPECT_EQ(out, c.message) << c.name;
  }
}

// The host file stays open with the bytes read from it, inside the value
// and wherever the value is moved, until it is closed or dropped: no output
// may replace an input.
TEST_F(OpenConvertedTest, TheInputStaysAnInput) {
  test::WriteBytes(dir / "IN.CVT", CvtBuilder().Chain(0, Pattern(30)).Build());
  ASSERT_EQ(Open(dir / "IN.CVT"), 0) << out;
  EXPECT_EQ(OutputFile::Create(dir / "IN.CVT"), nullptr);
  file->Close();
  EXPECT_NE(OutputFile::Create(dir / "IN.CVT"), nullptr);

  ASSERT_EQ(Open(dir / "IN.CVT"), 0) << out;
  ConvertedFile moved = std::move(*file);
  file.reset();
  EXPECT_EQ(OutputFile::Create(dir / "IN.CVT"), nullptr) << "the moved value holds it";
  moved.LoadChain(0);
  EXPECT_EQ(moved.LoadedChainSize(), 30);
  { ConvertedFile dropped = std::move(moved); }
  EXPECT_NE(OutputFile::Create(dir / "IN.CVT"), nullptr) << "a dropped value lets it go";
}

// PEEKHEAD's opening: the input's faults are fatal as for every tool, a
// fault after the first two blocks is the file's own to report, and the
// host file is held the same way.
TEST_F(OpenConvertedTest, TheHeaderOpeningKeepsTheLayoutFault) {
  CvtBuilder cut;
  cut.Name("CUT").Chain(0, Pattern(600));
  Bytes bytes = cut.Build();
  bytes.resize(bytes.size() - 100);
  test::WriteBytes(dir / "CUT.CVT", bytes);
  test::WriteBytes(dir / "SOUND.CVT.GZ", test::GzipMember(CvtBuilder().Name("SOUND").Build()));
  struct Case {
    std::string name;
    std::string hostName;
    std::string geosName;
    std::string layoutFault;
  };
  const Case cases[] = {
      {"cut", "CUT.CVT", "CUT", "corrupted converted file [size]"},
      {"sound", "SOUND.CVT.GZ", "SOUND", ""},
  };
  for (const Case& c : cases) {
    std::optional<ConvertedFile> header;
    ASSERT_EQ(InFrame([&] { header.emplace(OpenConvertedHeader(dir / c.name)); }), 0)
        << c.name << out;
    EXPECT_EQ(header->ReadGeosFileName(), c.geosName) << c.name;
    EXPECT_EQ(header->LayoutFault(), c.layoutFault) << c.name;
    EXPECT_EQ(OutputFile::Create(dir / c.hostName), nullptr) << c.name;
    header->Close();
  }
  EXPECT_EQ(InFrame([&] { OpenConvertedHeader(dir / "missing"); }), kExitFatal);
  EXPECT_EQ(out, "FATAL: unable to open file\n");
}

class OpenImageTest : public test::DiskImageTest {
 protected:
  // Opens the image as IMGVIEW does (fatal when it does not open); leaves
  // it in `image`.
  int Open(const std::string& path) {
    image.reset();
    return InFrame([&] {
      std::string fault = "stale";
      image = OpenDiskImageInput(path, fault);
      if (!image) Fatal(fault);
      EXPECT_EQ(fault, "") << "an image that opens has no fault";
    });
  }
  test::TempDir dir;
  std::optional<DiskImage> image;
};

TEST_F(OpenImageTest, RefusalsAreTheImage) {
  test::WriteBytes(dir / "LYNX.D64", test::LynxBuilder().Add({"A", 'P', Pattern(300)}).Build());
  test::WriteBytes(dir / "BIG.D64", Pattern(100));
  std::filesystem::resize_file(dir / "BIG.D64", std::uintmax_t{600} << 20);
  test::WriteBytes(dir / "ZERO.D64", Bytes(174848, 0));
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"nothing.d64", "FATAL: open file\n"},
      {"LYNX.D64", "FATAL: neither c1541 nor c1571 image [size]\n"},
      {"BIG.D64", "FATAL: neither c1541 nor c1571 image [size]\n"},
      {"ZERO.D64", "FATAL: neither c1541 nor c1571 image [BAM]\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(dir / c.name), 2) << c.name;
    EXPECT_EQ(out, c.message) << c.name;
    EXPECT_FALSE(image) << c.name;
  }
}

TEST_F(OpenImageTest, NameWithoutExtensionGetsD64AndIsFoundIgnoringCase) {
  test::WriteBytes(dir / "WORK.D64", DiskBuilder().Build());
  EXPECT_EQ(Open(dir / "work"), 0) << out;
}

TEST_F(OpenImageTest, ReadOnlyFromThePermissions) {
  test::WriteBytes(dir / "w.d64", DiskBuilder().Build());
  test::WriteBytes(dir / "z.d64.gz", test::GzipMember(DiskBuilder().Build()));
  for (const char* name : {"w.d64", "z.d64"}) {
    ASSERT_EQ(Open(dir / name), 0) << out;
    EXPECT_FALSE(image->IsReadOnly()) << name;
    InjectFileFault(FileOp::kAccess, EACCES);  // its permissions refuse writing
    ASSERT_EQ(Open(dir / name), 0) << out;
    EXPECT_TRUE(image->IsReadOnly()) << name;
    ClearFileFaults();
  }
}

// The host file stays open as long as the image read from it: no output
// may replace an input.
TEST_F(OpenImageTest, TheInputStaysAnInput) {
  test::WriteBytes(dir / "IN.D64", DiskBuilder().Build());
  test::WriteBytes(dir / "IN.D71.GZ", test::GzipMember(DiskBuilder(test::Drive::k1571).Build()));
  for (const char* name : {"IN.D64", "IN.D71.GZ"}) {
    ASSERT_EQ(Open(dir / name), 0) << out;
    EXPECT_EQ(OutputFile::Create(dir / name), nullptr) << name;
    image.reset();
    EXPECT_NE(OutputFile::Create(dir / name), nullptr) << name;
  }
}

}  // namespace
}  // namespace geos
