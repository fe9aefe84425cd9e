#include "disk/bam.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "disk/formatting.h"
#include "disk/free_blocks.h"
#include "disk/writable_image.h"
#include "tests/support/opened_image.h"
#include "tests/support/slate_test.h"

namespace geos {
namespace {

class BamTest : public test::DiskImageTest {};

// Where each kind keeps a track's count and bitmap, at the ends of each run.
TEST_F(BamTest, EachKindKeepsATracksMapWhereItsDriveDoes) {
  struct Case {
    DiskKind kind;
    uint8_t track;
    TrackSector countBlock;
    int countOffset;
    TrackSector bitmapBlock;
    int bitmapOffset;
    int bitmapBytes;
  };
  // On a 1541 a track takes four bytes, the count first: track 35 lies at 4 * 35 = 140, its bitmap
  // at 141. A 1571's second side splits them: track 70 has its one-byte count at 221 + 34 = 255
  // and its bitmap at 3 * 34 = 102 in 53/0. A 1581 takes six bytes from offset 16, so track 40
  // lies at 16 + 6 * 39 = 250, and track 41 starts again at 16 in the next block.
  const Case cases[] = {
      {DiskKind::k1541, 1, {18, 0}, 4, {18, 0}, 5, 3},
      {DiskKind::k1541, 35, {18, 0}, 140, {18, 0}, 141, 3},
      {DiskKind::k1541Forty, 35, {18, 0}, 140, {18, 0}, 141, 3},
      {DiskKind::k1571, 18, {18, 0}, 72, {18, 0}, 73, 3},
      {DiskKind::k1571, 36, {18, 0}, 221, {53, 0}, 0, 3},
      {DiskKind::k1571, 70, {18, 0}, 255, {53, 0}, 102, 3},
      {DiskKind::k1581, 1, {40, 1}, 16, {40, 1}, 17, 5},
      {DiskKind::k1581, 40, {40, 1}, 250, {40, 1}, 251, 5},
      {DiskKind::k1581, 41, {40, 2}, 16, {40, 2}, 17, 5},
      {DiskKind::k1581, 80, {40, 2}, 250, {40, 2}, 251, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FormatOf(c.kind).drive) + " track " + std::to_string(c.track));
    std::optional<TrackMap> m = TrackMapOf(FormatOf(c.kind), c.track);
    // Must end the test here, since m is dereferenced below.
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->countBlock.track, c.countBlock.track);
    EXPECT_EQ(m->countBlock.sector, c.countBlock.sector);
    EXPECT_EQ(m->countOffset, c.countOffset);
    EXPECT_EQ(m->bitmapBlock.track, c.bitmapBlock.track);
    EXPECT_EQ(m->bitmapBlock.sector, c.bitmapBlock.sector);
    EXPECT_EQ(m->bitmapOffset, c.bitmapOffset);
    EXPECT_EQ(m->bitmapBytes, c.bitmapBytes);
  }
  // Outside the map: no track 0, none past the last, and the 40-track
  // 1541's extra tracks.
  EXPECT_FALSE(TrackMapOf(FormatOf(DiskKind::k1541), 0));
  EXPECT_FALSE(TrackMapOf(FormatOf(DiskKind::k1541), 36));
  EXPECT_FALSE(TrackMapOf(FormatOf(DiskKind::k1541Forty), 36));
  EXPECT_FALSE(TrackMapOf(FormatOf(DiskKind::k1571), 71));
  EXPECT_FALSE(TrackMapOf(FormatOf(DiskKind::k1581), 81));
}

