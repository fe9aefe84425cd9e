#include "host/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "frame/failure.h"
#include "tests/support/runner.h"

namespace geos {
namespace {

// An exact name wins over a match that ignores case. "photo.CVT" equals neither file exactly, so
// both are candidates, and PHOTO.CVT is taken because 'H' (0x48) sorts before 'h' (0x68). The
// contents differ so that the bytes read also prove which file was opened.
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

TEST(FilesTest, InputsAreRegularFilesOnly) {
  test::TempDir dir;
  test::WriteFile(dir / "real.cvt", "data");
  std::filesystem::create_symlink(dir / "real.cvt", dir / "link.cvt");
  // The pipe has no writer, so a plain blocking open for reading would hang the test instead of
  // failing it.
  ASSERT_EQ(mkfifo((dir / "pipe.cvt").c_str(), 0600), 0);
  EXPECT_TRUE(HostFile::OpenForReading(dir / "link.cvt")) << "a link to a file is the file";
  // Opening a pipe that nobody writes would wait for a writer.
  EXPECT_FALSE(HostFile::OpenForReading(dir / "pipe.cvt"));
  // The name found ignoring case needs the same check of the file's type as an exact one. Checking
  // only the name as given would miss this pipe.
  EXPECT_FALSE(HostFile::OpenForReading(dir / "PIPE.CVT")) << "also when found ignoring case";
  EXPECT_FALSE(HostFile::OpenForReading("/dev/null")) << "a device";
  // Reading /dev/zero never reaches an end, so the type that counts is that of the link's target,
  // not of the link.
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  EXPECT_FALSE(HostFile::OpenForReading(dir / "zero")) << "a link to a device";
  auto file = HostFile::OpenForReading(dir / "real.cvt");
  ASSERT_TRUE(file);
  uint8_t buf[8];
  EXPECT_EQ(file->Read(buf), 4u) << "read as usual once open";
}

// One trailing dot is dropped before the lookup, so "photo." means "photo" and never stands for
// "photo.CVT". The rule holds alike for opening, finding, testing for an entry and creating.
TEST(FilesTest, NameEndingInOneDotMeansTheNameWithoutIt) {
  test::TempDir dir;
  test::WriteFile(dir / "photo", "plain");
  test::WriteFile(dir / "photo.CVT", "converted");
  auto file = HostFile::OpenForReading(dir / "photo.");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Name(), dir / "photo");
  // The path returned carries the spelling found in the directory, not the one asked for.
  EXPECT_EQ(FindFile(dir / "PHOTO."), dir / "photo") << "and ignoring case as any name";
  EXPECT_TRUE(EntryExists(dir / "photo."));
  EXPECT_FALSE(HostFile::OpenForReading(dir / "photo..")) << "two dots are part of the name";
  auto out = OutputFile::Create(dir / "made.");
  ASSERT_TRUE(out);
  out->Commit();
  EXPECT_TRUE(EntryExists(dir / "made"));
  // Just a single dot is dropped, so "made.." is not taken for "made".
  EXPECT_FALSE(EntryExists(dir / "made.."));
}

TEST(FilesTest, CreateWriteSeekTruncate) {
  test::TempDir dir;
  auto out = OutputFile::Create(dir / "out.bin");
  ASSERT_TRUE(out);
  HostFile& f = out->File();
  const uint8_t data[] = {1, 2, 3, 4, 5};
  f.Write(data);
  EXPECT_EQ(f.Size(), 5);
  ASSERT_TRUE(f.Seek(2));
  // Truncation cuts at the current position, so seeking to 2 in a file of 5 bytes leaves the bytes
  // 1 and 2.
  f.TruncateHere();
  EXPECT_EQ(f.Size(), 2);
  // A negative position is reported by the return value and does not throw.
  EXPECT_FALSE(f.Seek(-1));
  out->Commit();
  EXPECT_EQ(test::ReadFile(dir / "out.bin"), std::string("\x01\x02", 2));
  EXPECT_FALSE(OutputFile::Create(dir / "no/such/dir/x"));
}

TEST(FilesTest, InMemoryViewReadsTheCallersBytesInPlace) {
  std::vector<uint8_t> bytes{1, 2, 3, 4};
  // The view refers to the vector's storage, so the vector must outlive it and must not reallocate
  // meanwhile. Here the vector is declared first and so destroyed last, and only an element is
  // assigned.
  auto f = HostFile::InMemoryView("view.bin", bytes);
  EXPECT_TRUE(f->ReadOnly());
  EXPECT_EQ(f->Size(), 4);
  bytes[1] = 9;  // read where it lies, not copied
  uint8_t buf[8] = {};
  EXPECT_EQ(f->Read(buf), 4u);
  EXPECT_EQ(buf[1], 9);
  ASSERT_TRUE(f->Seek(3));
  EXPECT_EQ(f->Read(buf), 1u);
  const uint8_t data[] = {7};
  EXPECT_THROW(f->Write(data), InternalFailure) << "the bytes are not the file's to change";
  EXPECT_THROW(f->TruncateHere(), InternalFailure);
  // The refused write and truncation changed nothing. The 9 is the test's own assignment above.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 9, 3, 4}));
}

TEST(FilesTest, InMemoryFileReadsWritesSeeksAndTruncates) {
  auto f = HostFile::InMemory("mem.bin", {9, 8, 7});
  EXPECT_EQ(f->Name(), "mem.bin");
  EXPECT_EQ(f->Size(), 3);
  uint8_t buf[8] = {};
  EXPECT_EQ(f->Read(buf), 3u) << "fewer bytes only at the end";
  EXPECT_EQ(buf[2], 7);
  EXPECT_EQ(f->Read(buf), 0u);
  // Seeking past the end is allowed and does not grow the file; the next write does. From size 3,
  // writing two bytes at 5 gives size 7, with zeros at 3 and 4.
  ASSERT_TRUE(f->Seek(5));
  EXPECT_EQ(f->Read(buf), 0u) << "beyond the end";
  const uint8_t data[] = {1, 2};
  f->Write(data);  // at 5: the gap is filled with zeros
  EXPECT_EQ(f->MemoryBytes(), (std::vector<uint8_t>{9, 8, 7, 0, 0, 1, 2}));
  ASSERT_TRUE(f->Seek(1));
  EXPECT_EQ(f->Position(), 1);
  // Position 1 becomes the new size, which also drops the zeros of the gap.
  f->TruncateHere();
  EXPECT_EQ(f->MemoryBytes(), (std::vector<uint8_t>{9}));
  EXPECT_FALSE(f->Seek(-1));
  InjectFileFault(FileOp::kRead, EIO);
  EXPECT_THROW(f->Read(buf), InternalFailure) << "the fault seam holds for memory too";
  auto readOnly = HostFile::InMemory("ro.bin", {1}, true);
  EXPECT_TRUE(readOnly->ReadOnly());
  EXPECT_THROW(readOnly->Write(data), InternalFailure);
  // Faults are not tied to a file object, so one left armed could strike a file in a later test.
  ClearFileFaults();
}

TEST(FilesTest, CreateNeverTruncatesAnOpenInput) {
  test::TempDir dir;
  test::WriteFile(dir / "IN.CVT", "input");
  // The input is opened in another letter case, so what is protected must be the file found,
  // IN.CVT, not the name asked for.
  auto input = HostFile::OpenForReading(dir / "in.cvt");
  ASSERT_TRUE(input);
  // By its own name, another letter case of it does not exist, and by a
  // second link to the same file.
  ASSERT_EQ(link((dir / "IN.CVT").c_str(), (dir / "other").c_str()), 0);
  EXPECT_FALSE(OutputFile::Create(dir / "IN.CVT"));
  // "other" shares nothing with the input's name, only the file itself. The refusal therefore has
  // to compare file identity, as comparing paths would let this one through.
  EXPECT_FALSE(OutputFile::Create(dir / "other"));
  EXPECT_EQ(test::ReadFile(dir / "IN.CVT"), "input");
  auto output = OutputFile::Create(dir / "out.txt");
  EXPECT_TRUE(output);
  input->Close();
  // The output made here is destroyed at once without a commit, so the input's bytes are not
  // replaced.
  EXPECT_TRUE(OutputFile::Create(dir / "other")) << "closed, it is no input any more";
}

// Inputs opened and closed on several threads at once keep the table of
// open inputs whole: afterwards the files may be replaced again, and one
// still open may not.
TEST(FilesTest, InputsOpenedOnThreadsAtOnce) {
  test::TempDir dir;
  const std::string names[] = {dir / "A", dir / "B", dir / "C"};
  for (const std::string& n : names) test::WriteFile(n, "bytes");
  std::vector<std::thread> threads;
  std::atomic<int> opened{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 3000; ++i) {
        auto a = HostFile::OpenForReading(names[(t + i) % 3]);
        auto b = HostFile::OpenForReading(names[t % 3]);
        if (a && b) ++opened;
        a->Close();
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(opened.load(), 4 * 3000);
  auto held = HostFile::OpenForReading(names[0]);
  ASSERT_TRUE(held);
  EXPECT_FALSE(OutputFile::Create(names[0]));
  for (const std::string& n : {names[1], names[2]}) EXPECT_TRUE(OutputFile::Create(n)) << n;
}

// The operations report failure in different ways: Write and Read throw InternalFailure, Seek
// returns false, and opening returns an empty pointer. Callers depend on which one they get.
TEST(FilesTest, InjectedFaultsBecomeInternalFailures) {
  test::TempDir dir;
  test::WriteFile(dir / "x", "");
  auto out = OutputFile::Create(dir / "y");
  ASSERT_TRUE(out);
  HostFile* f = &out->File();
  InjectFileFault(FileOp::kWrite, ENOSPC);
  const uint8_t data[] = {1};
  // The exception is caught by hand because its fields matter: number tells the kind of fault and
  // offset carries the errno value.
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

TEST(FilesTest, ReadAtLeavesThePositionOfRead) {
  test::TempDir dir;
  test::WriteFile(dir / "abc", "abcdefgh");
  auto onDisk = HostFile::OpenForReading(dir / "abc");
  ASSERT_TRUE(onDisk);
  auto inMemory = HostFile::InMemory("abc", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});
  // Both backings go through the same steps and must agree. Read takes "ab" and stands at 2,
  // ReadAt from 5 finds just three of the four bytes asked for, and the next Read still yields
  // "cd".
  for (HostFile* f : {onDisk.get(), inMemory.get()}) {
    SCOPED_TRACE(f == onDisk.get() ? "on disk" : "in memory");
    uint8_t first[2];
    ASSERT_EQ(f->Read(first), 2u);
    uint8_t bytes[4] = {};
    EXPECT_EQ(f->ReadAt(5, bytes), std::optional<std::size_t>(3)) << "short at the end";
    EXPECT_EQ(std::string(bytes, bytes + 3), "fgh");
    EXPECT_EQ(f->ReadAt(9, bytes), std::optional<std::size_t>(0));
    // No value means the offset could not be reached, which is distinct from zero bytes read at or
    // past the end.
    EXPECT_EQ(f->ReadAt(-1, bytes), std::nullopt);
    EXPECT_EQ(f->Read(first), 2u);
    EXPECT_EQ(std::string(first, first + 2), "cd") << "Read goes on where it was";
    InjectFileFault(FileOp::kSeek, EIO);
    EXPECT_EQ(f->ReadAt(0, bytes), std::nullopt);
    // A failed seek gives no value, while a failed read throws, so ReadAt keeps the same split as
    // Seek and Read.
    InjectFileFault(FileOp::kRead, EIO);
    EXPECT_THROW(f->ReadAt(0, bytes), InternalFailure);
    ClearFileFaults();
  }
}

// ---- output files ---------------------------------------------------------

void WriteText(HostFile& file, std::string_view text) { file.Write(text); }

// The kinds of temporary file: the file system's file without a name,
// linked by its descriptor or, where the kernel refuses that, through
// /proc; and a hidden name where it has none (made so here by the seam).
enum class Temporary { kUnnamed, kUnnamedThroughProc, kHidden };

class OutputFileTest : public ::testing::TestWithParam<Temporary> {
 protected:
  void TearDown() override { ClearFileFaults(); }
  std::unique_ptr<OutputFile> Make(const std::string& target,
                                   OutputFile::Mode mode = OutputFile::Mode::kReplace) {
    if (GetParam() == Temporary::kHidden) InjectFileFault(FileOp::kUnnamed, EOPNOTSUPP);
    if (GetParam() == Temporary::kUnnamedThroughProc)
      InjectFileFault(FileOp::kLinkDescriptor, ENOENT);
    return OutputFile::Create(target, mode);
  }
};

TEST_P(OutputFileTest, OutputAppearsOnlyWhenCommitted) {
  test::TempDir dir;
  auto out = Make(dir / "OUT.PCX");
  ASSERT_TRUE(out);
  // The file goes by the target's name even while its bytes lie elsewhere.
  EXPECT_EQ(out->File().Name(), dir / "OUT.PCX");
  WriteText(out->File(), "whole");
  EXPECT_FALSE(EntryExists(dir / "OUT.PCX")) << "not there while it is written";
  // A file without a name, or one under a hidden name beside the target.
  std::vector<std::string> during = dir.Files();
  ASSERT_EQ(during.size(), GetParam() == Temporary::kHidden ? 1u : 0u);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  for (const std::string& name : during) EXPECT_EQ(name.rfind(".OUT.PCX.", 0), 0u) << name;
  out->Commit();
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"OUT.PCX"});
  EXPECT_EQ(test::ReadFile(dir / "OUT.PCX"), "whole");
  // Destroying an uncommitted output discards it, so the destructor must tell the two states
  // apart.
  out.reset();
  EXPECT_EQ(test::ReadFile(dir / "OUT.PCX"), "whole") << "a committed file stays";
}

