// Writing images in-process: new disks of every kind, where blocks are
// chosen, the survey of images the builder damages, and the writer's
// guarantees (nothing used is given out, a refused file changes nothing,
// replacing frees only the replaced file's blocks).
#include "disk/image_writer.h"

#include <gtest/gtest.h>

#include <set>

#include "disk/allocation.h"
#include "disk/bam.h"
#include "disk/directory.h"
#include "disk/image.h"
#include "disk/survey.h"
#include "disk/writable_image.h"
#include "disk/formatting.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"

namespace geos {
namespace {

using test::Bytes;
using test::DiskBuilder;
using test::Drive;
using test::Pattern;

WritableImage Take(const Bytes& bytes) {
  std::string fault;
  std::optional<WritableImage> image = TakeImage("T.D64", bytes, fault);
  if (!image) throw std::runtime_error(fault);
  return std::move(*image);
}

// What Put gave, as the error line shows it: "" when the file went on.
std::string Outcome(std::optional<PutError> error) {
  return error ? std::string(PutErrorText(*error)) : "";
}

FileToPut Plain(std::string_view name, const Bytes& data, uint8_t type = 0x82) {
  FileToPut f;
  f.entry[dir::kCbmType] = type;
  std::fill(f.entry.begin() + dir::kName, f.entry.begin() + dir::kName + dir::kNameLength,
            dir::kNameFill);
  std::copy(name.begin(), name.end(), f.entry.begin() + dir::kName);
  f.chains = {std::span<const uint8_t>(data)};
  return f;
}

// The blocks of a chain from its first block, as the image links them.
std::vector<int32_t> ChainBlocksOf(const WritableImage& image, TrackSector ts) {
  std::vector<int32_t> blocks;
  while (ts.track != 0 && blocks.size() < 4000) {
    int32_t b = image.BlockOf(ts);
    blocks.push_back(b);
    ts = {image.Block(b)[0], image.Block(b)[1]};
  }
  return blocks;
}

TEST(writable_image, TrackSectorOfIsTheInverseOfBlockOf) {
  for (DiskKind kind : {DiskKind::k1541, DiskKind::k1571, DiskKind::k1581}) {
    WritableImage image = NewDiskImage({.kind = kind, .name = "X", .id = "01"});
    for (int32_t b = 0; b < image.Blocks(); ++b) {
      TrackSector ts = image.TrackSectorOf(b);
      ASSERT_EQ(image.BlockOf(ts), b) << int(ts.track) << " " << int(ts.sector);
    }
  }
}

// The bytes an image hands back are the image file's, error bytes and all,
// changed where the image was written: a caller reuses them for the next.
TEST(writable_image, ReleasedBytesAreTheImageAsWritten) {
  DiskBuilder plain;
  plain.AddPlain("PROG", 0x82, Pattern(300));
  DiskBuilder withErrors(Drive::k1581);
  withErrors.ErrorBytes(1).ErrorByte({39, 0}, 5);
  for (const Bytes& file : {plain.Build(), withErrors.Build()}) {
    WritableImage image = Take(file);
    image.Block(5)[7] ^= 0xFF;
    Bytes expected = file;
    expected[5 * 256 + 7] ^= 0xFF;
    EXPECT_EQ(std::move(image).ReleaseBytes(), expected);
  }
}

// A new disk as the reader of the suite sees it, and as the drives count it.
TEST(writable_image, NewDisksOfEveryKind) {
  struct Case {
    DiskKind kind;
    bool geos;
    int free;
    TrackSector border;
    const char* dosType;
  } cases[] = {
      {DiskKind::k1541, false, 664, {}, "2A"},  {DiskKind::k1541, true, 663, {19, 0}, "2A"},
      {DiskKind::k1571, false, 1328, {}, "2A"}, {DiskKind::k1571, true, 1327, {19, 0}, "2A"},
      {DiskKind::k1581, false, 3160, {}, "3D"}, {DiskKind::k1581, true, 3159, {41, 0}, "3D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FormatOf(c.kind).drive) + (c.geos ? " GEOS" : ""));
    WritableImage image =
        NewDiskImage({.kind = c.kind, .name = "NEW DISK", .id = "N1", .geos = c.geos});
    EXPECT_EQ(BamView(image).BlocksFree(), c.free);
    DiskSurvey survey = SurveyDisk(image);
    EXPECT_TRUE(survey.findings.empty()) << survey.findings[0].text;
    EXPECT_EQ(survey.isGeos, c.geos);
    EXPECT_EQ(survey.borderBlock, c.geos ? image.BlockOf(c.border) : kNoBlock);
    EXPECT_EQ(survey.directoryBlocks.size(), 1u);

    std::string fault;
    std::optional<DiskImage> read = DiskImage::FromView("NEW", image.Bytes(), false, fault);
    ASSERT_TRUE(read) << fault;
    const DiskHeader h = ReadDiskHeader(*read);
    EXPECT_EQ(h.name, "NEW DISK");
    EXPECT_EQ(h.id, "N1");
    EXPECT_EQ(h.dosType, c.dosType);
    EXPECT_EQ(h.isGeos, c.geos);
    EXPECT_EQ(h.borderTrack, c.border.track);
  }
  // The 1571 marks its second side and the whole of track 53 used.
  WritableImage d71 =
      NewDiskImage({.kind = DiskKind::k1571, .name = "X", .id = "01", .geos = false});
  EXPECT_EQ(d71.Block(d71.BlockOf(18, 0))[3], 0x80);
  EXPECT_EQ(BamView(d71).StoredCount(53), 0);
  EXPECT_EQ(BamView(d71).StoredCount(52), 21);
}

// Consecutive blocks on one track lie the interleave apart: 10 for a plain
// file, 8 for a GEOS file, 1 on a 1581; files begin next to the directory.
TEST(image_writer, BlocksFollowTheInterleave) {
  struct Case {
    DiskKind kind;
    bool geos;
    int step;
    uint8_t firstTrack;
  } cases[] = {
      {DiskKind::k1541, false, 10, 17},
      {DiskKind::k1541, true, 8, 17},
      {DiskKind::k1581, false, 1, 39},
  };
  for (const Case& c : cases) {
    WritableImage image = NewDiskImage({.kind = c.kind, .name = "X", .id = "01", .geos = false});
    ImageWriter writer(image);
    Bytes data = Pattern(5 * 254, 1);
    FileToPut f = Plain("F", data);
    if (c.geos) {
      f.geos = true;
      f.entry[dir::kGeosType] = 7;
    }
    ASSERT_EQ(Outcome(writer.Put(f)), "");
    const DirEntry& e = writer.Survey().entries.at(0).entry;
    std::vector<int32_t> chain = ChainBlocksOf(image, {e[dir::kFirstTrack], e[dir::kFirstSector]});
    ASSERT_EQ(chain.size(), 5u);
    TrackSector first = image.TrackSectorOf(chain[0]);
    EXPECT_EQ(first.track, c.firstTrack);
    for (std::size_t i = 1; i < chain.size(); ++i) {
      TrackSector a = image.TrackSectorOf(chain[i - 1]), b = image.TrackSectorOf(chain[i]);
      ASSERT_EQ(a.track, b.track);
      EXPECT_EQ((b.sector - a.sector + image.SectorsOn(a.track)) % image.SectorsOn(a.track),
                c.step);
    }
  }
}

// Blocks a chain uses are never given out, whatever the map says; a
// refused file changes no byte; the map written marks every used block.
TEST(image_writer, UsedBlocksAreNeverGivenOut) {
  DiskBuilder disk;
  test::Slot old = disk.AddPlain("OLD", 0x82, Pattern(100 * 254, 1));
  std::vector<test::Ts> oldChain = disk.ChainOf({disk.Entry(old)[1], disk.Entry(old)[2]});
  Bytes bytes = disk.Build();
  // The map calls every block of the old file free.
  for (test::Ts ts : oldChain)
    bytes[357 * 256 + 4 * ts.track + 1 + ts.sector / 8] |= 1 << (ts.sector % 8);
  WritableImage image = Take(bytes);
  ImageWriter writer(image);
  std::set<int32_t> oldBlocks;
  for (test::Ts ts : oldChain) oldBlocks.insert(image.BlockOf(ts.track, ts.sector));

  Bytes tooBig = Pattern(565 * 254, 2);  // 664 free in the map, 564 really
  std::vector<uint8_t> before = image.Bytes();
  EXPECT_EQ(Outcome(writer.Put(Plain("BIG", tooBig))), "disk full");
  EXPECT_EQ(image.Bytes(), before) << "a refused file changes nothing";

  Bytes fits = Pattern(564 * 254, 3);
  ASSERT_EQ(Outcome(writer.Put(Plain("FITS", fits))), "");
  const DirEntry& e = writer.Survey().entries.at(1).entry;
  for (int32_t b : ChainBlocksOf(image, {e[dir::kFirstTrack], e[dir::kFirstSector]})) {
    EXPECT_EQ(oldBlocks.count(b), 0u) << "block " << b << " belongs to the old file";
  }
  writer.SettleMap();
  DiskSurvey after = SurveyDisk(image);
  EXPECT_TRUE(after.findings.empty()) << after.findings[0].text;
  EXPECT_EQ(writer.BlocksFree(), 0);
}

// Replacing frees the old file's blocks for the new one and takes its slot;
// an entry of the border block moves into the directory.
TEST(image_writer, ReplacingFreesOnlyTheReplacedFile) {
  DiskBuilder disk;
  disk.Geos();
  disk.AddPlain("KEEP", 0x82, Pattern(300, 1));
  disk.AddPlain("BORDER", 0x82, Pattern(300, 2), test::DirPlace::kBorder);
  disk.AddPlain("SWAP", 0x82, Pattern(3000, 3));
  WritableImage image = Take(disk.Build());
  ImageWriter writer(image);
  int freeBefore = writer.BlocksFree();
  Bytes small = Pattern(10, 4);
  std::array<uint8_t, 16> name{};
  name.fill(dir::kNameFill);
  std::copy_n("SWAP", 4, name.begin());
  std::optional<std::size_t> swap = writer.FindName(name);
  ASSERT_TRUE(swap.has_value());
  const SurveyEntry oldSwap = writer.Survey().entries[*swap];
  ASSERT_EQ(Outcome(writer.Put(Plain("SWAP", small), swap)), "");
  EXPECT_EQ(writer.BlocksFree(), freeBefore + 12 - 1);
  const SurveyEntry* now = nullptr;
  for (const SurveyEntry& e : writer.Survey().entries) {
    if (DirEntryName(e.entry) == "SWAP") now = &e;
  }
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->slotBlock, oldSwap.slotBlock);
  EXPECT_EQ(now->slotOffset, oldSwap.slotOffset);

  std::copy_n("BORDER", 6, name.begin());
  std::optional<std::size_t> border = writer.FindName(name);
  ASSERT_TRUE(border.has_value());
  EXPECT_TRUE(writer.Survey().entries[*border].inBorder);
  ASSERT_EQ(Outcome(writer.Put(Plain("BORDER", small), border)), "");
  int inBorder = 0, named = 0;
  for (const SurveyEntry& e : writer.Survey().entries) {
    if (DirEntryName(e.entry) == "BORDER") {
      ++named;
      inBorder += e.inBorder;
    }
  }
  EXPECT_EQ(named, 1);
  EXPECT_EQ(inBorder, 0);
  writer.SettleMap();
  EXPECT_TRUE(SurveyDisk(image).findings.empty());
}

// A full first directory block gets a second one, in the drive's order.
TEST(image_writer, NewDirectoryBlocksInTheDrivesOrder) {
  WritableImage image = NewDiskImage({.kind = DiskKind::k1541, .name = "X", .id = "01"});
  ImageWriter writer(image);
  Bytes data = Pattern(1);
  for (int i = 0; i < 17; ++i)
    ASSERT_EQ(Outcome(writer.Put(Plain("F" + std::to_string(i), data))), "");
  std::vector<int32_t> blocks = writer.Survey().directoryBlocks;
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[1], image.BlockOf(18, 4));
  EXPECT_EQ(blocks[2], image.BlockOf(18, 7));
  EXPECT_FALSE(BamView(image).IsFree(blocks[2]));
}

// A directory with no free slot and no free block on its track refuses
// the file before anything changes: not a block of the file is taken.
TEST(image_writer, AFullDirectoryRefusesTheFileAndChangesNothing) {
  WritableImage image = NewDiskImage({.kind = DiskKind::k1541, .name = "X", .id = "01"});
  Bytes data = Pattern(300);
  int put = 0;
  {
    ImageWriter writer(image);
    while (Outcome(writer.Put(Plain("F" + std::to_string(put), data))).empty()) ++put;
  }
  EXPECT_EQ(put, 144) << "18 directory blocks of eight entries";
  ImageWriter writer(image);
  std::vector<uint8_t> before = image.Bytes();
  int freeBefore = writer.BlocksFree();
  EXPECT_EQ(Outcome(writer.Put(Plain("MORE", data))), "directory full");
  EXPECT_EQ(image.Bytes(), before);
  EXPECT_EQ(writer.BlocksFree(), freeBefore);
  EXPECT_FALSE(writer.Changed());
}

// A relative file owns its side sectors (chained from entry bytes 19-20),
// a 1581 partition its run of blocks; neither is given out.
TEST(image_writer, SideSectorsAndPartitionsAreOwned) {
  DiskBuilder d81(Drive::k1581);
  test::Ts data = d81.WriteChain(Pattern(3 * 254, 1));
  test::Ts side = d81.WriteChain(Pattern(254, 2));
  DirEntry rel{};
  rel[dir::kCbmType] = 0x84;
  rel[dir::kFirstTrack] = data.track;
  rel[dir::kFirstSector] = data.sector;
  std::fill(rel.begin() + dir::kName, rel.begin() + dir::kName + dir::kNameLength, dir::kNameFill);
  std::copy_n("REL", 3, rel.begin() + dir::kName);
  rel[dir::kInfoTrack] = side.track;
  rel[dir::kInfoSector] = side.sector;
  rel[28] = 4;
  d81.AddEntry(rel);
  DirEntry part{};
  part[dir::kCbmType] = 0x85;
  part[dir::kFirstTrack] = 60;
  part[dir::kFirstSector] = 0;
  std::fill(part.begin() + dir::kName, part.begin() + dir::kName + dir::kNameLength,
            dir::kNameFill);
  std::copy_n("PART", 4, part.begin() + dir::kName);
  part[28] = 80;  // tracks 60 and 61
  d81.AddEntry(part);
  Bytes bytes = d81.Build();
  // The map marks the partition's two tracks used.
  for (int t : {60, 61}) {
    std::size_t at =
        static_cast<std::size_t>(DiskBuilder::BlockIndex(Drive::k1581, {40, 2})) * 256 + 16 +
        6 * (t - 41);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at),
              bytes.begin() + static_cast<std::ptrdiff_t>(at) + 6, 0);
  }
  WritableImage image = Take(bytes);
  ImageWriter writer(image);
  const DiskSurvey& survey = writer.Survey();
  EXPECT_TRUE(survey.findings.empty()) << survey.findings[0].text;
  ASSERT_EQ(survey.entries.size(), 2u);
  EXPECT_EQ(survey.entries[0].blocks, 4);
  EXPECT_EQ(survey.entries[1].blocks, 80);
  EXPECT_EQ(survey.owner[static_cast<std::size_t>(image.BlockOf(side.track, side.sector))],
            kFirstEntryOwner);
  EXPECT_EQ(survey.owner[static_cast<std::size_t>(image.BlockOf(61, 39))], kFirstEntryOwner + 1);

  // The rest of the disk fills up without touching either.
  std::set<int32_t> relBlocks;
  for (int32_t b = 0; b < image.Blocks(); ++b) {
    if (survey.owner[static_cast<std::size_t>(b)] == kFirstEntryOwner) relBlocks.insert(b);
  }
  ASSERT_EQ(relBlocks.size(), 4u);
  int free = writer.BlocksFree();
  Bytes fill = Pattern(static_cast<std::size_t>(free) * 254, 3);
  ASSERT_EQ(Outcome(writer.Put(Plain("FILL", fill))), "");
  EXPECT_EQ(writer.BlocksFree(), 0);
  const DirEntry& e = writer.Survey().entries.at(2).entry;
  for (int32_t b : ChainBlocksOf(image, {e[dir::kFirstTrack], e[dir::kFirstSector]})) {
    TrackSector ts = image.TrackSectorOf(b);
    EXPECT_EQ(relBlocks.count(b), 0u) << b;
    EXPECT_TRUE(ts.track != 60 && ts.track != 61) << int(ts.track) << " " << int(ts.sector);
  }
  writer.SettleMap();
  DiskSurvey after = SurveyDisk(image);
  EXPECT_TRUE(after.findings.empty()) << after.findings[0].text;
}

}  // namespace
}  // namespace geos
