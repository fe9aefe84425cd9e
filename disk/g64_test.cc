#include "disk/g64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "cvt/layout.h"
#include "tests/support/archive_maker.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gcr_builder.h"
#include "tests/support/runner.h"

namespace geos {
namespace {

using test::Bytes;
using test::DiskBuilder;
using test::Drive;
using test::GcrBuilder;
using test::Pattern;

constexpr uint8_t kGood = 1;
constexpr std::size_t kBlock = 256;

int BlocksOf(int tracks, bool doubleSided) {
  int blocks = 0;
  for (int t = 1; t <= tracks; ++t) blocks += GcrBuilder::Sectors(doubleSided, t);
  return blocks;
}

int BlockOf(int track, int sector, bool doubleSided = false) {
  return BlocksOf(track - 1, doubleSided) + sector;
}

// A disk whose every block is told apart from every other: the header
// block (with the ID "AB") and directory of a GEOS disk with two files,
// every other block a pattern of its own.
Bytes DistinctImage(int tracks, bool doubleSided = false) {
  Drive drive = doubleSided ? Drive::k1571 : tracks == 35 ? Drive::k1541 : Drive::k1541Forty;
  DiskBuilder disk(drive);
  disk.Geos().Id("AB").Name("G64 TEST");
  disk.AddPlain("PROG", 0x82, Pattern(3000, 1));
  disk.AddConverted(test::CvtBuilder().Name("Doc").GeosType(7).Chain(0, Pattern(600, 2)).Build());
  Bytes built = disk.Build();
  int blocks = BlocksOf(tracks, doubleSided);
  Bytes image(static_cast<std::size_t>(blocks) * kBlock);
  for (int b = 0; b < blocks; ++b) {
    Bytes fill = Pattern(kBlock, static_cast<uint8_t>(b * 7 + b / 256));
    std::copy(fill.begin(), fill.end(), image.begin() + b * static_cast<long>(kBlock));
  }
  // The disk's own blocks where the builder used them: 18/0 and on.
  for (int t : {18, 19, 1, 2}) {
    for (int s = 0; s < GcrBuilder::Sectors(doubleSided, t); ++s) {
      std::size_t at = static_cast<std::size_t>(BlockOf(t, s, doubleSided)) * kBlock;
      if (at + kBlock <= built.size())
        std::copy(built.begin() + static_cast<long>(at),
                  built.begin() + static_cast<long>(at + kBlock),
                  image.begin() + static_cast<long>(at));
    }
  }
  return image;
}

// The error byte of a block of a decoded disk.
uint8_t ErrorByte(const GcrDisk& disk, int block) {
  return disk
      .image[static_cast<std::size_t>(disk.Blocks()) * kBlock + static_cast<std::size_t>(block)];
}

// Every sector the same as the image's and every error byte 1.
void ExpectWhole(const GcrDisk& disk, const Bytes& image, const std::string& what) {
  ASSERT_EQ(disk.fault, "") << what;
  ASSERT_EQ(disk.image.size(), image.size() / kBlock * (kBlock + 1)) << what;
  EXPECT_EQ(disk.badBlocks, 0) << what;
  for (int b = 0; b < disk.Blocks(); ++b) {
    ASSERT_EQ(ErrorByte(disk, b), kGood) << what << ": block " << b;
    ASSERT_TRUE(std::equal(image.begin() + b * static_cast<long>(kBlock),
                           image.begin() + (b + 1) * static_cast<long>(kBlock),
                           disk.image.begin() + b * static_cast<long>(kBlock)))
        << what << ": block " << b;
  }
}

TEST(G64Test, EveryKindComesBackSectorForSector) {
  struct Case {
    const char* what;
    int tracks;
    bool doubleSided;
    std::function<void(GcrBuilder&)> change;
  };
  const Case cases[] = {
      {"35 tracks", 35, false, [](GcrBuilder&) {}},
      {"35 tracks, 70 entries as cc1541 writes them", 35, false,
       [](GcrBuilder& g) { g.Entries(70); }},
      {"syncs between bytes", 35, false, [](GcrBuilder& g) { g.Rotate(3); }},
      // Each sector takes 362 bytes: a sync of 5, the header of 10, a gap
      // of 9, a sync of 5, the data block of 325, a gap of 8. Cut into
      // sector 0, each track starts with the rest of it and ends with the
      // start: its data block runs on over the end of the track, its data
      // block's sync follows the end, or 6 of its header sync's 40 ones
      // begin the track.
      {"a data block across the end of the track", 35, false,
       [](GcrBuilder& g) { g.Rotate(-100 * 8 - 5); }},
      {"a data block's sync after the end of the track", 35, false,
       [](GcrBuilder& g) { g.Rotate(-(5 + 10 + 4) * 8); }},
      {"a header's sync across the end of the track", 35, false,
       [](GcrBuilder& g) { g.Rotate(-34); }},
      {"half-tracks stored too", 35, false, [](GcrBuilder& g) { g.HalfTracks(); }},
      {"40 tracks", 40, false, [](GcrBuilder&) {}},
      {"41 tracks", 41, false, [](GcrBuilder&) {}},
      {"42 tracks", 42, false, [](GcrBuilder& g) { g.Rotate(11); }},
      {"a G71", 70, true, [](GcrBuilder&) {}},
      {"a G71, syncs between bytes", 70, true, [](GcrBuilder& g) { g.Rotate(-5); }},
  };
  for (const Case& c : cases) {
    Bytes image = DistinctImage(c.tracks, c.doubleSided);
    GcrBuilder g = c.doubleSided ? GcrBuilder::G71(image) : GcrBuilder::G64(image, c.tracks);
    c.change(g);
    Bytes file = g.Build();
    ASSERT_TRUE(IsGcrImage(file)) << c.what;
    GcrDisk disk = DecodeGcrImage(file);
    ASSERT_NE(disk.format, nullptr) << c.what;
    EXPECT_EQ(LastTrackOf(*disk.format), c.tracks) << c.what;
    EXPECT_EQ(disk.format->kind == DiskKind::k1571, c.doubleSided) << c.what;
    EXPECT_EQ(disk.Blocks(), BlocksOf(c.tracks, c.doubleSided)) << c.what;
    // The image is one the opener reads as its kind with error bytes.
    std::optional<ImageLayout> layout =
        c.tracks == 41 || c.tracks == 42
            ? LayoutForSize(static_cast<int64_t>(disk.image.size()), kExtendedDiskFormats)
            : LayoutForSize(static_cast<int64_t>(disk.image.size()));
    ASSERT_TRUE(layout) << c.what;
    EXPECT_EQ(layout->format, disk.format) << c.what;
    EXPECT_TRUE(layout->errorBytes) << c.what;
    // The headers store the ID's second byte first.
    EXPECT_EQ(disk.id, (std::array<uint8_t, 2>{'B', 'A'})) << c.what;
    ExpectWhole(disk, image, c.what);
  }
}

// Each fault of one sector gives the drive's code for it in that sector's
// error byte, and every other sector comes out whole.
TEST(G64Test, DamageGivesTheDrivesErrorCode) {
  struct Case {
    const char* what;
    std::function<void(GcrBuilder&)> damage;
    int track, sector;
    SectorStatus status;
    int dosError;
  };
  const Case cases[] = {
      {"a data bit flipped", [](GcrBuilder& g) { g.FlipDataBit(17, 3, 100); }, 17, 3,
       SectorStatus::kDataChecksum, 23},
      {"the last data bit flipped", [](GcrBuilder& g) { g.FlipDataBit(1, 20, 2565); }, 1, 20,
       SectorStatus::kDataChecksum, 23},
      {"the data checksum wrong", [](GcrBuilder& g) { g.BadDataChecksum(35, 16); }, 35, 16,
       SectorStatus::kDataChecksum, 23},
      {"the data block's mark flipped", [](GcrBuilder& g) { g.FlipDataBit(20, 5, 7); }, 20, 5,
       SectorStatus::kDataNotFound, 22},
      {"the data block removed", [](GcrBuilder& g) { g.DropData(30, 0); }, 30, 0,
       SectorStatus::kDataNotFound, 22},
      {"an ID bit of the header flipped", [](GcrBuilder& g) { g.FlipHeaderBit(18, 4, 45); }, 18, 4,
       SectorStatus::kHeaderChecksum, 27},
      {"a checksum bit of the header flipped", [](GcrBuilder& g) { g.FlipHeaderBit(2, 0, 12); }, 2,
       0, SectorStatus::kHeaderChecksum, 27},
      {"the header removed", [](GcrBuilder& g) { g.DropHeader(5, 10); }, 5, 10,
       SectorStatus::kHeaderNotFound, 20},
      // The header then names no sector of this track.
      {"the header's track flipped", [](GcrBuilder& g) { g.FlipHeaderBit(9, 9, 30); }, 9, 9,
       SectorStatus::kHeaderNotFound, 20},
      {"a wrong ID", [](GcrBuilder& g) { g.HeaderId(12, 7, 'X', 'Y'); }, 12, 7,
       SectorStatus::kIdMismatch, 29},
      {"a wrong ID on the directory track", [](GcrBuilder& g) { g.HeaderId(18, 0, 'X', 'Y'); }, 18,
       0, SectorStatus::kIdMismatch, 29},
  };
  const Bytes image = DistinctImage(35);
  for (int rotate : {0, 13}) {
    for (const Case& c : cases) {
      std::string what = std::string(c.what) + (rotate ? ", syncs between bytes" : "");
      GcrBuilder g = GcrBuilder::G64(image);
      g.Rotate(rotate);
      c.damage(g);
      GcrDisk disk = DecodeGcrImage(g.Build());
      ASSERT_EQ(disk.fault, "") << what;
      ASSERT_EQ(disk.Blocks(), 683) << what;
      int bad = BlockOf(c.track, c.sector);
      EXPECT_EQ(ErrorByte(disk, bad), static_cast<uint8_t>(c.status)) << what;
      EXPECT_EQ(GcrDosError(ErrorByte(disk, bad)), c.dosError) << what;
      EXPECT_EQ(disk.badBlocks, 1) << what;
      for (int b = 0; b < disk.Blocks(); ++b) {
        if (b == bad) continue;
        ASSERT_EQ(ErrorByte(disk, b), kGood) << what << ": block " << b;
        ASSERT_TRUE(std::equal(image.begin() + b * static_cast<long>(kBlock),
                               image.begin() + (b + 1) * static_cast<long>(kBlock),
                               disk.image.begin() + b * static_cast<long>(kBlock)))
            << what << ": block " << b;
      }
    }
  }
}

// What the drive reads of a bad sector is kept where it read the data
// block: the sector as it came, or zeros when no data block was read.
TEST(G64Test, BadSectorsKeepWhatWasRead) {
  const Bytes image = DistinctImage(35);
  auto sectorOf = [](const Bytes& bytes, int block) {
    return Bytes(bytes.begin() + block * static_cast<long>(kBlock),
                 bytes.begin() + (block + 1) * static_cast<long>(kBlock));
  };
  GcrDisk wrongId = DecodeGcrImage(GcrBuilder::G64(image).HeaderId(3, 3, 'X', 'Y').Build());
  EXPECT_EQ(sectorOf(wrongId.image, BlockOf(3, 3)), sectorOf(image, BlockOf(3, 3)));
  GcrDisk checksum = DecodeGcrImage(GcrBuilder::G64(image).BadDataChecksum(3, 3).Build());
  EXPECT_EQ(sectorOf(checksum.image, BlockOf(3, 3)), sectorOf(image, BlockOf(3, 3)));
  GcrDisk noData = DecodeGcrImage(GcrBuilder::G64(image).DropData(3, 3).Build());
  EXPECT_EQ(sectorOf(noData.image, BlockOf(3, 3)), Bytes(kBlock, 0));
}

// The bits of a whole track of a G64.
Bytes TrackBytesOf(const Bytes& g64, int track) {
  uint32_t at = test::G64EntryOffset(g64, 2 * (track - 1));
  std::size_t length = g64[at] | g64[at + 1] << 8;
  return Bytes(g64.begin() + at + 2, g64.begin() + static_cast<long>(at + 2 + length));
}

// A track that holds its sectors twice (as copy protections write them):
// the better read of a sector counts, whichever comes first.
TEST(G64Test, TheBetterOfTwoReadsCounts) {
  const Bytes image = DistinctImage(35);
  Bytes badData = TrackBytesOf(GcrBuilder::G64(image).BadDataChecksum(1, 3).Build(), 1);
  Bytes badHeader = TrackBytesOf(GcrBuilder::G64(image).FlipHeaderBit(1, 3, 12).Build(), 1);
  Bytes good = TrackBytesOf(GcrBuilder::G64(image).Build(), 1);
  struct Case {
    const char* what;
    Bytes first, second;
    SectorStatus status;
  };
  const Case cases[] = {
      {"a bad data block, then a bad header", badData, badHeader, SectorStatus::kDataChecksum},
      {"a bad header, then a bad data block", badHeader, badData, SectorStatus::kDataChecksum},
      {"a bad data block, then a good one", badData, good, SectorStatus::kGood},
      {"a good data block, then a bad one", good, badData, SectorStatus::kGood},
  };
  for (const Case& c : cases) {
    Bytes track = c.first;
    track.insert(track.end(), c.second.begin(), c.second.end());
    GcrDisk disk = DecodeGcrImage(test::G64OfTracks({track}, false, 16000));
    ASSERT_EQ(disk.fault, "") << c.what;
    EXPECT_EQ(ErrorByte(disk, 3), static_cast<uint8_t>(c.status)) << c.what;
    EXPECT_TRUE(std::equal(image.begin() + 3 * kBlock, image.begin() + 4 * kBlock,
                           disk.image.begin() + 3 * kBlock))
        << c.what;
    for (int s = 0; s < 21; ++s) {
      if (s == 3) continue;
      EXPECT_EQ(ErrorByte(disk, s), kGood) << c.what << ": sector " << s;
    }
  }
}

// Whole tracks without a sync, without data or beyond the file are read
// as a drive reads a track it finds no sync on: every sector 21.
TEST(G64Test, TracksWithoutSyncAreBadWhole) {
  struct Case {
    const char* what;
    std::function<void(GcrBuilder&)> change;
    std::function<void(Bytes&)> poke;
    std::vector<int> badTracks;
  };
  const auto none = [](Bytes&) {};
  const Case cases[] = {
      {"syncs written as gaps", [](GcrBuilder& g) { g.NoSync(5); }, none, {5}},
      {"no data for the track", [](GcrBuilder& g) { g.Unformatted(18); }, none, {18}},
      {"an offset past the end",
       [](GcrBuilder&) {},
       [](Bytes& f) { test::SetG64EntryOffset(f, 2 * 6, static_cast<uint32_t>(f.size() + 100)); },
       {7}},
      {"an offset on the file's last byte",
       [](GcrBuilder&) {},
       [](Bytes& f) { test::SetG64EntryOffset(f, 2 * 9, static_cast<uint32_t>(f.size() - 1)); },
       {10}},
      {"a length past the end",
       [](GcrBuilder&) {},
       [](Bytes& f) {
         uint32_t at = test::G64EntryOffset(f, 2 * 34);
         f.resize(at + 2 + 100);
       },
       {35}},
      {"tracks longer than the header allows",
       [](GcrBuilder& g) { g.MaxTrackSize(7000); },
       none,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
      {"fewer entries than tracks", [](GcrBuilder& g) { g.Entries(64); }, none, {33, 34, 35}},
  };
  const Bytes image = DistinctImage(35);
  for (const Case& c : cases) {
    GcrBuilder g = GcrBuilder::G64(image);
    c.change(g);
    Bytes file = g.Build();
    c.poke(file);
    GcrDisk disk = DecodeGcrImage(file);
    ASSERT_EQ(disk.fault, "") << c.what;
    ASSERT_EQ(disk.Blocks(), 683) << c.what;
    int bad = 0;
    for (int t = 1; t <= 35; ++t) {
      bool expectBad = std::find(c.badTracks.begin(), c.badTracks.end(), t) != c.badTracks.end();
      for (int s = 0; s < GcrBuilder::Sectors(false, t); ++s) {
        uint8_t code = ErrorByte(disk, BlockOf(t, s));
        ASSERT_EQ(code, expectBad ? static_cast<uint8_t>(SectorStatus::kNoSync) : kGood)
            << c.what << ": " << t << "/" << s;
        bad += expectBad;
      }
    }
    EXPECT_EQ(disk.badBlocks, bad) << c.what;
  }
}

// The ID is the one of the directory track, even when most other tracks
// carry another.
TEST(G64Test, TheDirectoryTrackSaysTheDisksId) {
  const Bytes image = DistinctImage(35);
  GcrBuilder g = GcrBuilder::G64(image).Id('X', 'Y');
  for (int s = 0; s < 19; ++s) g.HeaderId(18, s, 'A', 'B');
  GcrDisk disk = DecodeGcrImage(g.Build());
  EXPECT_EQ(disk.id, (std::array<uint8_t, 2>{'B', 'A'}));
  EXPECT_EQ(disk.badBlocks, 683 - 19);
  EXPECT_EQ(ErrorByte(disk, BlockOf(1, 0)), static_cast<uint8_t>(SectorStatus::kIdMismatch));
  EXPECT_EQ(ErrorByte(disk, BlockOf(18, 0)), kGood);
  // Without a readable directory track, the ID most headers carry.
  GcrDisk noDirectory =
      DecodeGcrImage(GcrBuilder::G64(image).Unformatted(18).HeaderId(1, 1, 'X', 'Y').Build());
  EXPECT_EQ(noDirectory.id, (std::array<uint8_t, 2>{'B', 'A'}));
  EXPECT_EQ(noDirectory.badBlocks, 19 + 1);
  EXPECT_EQ(ErrorByte(noDirectory, BlockOf(1, 1)), static_cast<uint8_t>(SectorStatus::kIdMismatch));
}

// Tracks beyond 35 count where a drive formatted them; nibblers store
// tracks 36 to 42 of every disk, formatted or not.
TEST(G64Test, TracksBeyond35CountWhereFormatted) {
  struct Case {
    const char* what;
    int imageTracks;
    std::function<void(GcrBuilder&)> change;
    int tracks;
    int bad;  // sectors of formatted-looking tracks that are missing
  };
  const Case cases[] = {
      {"35 tracks, 84 entries", 35, [](GcrBuilder&) {}, 35, 0},
      {"35 tracks, 36 formatted empty", 35, [](GcrBuilder& g) { g.ExtraTrack(36); }, 40, 4 * 17},
      {"35 tracks, 41 formatted empty", 35, [](GcrBuilder& g) { g.ExtraTrack(41); }, 41, 5 * 17},
      {"40 tracks", 40, [](GcrBuilder&) {}, 40, 0},
      {"40 tracks, 38 unformatted", 40, [](GcrBuilder& g) { g.Unformatted(38); }, 40, 17},
      {"42 tracks, 80 entries", 42, [](GcrBuilder& g) { g.Entries(80); }, 40, 0},
      {"42 tracks, no sync on 42", 42, [](GcrBuilder& g) { g.NoSync(42); }, 41, 0},
  };
  for (const Case& c : cases) {
    Bytes image = DistinctImage(c.imageTracks);
    GcrBuilder g = GcrBuilder::G64(image, c.imageTracks);
    c.change(g);
    GcrDisk disk = DecodeGcrImage(g.Build());
    ASSERT_EQ(disk.fault, "") << c.what;
    ASSERT_NE(disk.format, nullptr) << c.what;
    EXPECT_EQ(LastTrackOf(*disk.format), c.tracks) << c.what;
    EXPECT_EQ(disk.Blocks(), BlocksOf(c.tracks, false)) << c.what;
    EXPECT_EQ(disk.badBlocks, c.bad) << c.what;
    for (int b = 0; b < 683; ++b) ASSERT_EQ(ErrorByte(disk, b), kGood) << c.what << ": " << b;
  }
}

TEST(G64Test, RefusesWhatIsNoGcrFile) {
  const Bytes good = GcrBuilder::G64(DistinctImage(35)).Entries(4).Build();
  auto with = [&](std::vector<std::pair<std::size_t, uint8_t>> pokes, std::size_t size = 0) {
    Bytes b = good;
    for (auto [at, value] : pokes) b[at] = value;
    if (size) b.resize(size);
    return b;
  };
  struct Case {
    const char* what;
    Bytes file;
    std::string fault;
  };
  const Case cases[] = {
      {"empty", {}, "signature"},
      {"a D64", DistinctImage(35), "signature"},
      {"GCR-1581", with({{6, '8'}}), "signature"},
      {"only the signature", with({}, 8), "track table"},
      {"the header cut", with({}, 11), "track table"},
      {"version 1", with({{8, 1}}), "version"},
      {"no entries", with({{9, 0}}), "track count"},
      {"85 entries", with({{9, 85}}), "track count"},
      {"a G71 of 169 entries", with({{6, '7'}, {9, 169}}), "track count"},
      {"the speed table cut", with({}, 12 + 4 * 4 + 3), "track table"},
      {"a G71 whose table passes the end", with({{6, '7'}, {9, 168}}, 1000), "track table"},
  };
  for (const Case& c : cases) {
    GcrDisk disk = DecodeGcrImage(c.file);
    EXPECT_EQ(disk.fault, c.fault) << c.what;
    EXPECT_TRUE(disk.image.empty()) << c.what;
  }
}

// Bit streams that are no disk's: every one gives a result, in time.
TEST(G64Test, TracksOfAnyBitsDecode) {
  Bytes header = test::GcrEncode({0x08, 0x01 ^ 0x01 ^ 'B' ^ 'A', 0x01, 0x01, 'B', 'A', 0x0F, 0x0F});
  Bytes headersOnly;
  for (int i = 0; i < 600; ++i) {
    headersOnly.insert(headersOnly.end(), 2, 0xFF);
    headersOnly.insert(headersOnly.end(), header.begin(), header.end());
  }
  Bytes syncs;  // a sync every eleven bits: 0b11111111 0b11011111 ...
  for (int i = 0; i < 7000; ++i) syncs.push_back(i % 11 == 3 ? 0x7F : 0xFF);
  struct Case {
    const char* what;
    Bytes track;
    uint8_t code;  // of track 1's sectors but 1
  };
  const Case cases[] = {
      {"all ones", Bytes(7692, 0xFF), static_cast<uint8_t>(SectorStatus::kNoSync)},
      {"all zeros", Bytes(7692, 0x00), static_cast<uint8_t>(SectorStatus::kNoSync)},
      {"gaps only", Bytes(7692, 0x55), static_cast<uint8_t>(SectorStatus::kNoSync)},
      {"syncs only", syncs, static_cast<uint8_t>(SectorStatus::kHeaderNotFound)},
      {"one byte", Bytes(1, 0x52), static_cast<uint8_t>(SectorStatus::kNoSync)},
      {"noise", Pattern(7692, 9), static_cast<uint8_t>(SectorStatus::kHeaderNotFound)},
      {"headers of sector 1 only", headersOnly,
       static_cast<uint8_t>(SectorStatus::kHeaderNotFound)},
  };
  for (const Case& c : cases) {
    GcrDisk disk = DecodeGcrImage(test::G64OfTracks({c.track}));
    ASSERT_EQ(disk.fault, "") << c.what;
    EXPECT_EQ(ErrorByte(disk, 0), c.code) << c.what;
    EXPECT_EQ(ErrorByte(disk, 2), c.code) << c.what;
    EXPECT_EQ(ErrorByte(disk, 682), static_cast<uint8_t>(SectorStatus::kNoSync)) << c.what;
  }
  GcrDisk repeated = DecodeGcrImage(test::G64OfTracks({headersOnly}));
  EXPECT_EQ(ErrorByte(repeated, 1), static_cast<uint8_t>(SectorStatus::kDataNotFound));
}

// Every shorter file is refused or decoded; no sector is given as sound
// that is not the image's.
TEST(G64Test, EveryTruncationDecodesOrIsRefused) {
  const Bytes image = DistinctImage(35);
  auto check = [&](const Bytes& file, std::size_t step) {
    for (std::size_t size = 0; size < file.size(); size += step) {
      GcrDisk disk = DecodeGcrImage(std::span(file.data(), size));
      if (!disk.fault.empty()) {
        ASSERT_TRUE(disk.image.empty()) << size;
        continue;
      }
      ASSERT_EQ(disk.Blocks(), 683) << size;
      ASSERT_EQ(disk.image.size(), 683u * 257) << size;
      for (int b = 0; b < disk.Blocks(); ++b) {
        if (ErrorByte(disk, b) != kGood) continue;
        ASSERT_TRUE(std::equal(image.begin() + b * static_cast<long>(kBlock),
                               image.begin() + (b + 1) * static_cast<long>(kBlock),
                               disk.image.begin() + b * static_cast<long>(kBlock)))
            << size << ": block " << b;
      }
    }
  };
  // Three tracks, at every length; the whole disk at every 331st.
  check(GcrBuilder::G64(image).Entries(6).Rotate(-60).Build(), 1);
  check(GcrBuilder::G64(image).Rotate(5).Build(), 331);
}

// cc1541 writes the G64 of images made here and by cbmconvert: the G64
// gives every sector of the image it came from.
class G64FromCc1541 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::Installed("cc1541")) GTEST_SKIP() << "cc1541 is not installed";
  }
  // The G64 cc1541 writes of the image, and the image as it then is.
  std::pair<Bytes, Bytes> WriteG64(const std::string& d64) {
    std::string g64 = d64 + ".g64";
    std::string cmd = "cc1541 -q -g " + g64 + " " + d64 + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return {test::ReadBytes(g64), test::ReadBytes(d64)};
  }
  test::TempDir dir;
};