TEST_F(BamTest, MapBlocksAreListedOnce) {
  struct Case {
    DiskKind kind;
    std::vector<std::pair<int, int>> blocks;
  };
  const Case cases[] = {
      {DiskKind::k1541, {{18, 0}}},
      {DiskKind::k1541Forty, {{18, 0}}},
      {DiskKind::k1571, {{18, 0}, {53, 0}}},
      {DiskKind::k1581, {{40, 1}, {40, 2}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> got;
    for (TrackSector ts : MapBlocksOf(FormatOf(c.kind))) got.emplace_back(ts.track, ts.sector);
    // Compares order as well as content, so a block listed twice or out of turn fails.
    EXPECT_EQ(got, c.blocks) << FormatOf(c.kind).drive;
  }
}

// Bits past the track's last sector are not free sectors.
TEST_F(BamTest, BitmapCountsOnlyTheSectorsTheTrackHas) {
  std::array<uint8_t, kBlockSize> block{};
  const TrackMap m{{18, 0}, 4, {18, 0}, 5, 3};
  // All 24 bits are set, but a track of 21 sectors must not count bits 21-23, nor one of 17
  // sectors bits 17-23.
  block[5] = block[6] = block[7] = 0xFF;
  EXPECT_EQ(BitmapFree(block, m, 21), 21);
  EXPECT_EQ(BitmapFree(block, m, 17), 17);
  block[6] = 0x0F;  // sectors 8-11 free, 12-15 used
  // Sectors 0-7 give 8, sectors 8-11 give 4 and sector 16 gives 1.
  EXPECT_EQ(BitmapFree(block, m, 17), 13);
  EXPECT_TRUE(BitmapMarksFree(block, m, 11));
  EXPECT_FALSE(BitmapMarksFree(block, m, 12));
  EXPECT_TRUE(BitmapMarksFree(block, m, 16));
}

// The writer's map and the open image's count agree, and both go by the
// bits: a 1571 whose second-side counts were left at 0 keeps its blocks.
TEST_F(BamTest, WriterAndReaderCountTheSameBlocksFree) {
  for (DiskKind kind : {DiskKind::k1541, DiskKind::k1571, DiskKind::k1581}) {
    SCOPED_TRACE(FormatOf(kind).drive);
    WritableImage image = NewDiskImage({.kind = kind, .name = "FREE", .id = "F1", .geos = true});
    Bam bam(image);
    for (uint8_t s = 0; s < 5; ++s) bam.SetUsed(image.BlockOf(1, s));
    if (kind == DiskKind::k1571) {
      for (uint8_t t = 36; t <= 70; ++t) bam.SetStoredCount(t, 0);
    }
    const int written = bam.BlocksFree();
    EXPECT_EQ(DiskBlocksFree(test::OpenedImage(image.Bytes())), written);
    const int empty = kind == DiskKind::k1581 ? 3160 : kind == DiskKind::k1571 ? 1328 : 664;
    EXPECT_EQ(written, empty - 1 - 5);  // the border block and the five taken
  }
}

// A track's free bits read at once say what IsFree says of each of its
// blocks, on maps of every kind: empty, full, patterned, with the bits past
// the track's last sector set, and with every track's bitmap bytes random.
TEST_F(BamTest, FreeSectorsOfATrackAreIsFreeOfEachBlock) {
  struct Case {
    const char* what;
    DiskKind kind;
    std::function<void(WritableImage&, Bam&)> make;
  };
  auto everyBitmapByte = [](WritableImage& image, auto value) {
    for (uint8_t t = 1; t <= image.LastTrack(); ++t) {
      std::optional<TrackMap> m = TrackMapOf(image.Format(), t);
      auto block = image.Block(image.BlockOf(m->bitmapBlock));
      for (int k = 0; k < m->bitmapBytes; ++k)
        block[static_cast<std::size_t>(m->bitmapOffset + k)] = value(t, k);
    }
  };
  const Case cases[] = {
      {"new 1541", DiskKind::k1541, [](WritableImage&, Bam&) {}},
      {"new 1571", DiskKind::k1571, [](WritableImage&, Bam&) {}},
      {"new 1581", DiskKind::k1581, [](WritableImage&, Bam&) {}},
      {"1541 all used", DiskKind::k1541,
       [&](WritableImage& image, Bam&) { everyBitmapByte(image, [](int, int) { return 0; }); }},
      {"1541 all bits set, past the last sector too", DiskKind::k1541,
       [&](WritableImage& image, Bam&) { everyBitmapByte(image, [](int, int) { return 0xFF; }); }},
      {"1581 all bits set", DiskKind::k1581,
       [&](WritableImage& image, Bam&) { everyBitmapByte(image, [](int, int) { return 0xFF; }); }},
      {"1571 every other sector taken", DiskKind::k1571,
       [](WritableImage& image, Bam& bam) {
         for (int32_t b = 0; b < image.Blocks(); b += 2) bam.SetUsed(b);
       }},
      {"1581 every third sector freed", DiskKind::k1581,
       [&](WritableImage& image, Bam& bam) {
         everyBitmapByte(image, [](int, int) { return 0; });
         for (int32_t b = 0; b < image.Blocks(); b += 3) bam.SetFree(b);
       }},
  };
  unsigned seed = 1;
  auto random = [&seed](int, int) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (DiskKind kind : {DiskKind::k1541, DiskKind::k1571, DiskKind::k1581}) {
    WritableImage image = NewDiskImage({.kind = kind, .name = "MAP", .id = "M1"});
    everyBitmapByte(image, random);
    BamView bam(image);
    for (uint8_t t = 1; t <= image.LastTrack(); ++t) {
      for (uint8_t s = 0; s < image.SectorsOn(t); ++s)
        ASSERT_EQ((bam.FreeSectors(t) >> s & 1) != 0, bam.IsFree(image.BlockOf(t, s)))
            << FormatOf(kind).drive << " random, track " << int{t} << " sector " << int{s};
      EXPECT_EQ(bam.FreeSectors(t) >> image.SectorsOn(t), 0u);
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritableImage image = NewDiskImage({.kind = c.kind, .name = "MAP", .id = "M1"});
    Bam bam(image);
    c.make(image, bam);
    for (uint8_t t = 1; t <= image.LastTrack(); ++t) {
      uint64_t bits = bam.FreeSectors(t);
      EXPECT_EQ(bits >> image.SectorsOn(t), 0u) << "track " << int{t};
      EXPECT_EQ(std::popcount(bits), bam.BitmapCount(t)) << "track " << int{t};
      for (uint8_t s = 0; s < image.SectorsOn(t); ++s) {
        EXPECT_EQ((bits >> s & 1) != 0, bam.IsFree(image.BlockOf(t, s)))
            << "track " << int{t} << " sector " << int{s};
      }
    }
  }
}

}  // namespace
}  // namespace geos
