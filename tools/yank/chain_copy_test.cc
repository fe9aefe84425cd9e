#include "tools/yank/chain_copy.h"

#include <gtest/gtest.h>

#include <functional>

#include "disk/image.h"
#include "tests/support/disk_builder.h"
#include "tests/support/opened_image.h"
#include "tools/common/clean_slate_test.h"

namespace geos {
namespace {

using test::Bytes;
using test::DiskBuilder;
using test::Pattern;
using test::Ts;

class ChainCopyTest : public test::CleanSlateTest {
 protected:
  // Copies the chain from first on the image built by b; the data of every
  // block handed on is in copied.
  CopiedChain Copy(const DiskBuilder& b, Ts first) {
    DiskImage image = test::OpenedImage(b.Build(), true);
    copied.clear();
    return copier.Copy(image, first.track, first.sector, [this](BlockData block) {
      copied.insert(copied.end(), block.begin(), block.end());
    });
  }
  Bytes copied;
  ChainCopier copier;
};

TEST_F(ChainCopyTest, SoundChainsGiveTheirPairAndTheUnusedTail) {
  struct Case {
    std::size_t size;
    std::size_t blocks;
    uint8_t lastByte;
    std::size_t unused;
  };
  const Case cases[] = {
      {1, 1, 2, 253},
      {253, 1, 254, 1},
      {254, 1, 255, 0},
      {300, 2, 47, 208},
      {255 * 254, 255, 255, 0},
      {256 * 254, 256, 255, 0},
      // A 394-block program: a chain has no limit but the disk's size.
      {393 * 254 + 7, 394, 8, 247},
  };
  for (const Case& c : cases) {
    DiskBuilder b;
    Bytes data = Pattern(c.size, 3);
    Ts first = b.WriteChain(data);
    CopiedChain chain = Copy(b, first);
    EXPECT_EQ(chain.fault, std::nullopt) << c.size;
    EXPECT_TRUE(chain.whole) << c.size;
    EXPECT_EQ(chain.blocks, c.blocks) << c.size;
    EXPECT_EQ(chain.lastByte, c.lastByte) << c.size;
    EXPECT_EQ(chain.unused(), c.unused) << c.size;
    ASSERT_EQ(copied.size(), std::size_t{c.blocks} * 254) << c.size;
    EXPECT_EQ(Bytes(copied.begin(), copied.begin() + static_cast<std::ptrdiff_t>(c.size)), data);
  }
}

TEST_F(ChainCopyTest, NoFirstBlockIsAnEmptyChain) {
  CopiedChain chain = Copy(DiskBuilder(), {0, 5});
  EXPECT_EQ(chain.fault, std::nullopt);
  EXPECT_TRUE(chain.whole);
  EXPECT_EQ(chain.blocks, 0u);
  EXPECT_EQ(chain.unused(), 0u);
  EXPECT_TRUE(copied.empty());
}

// One block that holds no data byte is a file of no bytes, whether its
// last-byte index is 1 (a drive, STASH) or 0 (cbmconvert).
TEST_F(ChainCopyTest, OneBlockOfNoDataIsAnEmptyFile) {
  for (uint8_t lastByte : {1, 0}) {
    DiskBuilder b;
    Ts first = b.WriteChain(Pattern(10));
    b.Block(first)[1] = lastByte;
    CopiedChain chain = Copy(b, first);
    EXPECT_EQ(chain.fault, std::nullopt) << int{lastByte};
    EXPECT_TRUE(chain.whole);
    EXPECT_EQ(chain.blocks, 1u);
    EXPECT_EQ(chain.lastByte, 1);
    EXPECT_EQ(chain.unused(), 254u) << "nothing of the block is data";
  }
}

TEST_F(ChainCopyTest, FaultsEndTheCopy) {
  struct Case {
    const char* what;
    std::size_t size;
    std::function<void(DiskBuilder&, const std::vector<Ts>&)> damage;
    std::string error;
    std::size_t blocksHanded;
    std::size_t blocks;
    uint8_t lastByte;
    bool whole;
  };
  const Case cases[] = {
      // A loop ends the copy as soon as a block comes round again.
      {"a loop", 600, [](DiskBuilder& b, const std::vector<Ts>& c) { b.SetLink(c[2], c[0]); },
       "chain/file too large", 3, 0, 0, false},
      {"a loop onto itself", 600,
       [](DiskBuilder& b, const std::vector<Ts>& c) { b.SetLink(c[1], c[1]); },
       "chain/file too large", 2, 0, 0, false},
      {"a loop after 300 blocks", 400 * 254,
       [](DiskBuilder& b, const std::vector<Ts>& c) { b.SetLink(c[299], c[100]); },
       "chain/file too large", 300, 0, 0, false},
      {"a link to no block", 600,
       [](DiskBuilder& b, const std::vector<Ts>& c) {
         b.SetLink(c[1], {18, 25});
       },
       "illegal track and sector 18 25", 2, 0, 0, false},
      {"last byte 1", 300, [](DiskBuilder& b, const std::vector<Ts>& c) { b.Block(c[1])[1] = 1; },
       "sector used byte counter wrong", 2, 2, 255, true},
      {"last byte 0", 300, [](DiskBuilder& b, const std::vector<Ts>& c) { b.Block(c[1])[1] = 0; },
       "sector used byte counter wrong", 2, 2, 255, true},
  };
  for (const Case& c : cases) {
    DiskBuilder b;
    Ts first = b.WriteChain(Pattern(c.size));
    c.damage(b, b.ChainOf(first));
    CopiedChain chain = Copy(b, first);
    EXPECT_EQ(chain.fault, c.error) << c.what;
    EXPECT_EQ(copied.size(), c.blocksHanded * 254) << c.what;
    EXPECT_EQ(chain.blocks, c.blocks) << c.what;
    EXPECT_EQ(chain.lastByte, c.lastByte) << c.what;
    EXPECT_EQ(chain.whole, c.whole) << c.what;
    EXPECT_EQ(chain.unused(), 0u) << c.what << ": the whole last block stays";
  }
}

// The blocks a copy passed count for that copy only: the next chain may
// run through them, also on another image with other blocks there.
TEST_F(ChainCopyTest, EachCopyLooksForLoopsOfItsOwn) {
  DiskBuilder b;
  Ts first = b.WriteChain(Pattern(600, 1));
  DiskImage image = test::OpenedImage(b.Build(), true);
  DiskBuilder other(true);
  Ts otherFirst = other.WriteChain(Pattern(2000, 2));
  DiskImage large = test::OpenedImage(other.Build(), true);
  auto ignore = [](BlockData) {};
  for (int round = 0; round < 3; ++round) {
    CopiedChain chain = copier.Copy(image, first.track, first.sector, ignore);
    EXPECT_EQ(chain.fault, std::nullopt) << round;
    EXPECT_EQ(chain.blocks, 3u) << round;
    chain = copier.Copy(large, otherFirst.track, otherFirst.sector, ignore);
    EXPECT_EQ(chain.fault, std::nullopt) << round;
    EXPECT_EQ(chain.blocks, 8u) << round;
  }
}

}  // namespace
}  // namespace geos