TEST_P(OutputFileTest, OutputNotCommittedLeavesTheTargetAsItWas) {
  test::TempDir dir;
  test::WriteFile(dir / "old.txt", "old text");
  // 0640 differs from the 0644 that a newly created file usually gets under the common umask 022,
  // so kept permissions can be told from default ones.
  ASSERT_EQ(chmod((dir / "old.txt").c_str(), 0640), 0);
  {
    // The inner blocks end the outputs' lives before the directory is checked, since an abandoned
    // output is cleaned up by its destructor.
    auto out = Make(dir / "old.txt");
    ASSERT_TRUE(out);
    WriteText(out->File(), "new text, unfinished");
  }
  {
    auto fresh = Make(dir / "new.txt");
    ASSERT_TRUE(fresh);
    WriteText(fresh->File(), "unfinished");
  }
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"old.txt"}) << "no temporary file is left";
  EXPECT_EQ(test::ReadFile(dir / "old.txt"), "old text");

  auto out = Make(dir / "old.txt");
  ASSERT_TRUE(out);
  WriteText(out->File(), "replaced");
  out->Commit();
  EXPECT_EQ(test::ReadFile(dir / "old.txt"), "replaced");
  struct stat st;
  ASSERT_EQ(stat((dir / "old.txt").c_str(), &st), 0);
  // The mask strips the file type bits and leaves the permission bits with set-user-ID,
  // set-group-ID and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replaced file's permissions are kept";
}

