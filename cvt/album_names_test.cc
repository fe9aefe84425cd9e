#include "cvt/album_names.h"

#include <gtest/gtest.h>

#include "cvt/reader.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/slate_test.h"

namespace geos {
namespace {

using test::AlbumNamesChain;
using test::Bytes;
using test::CvtBuilder;
using test::Pattern;

class AlbumNamesTest : public test::ConvertedFileTest {
 protected:
  AlbumNames Read(const CvtBuilder& b) {
    Bytes bytes = b.Build();
    AlbumNames names;
    EXPECT_EQ(InFrame([&] {
                ConvertedFile file("a.cvt", bytes);
                names = ReadAlbumNames(file);
              }),
              0)
        << out;
    return names;
  }
};

TEST_F(AlbumNamesTest, ParsesEntriesCutAtTheirFirstZero) {
  Bytes chain = AlbumNamesChain({"Sunset", "", "ABCDEFGHIJKLMNOP"}, 0x55);
  ASSERT_EQ(chain.size(), 3u * 17 + 1);
  EXPECT_EQ(chain[0], 2);
  std::optional<std::vector<std::string>> names = ParseAlbumNames(chain);
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, (std::vector<std::string>{"Sunset", "", "ABCDEFGHIJKLMNOP"}));
  // Without any zero the name is its 16 bytes; the 17th byte is not part of it.
  chain[1 + 2 * 17 + 16] = 'Q';
  // The byte set above is at 1 + 34 + 16 = 51, the last of the 52-byte chain.
  EXPECT_EQ(ParseAlbumNames(chain)->back(), "ABCDEFGHIJKLMNOP");
}

TEST_F(AlbumNamesTest, WrittenChainsReadBack) {
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{"A"}, {"Lake", "", "ABCDEFGHIJKLMNOP"}}) {
    Bytes chain = AlbumNamesChainOf(names);
    EXPECT_EQ(chain, AlbumNamesChain(names));
    EXPECT_EQ(ParseAlbumNames(chain), names);
  }
  // A longer name keeps its first 16 bytes, and the entry its zero.
  EXPECT_EQ(ParseAlbumNames(AlbumNamesChainOf({"ABCDEFGHIJKLMNOPQR"})),
            (std::vector<std::string>{"ABCDEFGHIJKLMNOP"}));
}

TEST_F(AlbumNamesTest, ALengthThatDoesNotFitTheCountIsNoNamesChain) {
  Bytes good = AlbumNamesChain({"A", "B"});
  struct Case {
    const char* what;
    Bytes chain;
  };
  Bytes lying = good;
  lying[0] = 2;  // says three entries, holds two
  Bytes longer = good;
  longer.push_back(0);
  Bytes shorter = good;
  shorter.pop_back();
  const Case cases[] = {{"empty", {}},
                        {"count too high", lying},
                        {"one byte more", longer},
                        {"one byte less", shorter},
                        {"count only", {0}}};
  for (const Case& c : cases) EXPECT_FALSE(ParseAlbumNames(c.chain)) << c.what;
  EXPECT_TRUE(ParseAlbumNames(good));
}

TEST_F(AlbumNamesTest, TheLastChainIsTheNamesChainWhenItsLengthFits) {
  AlbumNames names = Read(CvtBuilder()
                              .Chain(0, Pattern(300))
                              .Chain(4, Pattern(20))
                              .Chain(9, AlbumNamesChain({"One", "Two"})));
  EXPECT_EQ(names.chain, 9);
  EXPECT_EQ(names.NameOf(0), "One");
  EXPECT_EQ(names.NameOf(1), "Two");
  EXPECT_EQ(names.NameOf(2), std::nullopt);

  Bytes lying = AlbumNamesChain({"One", "Two"});
  lying[0] = 5;
  names = Read(CvtBuilder().Chain(0, Pattern(300)).Chain(9, lying));
  EXPECT_EQ(names.chain, -1);
  EXPECT_TRUE(names.names.empty());

  // A names chain before the last chain is a picture like any other.
  names = Read(CvtBuilder().Chain(3, AlbumNamesChain({"One"})).Chain(9, Pattern(300)));
  EXPECT_EQ(names.chain, -1);

  names = Read(CvtBuilder().Chain(126, AlbumNamesChain({"Only"})));
  EXPECT_EQ(names.chain, 126);
  EXPECT_EQ(names.NameOf(0), "Only");

  EXPECT_EQ(Read(CvtBuilder()).chain, -1) << "no chain at all";
}

}  // namespace
}  // namespace geos
