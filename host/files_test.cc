#include "host/files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "frame/failure.h"
#include "tests/support/runner.h"

namespace geos {
namespace {

TEST(FilesTest, OpenForReadingFallsBackToCaseBlindName) {
  test::TempDir dir;
  test::WriteFile(dir / "PHOTO.CVT", "abc");
  test::WriteFile(dir / "Photo.cvt", "def");
  auto exact = HostFile::OpenForReading(dir / "Photo.cvt");
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->Name(), dir / "Photo.cvt");
  auto blind = HostFile::OpenForReading(dir / "photo.CVT");
  ASSERT_TRUE(blind);
  EXPECT_EQ(blind->Name(), dir / "PHOTO.CVT") << "first in byte order";
  uint8_t buf[8];
  EXPECT_EQ(blind->Read(buf), 3u);
  EXPECT_EQ(buf[0], 'a');
  EXPECT_FALSE(HostFile::OpenForReading(dir / "other.cvt"));
  EXPECT_FALSE(HostFile::OpenForReading(dir.path())) << "a directory is not a file";
}

TEST(FilesTest, CreateWriteSeekTruncate) {
  test::TempDir dir;
  auto f = HostFile::Create(dir / "out.bin");
  ASSERT_TRUE(f);
  const uint8_t data[] = {1, 2, 3, 4, 5};
  f->Write(data);
  EXPECT_EQ(f->Size(), 5);
  ASSERT_TRUE(f->Seek(2));
  f->TruncateHere();
  EXPECT_EQ(f->Size(), 2);
  EXPECT_FALSE(f->Seek(-1));
  f->Close();
  EXPECT_EQ(test::ReadFile(dir / "out.bin"), std::string("\x01\x02", 2));
  EXPECT_FALSE(HostFile::Create(dir / "no/such/dir/x"));
}

TEST(FilesTest, InMemoryFileReadsWritesSeeksAndTruncates) {
  auto f = HostFile::InMemory("mem.bin", {9, 8, 7});
  EXPECT_EQ(f->Name(), "mem.bin");
  EXPECT_EQ(f->Size(), 3);
  uint8_t buf[8] = {};
  EXPECT_EQ(f->Read(buf), 3u) << "fewer bytes only at the end";
  EXPECT_EQ(buf[2], 7);
  EXPECT_EQ(f->Read(buf), 0u);
  ASSERT_TRUE(f->Seek(5));
  EXPECT_EQ(f->Read(buf), 0u) << "beyond the end";
  const uint8_t data[] = {1, 2};
  f->Write(data);  // at 5: the gap is filled with zeros
  EXPECT_EQ(f->MemoryBytes(), (std::vector<uint8_t>{9, 8, 7, 0, 0, 1, 2}));
  ASSERT_TRUE(f->Seek(1));
  EXPECT_EQ(f->Position(), 1);
  f->TruncateHere();
  EXPECT_EQ(f->MemoryBytes(), (std::vector<uint8_t>{9}));
  EXPECT_FALSE(f->Seek(-1));
  InjectFileFault(FileOp::kRead, EIO);
  EXPECT_THROW(f->Read(buf), InternalFailure) << "the fault seam holds for memory too";
  auto readOnly = HostFile::InMemory("ro.bin", {1}, true);
  EXPECT_TRUE(readOnly->ReadOnly());
  EXPECT_THROW(readOnly->Write(data), InternalFailure);
  ClearFileFaults();
}

TEST(FilesTest, CreateNeverTruncatesAnOpenInput) {
  test::TempDir dir;
  test::WriteFile(dir / "IN.CVT", "input");
  auto input = HostFile::OpenForReading(dir / "in.cvt");
  ASSERT_TRUE(input);
  // By its own name, another letter case of it does not exist, and by a
  // second link to the same file.
  ASSERT_EQ(link((dir / "IN.CVT").c_str(), (dir / "other").c_str()), 0);
  EXPECT_FALSE(HostFile::Create(dir / "IN.CVT"));
  EXPECT_FALSE(HostFile::Create(dir / "other"));
  EXPECT_EQ(test::ReadFile(dir / "IN.CVT"), "input");
  auto output = HostFile::Create(dir / "out.txt");
  EXPECT_TRUE(output);
  input->Close();
  EXPECT_TRUE(HostFile::Create(dir / "other")) << "closed, it is no input any more";
}

TEST(FilesTest, InjectedFaultsBecomeInternalFailures) {
  test::TempDir dir;
  auto f = HostFile::Create(dir / "x");
  ASSERT_TRUE(f);
  InjectFileFault(FileOp::kWrite, ENOSPC);
  const uint8_t data[] = {1};
  try {
    f->Write(data);
    FAIL() << "write did not fail";
  } catch (const InternalFailure& failure) {
    EXPECT_EQ(failure.number, kWriteFault);
    EXPECT_EQ(failure.offset, ENOSPC);
  }
  InjectFileFault(FileOp::kRead, EIO);
  uint8_t buf[1];
  EXPECT_THROW(f->Read(buf), InternalFailure);
  InjectFileFault(FileOp::kSeek, EIO);
  EXPECT_FALSE(f->Seek(0));
  InjectFileFault(FileOp::kOpen, EACCES);
  EXPECT_FALSE(HostFile::OpenForReading(dir / "x"));
  ClearFileFaults();
  EXPECT_TRUE(HostFile::OpenForReading(dir / "x"));
}

TEST(FilesTest, FullDiskIsAWriteFault) {
  auto f = HostFile::OpenForUpdate("/dev/full");
  if (!f) GTEST_SKIP() << "no /dev/full";
  const uint8_t data[] = {1};
  EXPECT_THROW(f->Write(data), InternalFailure);
}

}  // namespace
}  // namespace geos