TEST_P(OutputFileTest, FailedWriteOrCloseOfAnOutputLeavesNothing) {
  struct Case {
    FileOp op;
    // Tells whether Commit itself is the step that fails, which decides who has to clean up.
    bool atCommit;
    const char* target;
    OutputFile::Mode mode;
  };
  const Case cases[] = {{FileOp::kWrite, false, "keep.cvt", OutputFile::Mode::kReplace},
                        {FileOp::kClose, true, "keep.cvt", OutputFile::Mode::kReplace},
                        {FileOp::kWrite, false, "new.cvt", OutputFile::Mode::kNew},
                        {FileOp::kClose, true, "new.cvt", OutputFile::Mode::kNew},
                        // Naming a file without a name fails for want of room.
                        {FileOp::kLinkDescriptor, true, "new.cvt", OutputFile::Mode::kNew}};
  for (const Case& c : cases) {
    // A hidden temporary file already has a name and is not linked by descriptor, so this fault
    // would never strike and no failure would come.
    if (c.op == FileOp::kLinkDescriptor && GetParam() == Temporary::kHidden) continue;
    test::TempDir dir;
    test::WriteFile(dir / "keep.cvt", "the old file");
    auto out = Make(dir / c.target, c.mode);
    ASSERT_TRUE(out);
    // Armed after Make, which may itself have armed ENOENT for the same operation. ENOENT leads to
    // the way through /proc, whereas ENOSPC is a real failure and must reach the caller.
    InjectFileFault(c.op, ENOSPC);
    try {
      WriteText(out->File(), "the new file");
      out->Commit();
      FAIL() << "no failure";
    } catch (const InternalFailure& failure) {
      EXPECT_EQ(failure.number, kWriteFault);
      EXPECT_EQ(failure.offset, ENOSPC);
    }
    // After a failed write the output is still pending, and its destructor removes what there is.
    // After a failed Commit the output is kept alive here on purpose, so the checks below prove
    // that Commit cleaned up by itself.
    if (!c.atCommit) out.reset();
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"keep.cvt"});
    EXPECT_EQ(test::ReadFile(dir / "keep.cvt"), "the old file");
    ClearFileFaults();
  }
}

