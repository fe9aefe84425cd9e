#include "cvt/parts.h"

#include <gtest/gtest.h>

#include "tests/support/cvt_builder.h"

namespace geos {
namespace {

// The checks of the reader, on a file in memory: the same faults are
// refused with the same message. A chain of one block without data is the
// one exception: STASH carries it over as an empty record, where the
// reader refuses it.
TEST(parts, TakeApartRefusesWhatTheReaderRefuses) {
  using test::Bytes;
  using test::CvtBuilder;
  struct Case {
    const char* what;
    CvtBuilder file;
    std::string error;  // empty: taken apart
  };
  Case cases[] = {
      {"sound", CvtBuilder().Chain(0, Bytes(300, 1)).Chain(2, Bytes(5, 2)), ""},
      {"one block, last-byte index 0: an empty record",
       CvtBuilder().RawChain(1, 1, 0, {}).TruncateTo(762), ""},
      {"several blocks, last-byte index 0", CvtBuilder().RawChain(1, 2, 0, Bytes(508, 1)),
       "corrupted converted file [size]"},
      {"chains cut", CvtBuilder().Chain(0, Bytes(300, 1)).TruncateTo(800),
       "corrupted converted file [size]"},
      {"short", CvtBuilder().TruncateTo(100), "not a converted file [size]"},
  };
  for (Case& c : cases) {
    Bytes bytes = c.file.Build();
    std::string error;
    std::optional<ConvertedParts> parts = TakeApartConverted(bytes, error);
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(parts.has_value(), c.error.empty()) << c.what;
  }
}

// Bytes after the last chain's last block are counted, never taken into a
// chain: a record's count made smaller than its blocks leaves the blocks
// it lost at the end (every later record then starts too early), while the
// padding of the last block and the whole 256-block wraps of a long last
// chain are part of the file.
TEST(parts, BytesAfterTheLastChainAreCounted) {
  using test::Bytes;
  using test::CvtBuilder;
  using test::Pattern;
  auto shrunk = [] {
    // Record 0 holds three blocks, its count says one.
    Bytes b = CvtBuilder().Chain(0, Pattern(3 * 254 - 10)).Chain(1, Pattern(100, 2)).Build();
    b[cvt::kVlirOffset] = 1;
    return b;
  };
  struct Case {
    const char* what;
    Bytes file;
    int64_t extra;
  };
  const Case cases[] = {
      {"sound", CvtBuilder().Chain(0, Pattern(300)).Chain(2, Pattern(5, 2)).Build(), 0},
      {"the last block cut after its last byte",
       CvtBuilder().Chain(0, Pattern(300)).TruncateTo(3 * 254 + 300).Build(), 0},
      {"bytes appended", CvtBuilder().Chain(0, Pattern(508)).Append(Bytes(1000, 9)).Build(), 1000},
      // Record 1's last block (100 bytes) now lies two blocks further on
      // than the index says, the block before it unaccounted.
      {"a count made smaller", shrunk(), 254 + 100},
      {"a long last chain", CvtBuilder().Chain(3, Pattern(300 * 254 + 7)).Build(), 0},
      {"a long last chain and more",
       CvtBuilder().Chain(3, Pattern(300 * 254)).Append(Bytes(254, 1)).Build(), 254},
      {"no chain at all", CvtBuilder().Append(Bytes(5, 1)).Build(), 5},
      {"sequential", CvtBuilder().Seq().Chain(0, Pattern(300)).Append(Bytes(50, 1)).Build(), 0},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<ConvertedParts> parts = TakeApartConverted(c.file, error);
    ASSERT_TRUE(parts) << c.what << ": " << error;
    EXPECT_EQ(parts->extraBytes, c.extra) << c.what;
  }
}

}  // namespace
}  // namespace geos
