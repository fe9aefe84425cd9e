#include "cvt/writer.h"

#include <gtest/gtest.h>

#include <map>

#include "cvt/reader.h"
#include "cvt/signature.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/capture.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/slate_test.h"

namespace geos {
namespace {

using test::Bytes;
using test::CvtBuilder;
using test::Pattern;
using Chains = std::map<int, Bytes>;

// The writer fed the way a copy from a disk feeds it: the data of each chain
// in whole blocks, the last one padded, then the chain's pair.
void AddChain(ConvertedWriter& writer, int k, const Bytes& data, bool seq) {
  std::size_t blocks = (data.size() + kCvtBlock - 1) / kCvtBlock;
  // A record chain has at least one block; an empty sequential file has none.
  if (blocks == 0 && !seq) blocks = 1;
  Bytes padded(data);
  padded.resize(blocks * kCvtBlock, 0);
  for (std::size_t b = 0; b < blocks; ++b) {
    writer.AddChainBlock(
        std::span<const uint8_t, kCvtBlock>(padded.data() + b * kCvtBlock, kCvtBlock));
  }
  std::size_t lastBytes = blocks == 0 ? 0 : data.size() - (blocks - 1) * kCvtBlock;
  writer.EndChain(k, static_cast<uint8_t>(blocks), static_cast<uint8_t>(lastBytes + 1));
}

// What a disk's index block holds: a track and sector for each record,
// track 0 for the others (sector 0xFF marks a record left empty).
VlirIndex DiskIndex(const Chains& chains, const std::vector<int>& emptyRecords) {
  VlirIndex index{};
  for (const auto& [k, data] : chains) {
    // No case below has a chain of 17 blocks, so a pair that Finish failed to replace would show
    // in the comparison with the builder's bytes.
    index[2 * k] = 17;
    index[2 * k + 1] = static_cast<uint8_t>(k);
  }
  for (int k : emptyRecords) index[2 * k + 1] = 0xFF;
  return index;
}

class WriterTest : public test::ConvertedFileTest {
 protected:
  int Open(std::span<const uint8_t> bytes) {
    file.reset();
    return InFrame([&] { file.emplace("w.cvt", Bytes(bytes.begin(), bytes.end())); });
  }
  std::optional<ConvertedFile> file;
};

TEST_F(WriterTest, RoundTripThroughTheReader) {
  struct Case {
    const char* what;
    bool seq;
    Chains chains;
    std::vector<int> emptyRecords;  // VLIR pairs 0/0xFF, kept as they are
    std::size_t size;               // of the whole file
  };
  const Case cases[] = {
      {"records in whole blocks, the last one cut",
       false,
       {{0, Pattern(508, 1)}, {2, Pattern(9, 2)}, {5, Pattern(300, 3)}},
       {3},
       762 + 508 + 254 + 300},
      {"last record exactly full",
       false,
       {{3, Pattern(600, 4)}, {4, Pattern(254, 5)}},
       {},
       762 + 762 + 254},
      {"empty record at the end", false, {{0, Pattern(1, 6)}, {1, Bytes{}}}, {}, 762 + 254},
      {"first and last pair",
       false,
       {{0, Pattern(1, 7)}, {126, Pattern(253, 8)}},
       {1, 125},
       762 + 254 + 253},
      {"no records", false, {}, {0, 126}, 762},
      {"sequential", true, {{0, Pattern(600, 9)}}, {}, 508 + 600},
      {"sequential, one block full", true, {{0, Pattern(254, 10)}}, {}, 508 + 254},
      {"sequential, empty", true, {{0, Bytes{}}}, {}, 508},
  };
  for (const Case& c : cases) {
    CvtBuilder source;
    source.Name("ROUND TRIP").GeosType(7).Class("Write Image V2.1").InfoText("kept");
    if (c.seq) source.Seq().Signature(cvt::kSeqSignature);
    for (const auto& [k, data] : c.chains) source.Chain(k, data);
    for (int k : c.emptyRecords) source.RawChain(k, 0, 0xFF, {});

    ConvertedWriter writer(source.dirEntry);
    writer.AddInfoBlock(source.infoBlock);
    if (!c.seq) writer.AddVlirIndex(DiskIndex(c.chains, c.emptyRecords));
    for (const auto& [k, data] : c.chains) AddChain(writer, k, data, c.seq);
    writer.Finish(c.seq ? CvtSignature::kSeq : CvtSignature::kPrg);

    // An encoder of its own in tests/support writes the same bytes.
    EXPECT_EQ(Bytes(writer.Bytes().begin(), writer.Bytes().end()), source.Build()) << c.what;
    EXPECT_EQ(writer.Bytes().size(), c.size) << c.what;
    ASSERT_EQ(Open(writer.Bytes()), 0) << c.what << ": " << out;
    EXPECT_EQ(file->GetDirEntry(), source.dirEntry) << c.what;
    EXPECT_EQ(file->GetInfoBlock(), source.infoBlock) << c.what;
    EXPECT_EQ(file->ReadGeosFileName(), "ROUND TRIP") << c.what;
    for (int k = 0; k < cvt::kChains; ++k) {
      auto it = c.chains.find(k);
      if (it == c.chains.end()) {
        EXPECT_EQ(file->ChainSize(k), -1) << c.what << ", chain " << k;
        continue;
      }
      ASSERT_EQ(file->ChainSize(k), static_cast<int32_t>(it->second.size()))
          << c.what << ", chain " << k;
      file->LoadChain(k);
      EXPECT_EQ(
          Bytes(file->ChainBuffer().begin(), file->ChainBuffer().begin() + file->ChainSize(k)),
          it->second)
          << c.what << ", chain " << k;
    }
    VlirIndex index = file->ReadVlirIndex();
    for (int k : c.emptyRecords) {
      EXPECT_EQ(index[2 * k], 0) << c.what;
      EXPECT_EQ(index[2 * k + 1], 0xFF) << c.what << ": the pair of an empty record stays";
    }
    file->Close();
  }
}

TEST_F(WriterTest, SignatureAndCreatorGoInLast) {
  CvtBuilder source;
  ConvertedWriter writer(source.dirEntry);
  writer.AddInfoBlock(source.infoBlock);
  writer.AddVlirIndex(VlirIndex{});
  AddChain(writer, 0, Pattern(10), false);
  EXPECT_FALSE(HasCvtSignature(writer.Bytes())) << "an unfinished file";
  EXPECT_EQ(Open(writer.Bytes()), kExitFatal);
  EXPECT_EQ(out, "FATAL: not a coverted file [magic]\n");

  writer.Finish(CvtSignature::kPrg);
  auto text = [&](int at, std::size_t n) {
    return std::string(writer.Bytes().begin() + at,
                       writer.Bytes().begin() + at + static_cast<int>(n));
  };
  EXPECT_EQ(text(30, 28), "PRG formatted GEOS file V1.0");
  EXPECT_EQ(text(158, 28), "TOLVAN GRESSBECK'S YANK V3.0");
  EXPECT_EQ(text(58, 100), std::string(100, '\0')) << "between the two";
  EXPECT_EQ(Open(writer.Bytes()), 0) << out;
}

TEST_F(WriterTest, StructureByteOtherThanZeroIsAVlirFile) {
  CvtBuilder source;
  source.Structure(2);
  ConvertedWriter writer(source.dirEntry);
  writer.AddInfoBlock(source.infoBlock);
  writer.AddVlirIndex(VlirIndex{});
  AddChain(writer, 1, Pattern(3), false);
  writer.Finish(CvtSignature::kPrg);
  ASSERT_EQ(Open(writer.Bytes()), 0) << out;
  EXPECT_EQ(file->ChainSize(1), 3);
  EXPECT_EQ(file->ReadVlirIndex()[2], 1);
  EXPECT_EQ(file->ReadVlirIndex()[3], 4);
}

TEST_F(WriterTest, PairClaimingMoreBlocksThanWrittenIsRefused) {
  CvtBuilder source;
  ConvertedWriter writer(source.dirEntry);
  writer.AddInfoBlock(source.infoBlock);
  writer.AddVlirIndex(VlirIndex{});
  // The pattern is a temporary that lives until the end of this statement; that is enough because
  // AddChainBlock copies the data into its buffer.
  writer.AddChainBlock(std::span<const uint8_t, kCvtBlock>(Pattern(kCvtBlock).data(), kCvtBlock));
  // The writer stores the count it is told, 3, without comparing it with the one block added, so
  // it is the reader that must notice.
  writer.EndChain(0, 3, 100);
  writer.Finish(CvtSignature::kPrg);
  EXPECT_EQ(Open(writer.Bytes()), kExitFatal);
  EXPECT_EQ(out, "FATAL: corrupted converted file [size]\n");
}

TEST_F(WriterTest, EveryShorterFileIsRefusedWithItsReason) {
  for (bool seq : {false, true}) {
    CvtBuilder source;
    if (seq) source.Seq();
    ConvertedWriter writer(source.dirEntry);
    writer.AddInfoBlock(source.infoBlock);
    if (!seq) writer.AddVlirIndex(VlirIndex{});
    AddChain(writer, 0, Pattern(400, 1), seq);
    if (!seq) AddChain(writer, 1, Pattern(30, 2), seq);
    writer.Finish(CvtSignature::kPrg);
    Bytes whole(writer.Bytes().begin(), writer.Bytes().end());
    ASSERT_EQ(whole.size(), seq ? 508u + 400 : 762u + 508 + 30);
    for (std::size_t length = 0; length < whole.size(); ++length) {
      Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      int code = Open(cut);
      if (length < 254) {
        EXPECT_EQ(out, "FATAL: not a converted file [size]\n") << length;
      } else if (length < (seq ? 508u : whole.size())) {
        EXPECT_EQ(out, "FATAL: corrupted converted file [size]\n") << length;
      } else {
        // A sequential file's data is whatever follows the info block.
        ASSERT_EQ(code, 0) << length << ": " << out;
        EXPECT_EQ(file->ChainSize(0), static_cast<int32_t>(length - 508)) << length;
        continue;
      }
      EXPECT_EQ(code, kExitFatal) << length;
    }
    EXPECT_EQ(Open(whole), 0) << out;
  }
}

}  // namespace
}  // namespace geos