TEST_P(OutputFileTest, NewOutputNeverReplacesAFileMadeMeanwhile) {
  test::TempDir dir;
  test::WriteFile(dir / "THERE.SEQ", "x");
  std::filesystem::create_symlink(dir / "nowhere", dir / "LINK.SEQ");
  for (const char* taken : {"THERE.SEQ", "LINK.SEQ"}) {
    auto out = Make(dir / taken, OutputFile::Mode::kNew);
    ASSERT_TRUE(out) << taken;
    WriteText(out->File(), "new");
    EXPECT_FALSE(out->Commit()) << taken
                                << ": a file, or a link even one leading nowhere, has the name";
  }
  EXPECT_EQ(test::ReadFile(dir / "THERE.SEQ"), "x");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LINK.SEQ"));

  // Another process makes the file while ours is written: it stays.
  auto late = Make(dir / "NEW.SEQ", OutputFile::Mode::kNew);
  ASSERT_TRUE(late);
  WriteText(late->File(), "ours");
  test::WriteFile(dir / "NEW.SEQ", "theirs");
  EXPECT_FALSE(late->Commit());
  EXPECT_EQ(test::ReadFile(dir / "NEW.SEQ"), "theirs");

  auto fresh = Make(dir / "FRESH.SEQ", OutputFile::Mode::kNew);
  ASSERT_TRUE(fresh);
  WriteText(fresh->File(), "data");
  EXPECT_FALSE(EntryExists(dir / "FRESH.SEQ")) << "not there before it is whole";
  EXPECT_TRUE(fresh->Commit());
  EXPECT_EQ(test::ReadFile(dir / "FRESH.SEQ"), "data");
  EXPECT_EQ(dir.Files(),
            (std::vector<std::string>{"FRESH.SEQ", "LINK.SEQ", "NEW.SEQ", "THERE.SEQ"}))
      << "no temporary file is left";
}