// cc1541 writes G64 of 35-track images only. Its headers carry the
// image's DOS type ("2A") as the disk ID, not the ID of the header block:
// the ID is taken from the headers of the directory track, never from the
// header block, or every sector of its files would be a mismatch.
TEST_F(G64FromCc1541, ImagesOfTheBuilders) {
  DiskBuilder disk;
  disk.Geos().Id("GW").Name("CC1541");
  disk.AddPlain("PROG", 0x82, Pattern(40000, 3));
  disk.AddConverted(
      test::CvtBuilder().Name("Letter").GeosType(7).Seq().Chain(0, Pattern(5000, 4)).Build());
  disk.AddConverted(test::CvtBuilder()
                        .Name("Paint")
                        .GeosType(7)
                        .Chain(0, Pattern(3000, 5))
                        .Chain(44, Pattern(90, 6))
                        .Build(),
                    test::DirPlace::kBorder);
  disk.Write(dir / "geos.d64");
  test::WriteBytes(dir / "distinct.d64", DistinctImage(35));
  for (const char* name : {"geos.d64", "distinct.d64"}) {
    auto [g64, image] = WriteG64(dir / name);
    ASSERT_FALSE(g64.empty()) << name;
    GcrDisk decoded = DecodeGcrImage(g64);
    EXPECT_EQ(LastTrackOf(*decoded.format), 35) << name;
    ExpectWhole(decoded, image, name);
  }
}

