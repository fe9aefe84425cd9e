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

}  // namespace
}  // namespace geos