// Under kKeepSame an old file that holds exactly the bytes written stays
// (the same inode, its time as it was); any other is replaced whole,
// also when the bytes differ only after the first pieces, past the first
// pieces of comparing, or when one is the start of the other.
TEST_P(OutputFileTest, KeepSameLeavesAnOldFileOfTheSameBytes) {
  std::string big(40000, 'x');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 23);
  std::string bigChanged = big;
  bigChanged[35000] = '!';
  struct Case {
    std::string old;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"hello world", {"hello world"}},
      {"hello world", {"hello", " ", "world"}},
      {big, {big.substr(0, 20000), big.substr(20000)}},
      {"", {}},
      {"hello world", {"jello world"}},
      {"hello world", {"hello", " there"}},
      {"hello world", {"hello"}},
      {"hello", {"hello", " world"}},
      {"hello world", {}},
      {"", {"hello"}},
      {big, {bigChanged.substr(0, 30000), bigChanged.substr(30000)}},
  };
  for (const Case& c : cases) {
    std::string written;
    for (const std::string& piece : c.pieces) written += piece;
    SCOPED_TRACE(written.substr(0, 20) + " over " + c.old.substr(0, 20));
    test::TempDir dir;
    const std::string name = dir / "DOC.TXT";
    test::WriteFile(name, c.old);
    ASSERT_EQ(chmod(name.c_str(), 0640), 0);
    const timespec longAgo[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), longAgo, 0), 0);
    struct stat before;
    ASSERT_EQ(stat(name.c_str(), &before), 0);

    auto out = Make(name, OutputFile::Mode::kKeepSame);
    ASSERT_TRUE(out);
    for (const std::string& piece : c.pieces)
      out->Write(std::span(reinterpret_cast<const uint8_t*>(piece.data()), piece.size()));
    EXPECT_EQ(test::ReadFile(name), c.old) << "the old file stays until the commit";
    ASSERT_TRUE(out->Commit());
    out.reset();
    EXPECT_EQ(test::ReadFile(name), written);
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"DOC.TXT"}) << "no temporary file is left";
    struct stat after;
    ASSERT_EQ(stat(name.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_ino == before.st_ino, written == c.old)
        << "left in place only when the same";
    EXPECT_EQ(after.st_mtime == 1000, written == c.old) << "a new file has a time of its own";
  }
}