TEST_F(G64FromCc1541, AnImageOfCbmconvert) {
  if (!test::Installed("cbmconvert")) GTEST_SKIP() << "cbmconvert is not installed";
  std::string cmd = "cbmconvert -v0 -D4 " + dir / "cbm.d64";
  const char* names[] = {"LETTER.CVT", "ALBUM.CVT"};
  test::CvtBuilder letter, album;
  letter.Name("Letter")
      .GeosType(7)
      .Class("Write Image V2.1")
      .Info(info::kIconFormat, {3, 21, 0xBF})
      .Seq()
      .Chain(0, Pattern(2 * 254 + 99, 1))
      .Dir(28, {4, 0});
  album.Name("Album")
      .GeosType(7)
      .Class("photo album V2.1")
      .Info(info::kIconFormat, {3, 21, 0xBF})
      .Chain(0, Pattern(40, 4))
      .Chain(7, Pattern(1000, 5))
      .Dir(28, {1 + 1 + 1 + 4, 0});
  letter.Write(dir / names[0]);
  album.Write(dir / names[1]);
  for (const char* n : names) cmd += " " + dir / n;
  ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0) << cmd;
  auto [g64, image] = WriteG64(dir / "cbm.d64");
  ExpectWhole(DecodeGcrImage(g64), image, "cbmconvert's image");
}

}  // namespace
}  // namespace geos
