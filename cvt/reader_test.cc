#include "cvt/reader.h"

#include <gtest/gtest.h>

#include "frame/output.h"
#include "host/files.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/capture.h"
#include "tests/support/runner.h"
#include "tests/support/slate_test.h"

namespace geos {
namespace {

using test::Bytes;
using test::CvtBuilder;
using test::Pattern;

class ReaderTest : public test::ConvertedFileTest {
 protected:
  // Opens the bytes in the frame; returns the exit code (0 when it opened).
  int Open(const CvtBuilder& builder) {
    Bytes bytes = builder.Build();
    file.reset();
    return InFrame([&] { file.emplace("f.cvt", bytes); });
  }
  test::TempDir dir;
  std::optional<ConvertedFile> file;
};

TEST_F(ReaderTest, VlirChainsLieWhereTheIndexSays) {
  Bytes c0 = Pattern(508, 1), c2 = Pattern(9, 2);
  ASSERT_EQ(Open(CvtBuilder().Chain(0, c0).Chain(2, c2)), 0) << out;
  EXPECT_EQ(file->ChainSize(0), 508);
  EXPECT_EQ(file->ChainSize(1), -1);
  EXPECT_EQ(file->ChainSize(2), 9);
  EXPECT_EQ(file->ChainSize(127), -1);
  EXPECT_EQ(file->ChainSize(255), -1);
  file->LoadChain(2);
  EXPECT_EQ(Bytes(file->ChainBuffer().begin(), file->ChainBuffer().begin() + 9), c2);
  file->LoadChain(0);
  EXPECT_EQ(Bytes(file->ChainBuffer().begin(), file->ChainBuffer().begin() + 508), c0);
  file->LoadChain(1);
  EXPECT_EQ(file->LoadedChainSize(), -1);
  EXPECT_TRUE(file->AtChainEnd());
}

TEST_F(ReaderTest, SeqFileOfExactly508BytesHasEmptyChainZero) {
  ASSERT_EQ(Open(CvtBuilder().Seq()), 0) << out;
  EXPECT_EQ(file->ChainSize(0), 0);
  EXPECT_EQ(file->ChainSize(1), -1);
  file->LoadChain(0);
  EXPECT_TRUE(file->AtChainEnd());
  EXPECT_FALSE(file->ReadChainByte().has_value());
  VlirIndex index = file->ReadVlirIndex();
  EXPECT_EQ(index, VlirIndex{});
}

TEST_F(ReaderTest, OpenMessages) {
  struct Case {
    const char* what;
    CvtBuilder builder;
    std::string message;
  };
  Case cases[] = {
      {"short block 0", CvtBuilder().TruncateTo(253), "FATAL: not a converted file [size]\n"},
      {"no signature", CvtBuilder().Signature("prg formatted GEOS file V1.0"),
       "FATAL: not a coverted file [magic]\n"},
      {"short info", CvtBuilder().TruncateTo(400), "FATAL: corrupted converted file [size]\n"},
      {"short index", CvtBuilder().TruncateTo(700), "FATAL: corrupted converted file [size]\n"},
      {"short chain", CvtBuilder().Chain(0, Pattern(600)).TruncateTo(762 + 599),
       "FATAL: corrupted converted file [size]\n"},
      {"claims more", CvtBuilder().RawChain(3, 20, 255, Pattern(10)).TruncateTo(762 + 254),
       "FATAL: corrupted converted file [size]\n"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(Open(c.builder), kExitFatal) << c.what;
    EXPECT_EQ(out, c.message) << c.what;
  }
  EXPECT_EQ(Open(CvtBuilder().Chain(0, Pattern(600))), 0) << "complete file opens";
}

TEST_F(ReaderTest, SignaturesAndStructures) {
  EXPECT_EQ(Open(CvtBuilder().Signature(cvt::kSeqSignature)), 0);
  EXPECT_EQ(Open(CvtBuilder().Structure(2).Chain(1, Pattern(3))), 0);
  EXPECT_EQ(file->ChainSize(1), 3) << "structure 2 is read as VLIR";
}

TEST_F(ReaderTest, LastByteIndexZeroAndOne) {
  ASSERT_EQ(Open(CvtBuilder().RawChain(0, 1, 1, {})), 0) << out;
  EXPECT_EQ(file->ChainSize(0), 0);
  // A last block of -1 bytes, in a chain of one block or more: damaged, not
  // a chain that is silently absent.
  for (uint8_t count : {1, 2, 65, 255}) {
    Bytes data(count * 254u, 1);
    EXPECT_EQ(Open(CvtBuilder().RawChain(3, count, 0, data)), kExitFatal) << int{count};
    EXPECT_EQ(out, "FATAL: corrupted converted file [size]\n") << int{count};
  }
}

TEST_F(ReaderTest, LargeChainsLoadUpToTheBufferAndAreRefusedBeyond) {
  ASSERT_EQ(Open(CvtBuilder().Chain(0, Pattern(200 * 254, 5))), 0);
  EXPECT_EQ(file->ChainSize(0), 50800);
  file->LoadChain(0);
  EXPECT_EQ(file->LoadedChainSize(), 50800);
  EXPECT_EQ(file->ChainBuffer()[50799], Pattern(200 * 254, 5)[50799]);
  EXPECT_GE(file->ChainBuffer().size(), 50800u) << "the buffer holds every chain it can load";

  ASSERT_EQ(Open(CvtBuilder().Chain(0, Pattern(255 * 254, 6))), 0);
  EXPECT_EQ(file->ChainSize(0), 64770);
  file->LoadChain(0);
  EXPECT_EQ(Bytes(file->ChainBuffer().begin(), file->ChainBuffer().begin() + 64770),
            Pattern(255 * 254, 6));

  // The longest chain a disk holds, a 1581's 3,160 blocks, loads whole and
  // is read to its last byte; one byte more is refused.
  Bytes seq = Pattern(kChainBufferSize, 7);
  ASSERT_EQ(Open(CvtBuilder().Seq().Chain(0, seq)), 0);
  file->LoadChain(0);
  ASSERT_EQ(file->LoadedChainSize(), 802640);
  EXPECT_EQ(file->ChainBuffer().size(), 802640u);
  file->SetChainCursor(802639);
  EXPECT_EQ(file->ChainCursor(), 802639u);
  EXPECT_EQ(file->ReadChainByte(), seq.back());
  EXPECT_TRUE(file->AtChainEnd());

  seq.push_back(0);
  ASSERT_EQ(Open(CvtBuilder().Seq().Chain(0, seq)), 0);
  out.clear();
  int code = RunTool([&] { file->LoadChain(0); });
  FlushOutput();
  EXPECT_EQ(code, kExitFatal);
  EXPECT_EQ(out, "FATAL: read\n");
}

// The last record of a VLIR file keeps its block count modulo 256; the
// data that runs on past that count by whole 256 blocks is the record's.
TEST_F(ReaderTest, LastRecordRunsOnByWhole256Blocks) {
  struct Case {
    const char* what;
    std::size_t blocks;  // of record 1, the last
    std::size_t lastBytes;
    int32_t size;  // of record 1 as read
  };
  const Case cases[] = {
      {"395 blocks", 395, 100, 394 * 254 + 100},
      {"256 blocks and one", 257, 254, 257 * 254},
      {"three wraps", 3 * 256 + 10, 1, (3 * 256 + 9) * 254 + 1},
      {"255 blocks", 255, 7, 254 * 254 + 7},
  };
  for (const Case& c : cases) {
    Bytes record = Pattern((c.blocks - 1) * 254 + c.lastBytes, 3);
    CvtBuilder b;
    b.Chain(0, Pattern(600, 1)).Chain(1, record);
    ASSERT_EQ(Open(b), 0) << c.what << out;
    EXPECT_EQ(file->ReadVlirIndex()[2], c.blocks % 256) << c.what;
    EXPECT_EQ(file->ChainSize(0), 600) << c.what;
    ASSERT_EQ(file->ChainSize(1), c.size) << c.what;
    file->LoadChain(1);
    EXPECT_EQ(Bytes(file->ChainBuffer().begin(), file->ChainBuffer().begin() + c.size), record)
        << c.what;
  }
  // A file that stops short of the next whole 256 blocks holds the record
  // of its stored count, and bytes after it are ignored as ever.
  CvtBuilder shortOne;
  shortOne.Chain(0, Pattern(395 * 254, 2)).TruncateTo(762 + 395 * 254 - 1);
  ASSERT_EQ(Open(shortOne), 0) << out;
  EXPECT_EQ(file->ChainSize(0), 139 * 254);
  ASSERT_EQ(Open(CvtBuilder().Chain(4, Pattern(10)).Append(Bytes(1000, 9))), 0) << out;
  EXPECT_EQ(file->ChainSize(4), 10);
}

TEST_F(ReaderTest, ChainBufferIsTakenOnlyWhenAChainIsLoaded) {
  ASSERT_EQ(Open(CvtBuilder().Chain(0, Pattern(10))), 0);
  EXPECT_FALSE(file->ChainBufferTaken());
  EXPECT_EQ(file->ChainSize(0), 10);
  EXPECT_FALSE(file->ChainBufferTaken());
  file->LoadChain(0);
  EXPECT_TRUE(file->ChainBufferTaken());
  ASSERT_EQ(Open(CvtBuilder().Chain(0, Pattern(10))), 0);
  EXPECT_FALSE(file->ChainBufferTaken()) << "each file has a buffer of its own";
}

// A picture inside a page is read while the page is being walked: the page's
// buffer, cursor and limit must stay as they were.
TEST_F(ReaderTest, CopyChainLeavesTheLoadedChainAlone) {
  const Bytes page = Pattern(600, 1), picture = Pattern(300, 2);
  CvtBuilder b;
  b.Chain(0, page).Chain(3, picture);
  {
    ASSERT_EQ(Open(b), 0) << out;
    file->LoadChain(0);
    file->SetChainCursor(17);
    file->SetChainLimit(500);
    EXPECT_EQ(file->CopyChain(3), picture);
    EXPECT_TRUE(file->CopyChain(1).empty());
    EXPECT_TRUE(file->CopyChain(200).empty());
    EXPECT_EQ(file->LoadedChainSize(), 600);
    EXPECT_EQ(file->ChainCursor(), 17);
    EXPECT_EQ(file->ChainEnd(), 500);
    EXPECT_EQ(file->ReadChainByte(), page[17]);
    EXPECT_EQ(Bytes(file->ChainBuffer().begin(), file->ChainBuffer().begin() + 600), page);
    file->Close();
  }
  ASSERT_EQ(Open(CvtBuilder().Seq().Chain(0, Pattern(kChainBufferSize + 1))), 0);
  const int code = RunTool([&] { file->CopyChain(0); });
  FlushOutput();
  EXPECT_EQ(code, kExitFatal);
  EXPECT_EQ(out, "FATAL: read\n");
}

TEST_F(ReaderTest, ReadingBytesAndLimits) {
  Bytes data = Pattern(100, 3);
  ASSERT_EQ(Open(CvtBuilder().Chain(0, data)), 0);
  file->LoadChain(0);
  file->SetChainLimit(5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(file->ReadChainByte(), data[i]);
  EXPECT_FALSE(file->ReadChainByte().has_value());
  file->SetChainLimit(-3);
  EXPECT_EQ(file->ChainEnd(), 0);
  file->SetChainLimit(500);
  EXPECT_EQ(file->ChainEnd(), 100);
  file->SetChainCursor(90);
  Bytes got(1000);
  EXPECT_EQ(file->ReadChainBytes(got), 10u);
  EXPECT_TRUE(file->AtChainEnd());
  EXPECT_EQ(file->ReadChainBytes(got), 0u);
  file->SetChainCursor(2000);
  EXPECT_EQ(file->ReadChainBytes(got), 0u);
  EXPECT_FALSE(file->ReadChainByte().has_value());
  file->LoadChain(5);  // absent
  file->SetChainLimit(10);
  EXPECT_EQ(file->ChainEnd(), -1);
}

// Two files open at once: each has its own chain buffer, cursor and limit.
TEST_F(ReaderTest, TwoFilesKeepTheirOwnChainAndCursor) {
  const Bytes a = Pattern(40, 1), b = Pattern(30, 2);
  ConvertedFile first("A.CVT", CvtBuilder().Chain(0, a).Build());
  ConvertedFile second("B.CVT", CvtBuilder().Seq().Chain(0, b).Build());
  first.LoadChain(0);
  first.SetChainCursor(5);
  first.SetChainLimit(20);
  second.LoadChain(0);
  EXPECT_EQ(second.ReadChainByte(), b[0]);
  EXPECT_EQ(first.ReadChainByte(), a[5]);
  EXPECT_EQ(first.ChainCursor(), 6u);
  EXPECT_EQ(second.ChainCursor(), 1u);
  EXPECT_EQ(first.ChainEnd(), 20);
  EXPECT_EQ(second.ChainEnd(), 30);
  ConvertedFile moved = std::move(first);
  EXPECT_EQ(moved.ReadChainByte(), a[6]);
  EXPECT_EQ(moved.Name(), "A.CVT");
  EXPECT_FALSE(first.IsOpen()) << "a moved-from file holds nothing";
  EXPECT_FALSE(first.ChainBufferTaken());
}

// Bytes after the last chain's last block belong to no chain; each file
// counts its own. A sequential file's chain runs to the end of the file.
TEST_F(ReaderTest, BytesAfterTheLastChainAreCountedPerFile) {
  Bytes shrunk = CvtBuilder().Chain(0, Pattern(3 * 254)).Chain(1, Pattern(254, 2)).Build();
  shrunk[508] = 1;  // chain 0's block count: 3 blocks said to be 1
  struct Case {
    const char* what;
    Bytes bytes;
    int64_t extra;
  };
  const Case cases[] = {
      {"sound", CvtBuilder().Chain(0, Pattern(300)).Build(), 0},
      {"appended", CvtBuilder().Chain(0, Pattern(508)).Append(Bytes(7, 0xEE)).Build(), 7},
      {"count made smaller", shrunk, 508},
      {"sequential", CvtBuilder().Seq().Chain(0, Pattern(300)).Append(Bytes(7, 1)).Build(), 0},
  };
  for (const Case& c : cases) {
    ConvertedFile f("F.CVT", c.bytes);
    EXPECT_EQ(f.BytesAfterLastChain(), c.extra) << c.what;
  }
  ConvertedFile first("A.CVT", cases[1].bytes);
  ConvertedFile second("B.CVT", cases[0].bytes);
  EXPECT_EQ(first.BytesAfterLastChain(), 7) << "a second file leaves the first's count";
  EXPECT_EQ(second.BytesAfterLastChain(), 0);
}

// Bytes read in place: the rest of the chain up to its limit, and a piece
// taken from it that moves the cursor.
TEST_F(ReaderTest, UnreadAndTakenBytesStayWithinTheLimit) {
  const Bytes data = Pattern(50, 4);
  ConvertedFile f("F.CVT", CvtBuilder().Chain(0, data).Build());
  EXPECT_TRUE(f.UnreadChain().empty()) << "no chain loaded";
  f.LoadChain(0);
  f.SetChainLimit(30);
  f.SetChainCursor(10);
  EXPECT_EQ(Bytes(f.UnreadChain().begin(), f.UnreadChain().end()),
            Bytes(data.begin() + 10, data.begin() + 30));
  std::span<const uint8_t> piece = f.TakeChainBytes(5);
  EXPECT_EQ(Bytes(piece.begin(), piece.end()), Bytes(data.begin() + 10, data.begin() + 15));
  EXPECT_EQ(f.ChainCursor(), 15u);
  EXPECT_EQ(f.TakeChainBytes(100).size(), 15u);
  EXPECT_TRUE(f.AtChainEnd());
  EXPECT_TRUE(f.TakeChainBytes(1).empty());
  f.SetChainCursor(45);
  EXPECT_TRUE(f.UnreadChain().empty()) << "the cursor past the limit";
}

TEST_F(ReaderTest, ClassNamesAndVersions) {
  struct Case {
    std::string cls;
    std::string name;
    int version;
  };
  const Case cases[] = {
      {"Paint Image V1.1", "Paint Image", 11},
      {"PaintV1.1", "PaintV1.1", 0},
      {" V1.0", "", 10},
      {"abcd", "abcd", 0},
      {"Write Image   V2.1", "Write Image", 21},
      {"Text  ", "Text  ", 0},
      {"Photo Scrap V1x1", "Photo Scrap V1x1", 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Open(CvtBuilder().Class(c.cls)), 0);
    ClassName cn = file->ReadClassName();
    EXPECT_EQ(cn.name, c.name) << c.cls;
    EXPECT_EQ(cn.version, c.version) << c.cls;
  }
}

TEST_F(ReaderTest, RecordsAsStored) {
  CvtBuilder b;
  b.Chain(4, Pattern(10));
  ASSERT_EQ(Open(b), 0);
  VlirIndex index = file->ReadVlirIndex();
  EXPECT_EQ(index[8], 1);
  EXPECT_EQ(index[9], 11);
  EXPECT_EQ(file->GetDirEntry(), b.dirEntry);
  EXPECT_EQ(file->GetInfoBlock(), b.infoBlock);
}

// A converter's output never replaces a converted file; any other file of
// the name, or none, is written as usual. Only the exact name counts.
TEST_F(ReaderTest, ConverterOutputNeverReplacesAConvertedFile) {
  struct Case {
    const char* what;
    std::string existing;  // bytes at CASE.CVT before; empty: no such file
    const char* output;
    bool created;
  };
  const Bytes cvt = CvtBuilder().Name("KEEP").Chain(0, Pattern(40)).Build();
  const std::string converted(cvt.begin(), cvt.end());
  const Case cases[] = {
      {"a converted file", converted, "CASE.CVT", false},
      {"a plain file", "plain text", "CASE.CVT", true},
      {"nothing", "", "CASE.CVT", true},
      {"another letter case", converted, "case.cvt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir here;
    if (!c.existing.empty()) test::WriteFile(here / "CASE.CVT", c.existing);
    std::unique_ptr<OutputFile> file = CreateConverterOutput(here / c.output);
    ASSERT_EQ(file != nullptr, c.created);
    if (file) {
      file->File().Write("new");
      ASSERT_TRUE(file->Commit());
      EXPECT_EQ(test::ReadFile(here / c.output), "new");
    }
    bool replaced = c.created && std::string(c.output) == "CASE.CVT";
    if (!c.existing.empty() && !replaced) {
      EXPECT_EQ(test::ReadFile(here / "CASE.CVT"), c.existing);
    }
  }
}

}  // namespace
}  // namespace geos