// An output that differs and is never committed leaves the old file, and
// no temporary file, also one that was the same so far. Writing through
// File() ends the comparing.
TEST_P(OutputFileTest, KeepSameOutputNotCommittedOrWrittenThroughTheFile) {
  test::TempDir dir;
  const std::string name = dir / "DOC.TXT";
  // "hello" matches the old file to its end, while "help" leaves it at the fourth byte. Neither is
  // committed, so both must leave the file and its time alone.
  for (const char* written : {"hello", "help"}) {
    test::WriteFile(name, "hello");
    const timespec longAgo[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), longAgo, 0), 0);
    {
      auto out = Make(name, OutputFile::Mode::kKeepSame);
      ASSERT_TRUE(out);
      out->Write(std::span(reinterpret_cast<const uint8_t*>(written), std::strlen(written)));
    }
    EXPECT_EQ(test::ReadFile(name), "hello");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"DOC.TXT"});
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000);
  }
  auto out = Make(name, OutputFile::Mode::kKeepSame);
  ASSERT_TRUE(out);
  out->Write(std::span(reinterpret_cast<const uint8_t*>("hel"), 3));
  // The three bytes passed to Write matched the old "hello" so far, yet they must stand in the new
  // file before these. The result is "hel" followed by "lo!", with nothing lost and nothing kept
  // from the old file's tail.
  WriteText(out->File(), "lo!");
  ASSERT_TRUE(out->Commit());
  EXPECT_EQ(test::ReadFile(name), "hello!");
}

// A signal that ends the run while the new file has its hidden name,
// between the link and the rename that replaces the old file, ends it only
// after the rename: the new file is in place and no hidden file is left.
TEST_P(OutputFileTest, ASignalBeforeTheRenameLeavesNoHiddenFile) {
  test::TempDir dir;
  const std::string name = dir / "IMAGE.D64";
  test::WriteFile(name, "old");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGINT, SIG_DFL);
    SetBeforeRenameHook([] { ::raise(SIGINT); });
    auto out = Make(name);
    if (!out) ::_exit(2);
    WriteText(out->File(), "new");
    out->Commit();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"IMAGE.D64"});
  EXPECT_EQ(test::ReadFile(name), "new");
}

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputFileTest,
                         ::testing::Values(Temporary::kUnnamed, Temporary::kUnnamedThroughProc,
                                           Temporary::kHidden),
                         [](const auto& info) {
                           switch (info.param) {
                             case Temporary::kUnnamed:
                               return std::string("Unnamed");
                             case Temporary::kUnnamedThroughProc:
                               return std::string("UnnamedThroughProc");
                             case Temporary::kHidden:
                               break;
                           }
                           return std::string("Hidden");
                         });

// Create answers with an empty pointer for each of these and leaves neither a change nor a stray
// file behind.
TEST(FilesTest, OutputsThatCannotBeMade) {
  test::TempDir dir;
  test::WriteFile(dir / "IN.CVT", "input");
  auto input = HostFile::OpenForReading(dir / "IN.CVT");
  ASSERT_TRUE(input);
  std::filesystem::create_directory(dir / "sub");
  EXPECT_FALSE(OutputFile::Create(dir / "IN.CVT")) << "an open input";
  EXPECT_FALSE(OutputFile::Create(dir / "sub")) << "a directory";
  EXPECT_FALSE(OutputFile::Create(dir / "no/such/dir/x"));
  InjectFileFault(FileOp::kCreate, EACCES);
  EXPECT_FALSE(OutputFile::Create(dir / "refused"));
  ClearFileFaults();
  EXPECT_EQ(test::ReadFile(dir / "IN.CVT"), "input");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"IN.CVT", "sub"}));
}

TEST(FilesTest, OutputThroughASymbolicLinkReplacesTheFileItNames) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "real");
  test::WriteFile(dir / "real/data.txt", "old");
  std::filesystem::create_symlink(dir / "real/data.txt", dir / "link.txt");
  // The target is resolved through the link first. Renaming a new file onto the link's own name
  // would replace the link and leave real/data.txt old.
  auto out = OutputFile::Create(dir / "link.txt");
  ASSERT_TRUE(out);
  WriteText(out->File(), "new");
  out->Commit();
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_EQ(test::ReadFile(dir / "real/data.txt"), "new");
}

TEST(FilesTest, OutputToAPipeIsWrittenInPlace) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  // The reader has to be there before Create, because opening a pipe for writing waits for a
  // reader or fails without one. O_NONBLOCK lets this end open while there is no writer yet.
  int reader = open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto out = OutputFile::Create(dir / "pipe");
  ASSERT_TRUE(out);
  WriteText(out->File(), "through");
  out->Commit();
  char got[16] = {};
  // "through" has 7 bytes, and the zeroed buffer ends the string for the comparison below.
  EXPECT_EQ(read(reader, got, sizeof got), 7);
  EXPECT_STREQ(got, "through");
  close(reader);
  struct stat st;
  ASSERT_EQ(lstat((dir / "pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "not replaced by a file";
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"pipe"});
}

TEST(FilesTest, EntryExistsLooksForTheExactNameOnly) {
  test::TempDir dir;
  test::WriteFile(dir / "ONE.SEQ", "x");
  // Following this link fails, so EntryExists has to look at the directory entry itself and not at
  // what it leads to.
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
  EXPECT_TRUE(EntryExists(dir / "ONE.SEQ"));
  EXPECT_FALSE(EntryExists(dir / "one.SEQ")) << "another letter case is another name";
  EXPECT_TRUE(FileExists(dir / "one.SEQ")) << "while inputs are still found ignoring case";
  EXPECT_TRUE(EntryExists(dir / "dangling")) << "a link takes the name even when it leads nowhere";
  EXPECT_FALSE(EntryExists(dir / "other"));
}

TEST(FilesTest, FullDiskIsAWriteFault) {
  // A device is written in place; /dev/full refuses every byte.
  auto out = OutputFile::Create("/dev/full");
  if (!out) GTEST_SKIP() << "no /dev/full";
  const uint8_t data[] = {1};
  // The failure comes from Write itself, with no Commit needed to bring it out.
  EXPECT_THROW(out->File().Write(data), InternalFailure);
}

}  // namespace
}  // namespace geos
