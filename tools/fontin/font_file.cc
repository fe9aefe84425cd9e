#include "tools/fontin/font_file.h"

#include <algorithm>
#include <array>
#include <span>

#include "cvt/writer.h"
#include "frame/bytes.h"

namespace geos {
namespace {

constexpr uint8_t kClosedUsr = 0x83;  // a closed file of CBM type USR, as GEOS writes its files
constexpr uint8_t kVlir = 1;
constexpr std::string_view kVersion = "V1.0";

// The icon: an "A" and an "a" in a frame, 24 x 21, '#' drawn.
constexpr std::array<std::string_view, info::kIconRows> kIcon{
    "########################", "#......................#", "#......................#",
    "#....##...............#.", "#...####..............#.", "#..##..##.............#.",
    "#.##....##...........#..", "#.##....##....####...#..", "#.########.......##.#...",
    "#.##....##....#####.#...", "#.##....##...##..###....", "#.##....##....####.#....",
    "#......................#", "#......................#", "#......................#",
    "#......................#", "#......................#", "#......................#",
    "#......................#", "#......................#", "########################"};

void PutIcon(InfoBlock& block) {
  block[info::kIconFormat] = info::kIconRowBytes;  // width in bytes
  block[info::kIconFormat + 1] = info::kIconRows;  // height in rows
  block[info::kIconFormat + 2] = 0xBF;             // 63 bytes follow as they are
  for (int y = 0; y < info::kIconRows; ++y) {
    for (int x = 0; x < 8 * info::kIconRowBytes; ++x) {
      if (kIcon[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '#') continue;
      block[static_cast<std::size_t>(info::kIcon + y * info::kIconRowBytes + x / 8)] |=
          static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
}

void PutText(std::span<uint8_t> field, std::string_view text) {
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

std::size_t BlocksOf(std::size_t bytes) { return std::max<std::size_t>((bytes + 253) / 254, 1); }

}  // namespace

std::string FontClassName(const std::string& geosName) {
  std::string name = geosName.substr(0, info::kTextFieldLength - kVersion.size() - 1);
  if (name.size() < fontinfo::kClassNameColumn)
    name.resize(fontinfo::kClassNameColumn, ' ');
  else
    name.push_back(' ');
  return name + std::string(kVersion);
}

std::vector<uint8_t> FontFileBytes(const std::string& geosName, uint16_t id,
                                   const std::vector<GeosSize>& sizes, const int (&date)[5]) {
  std::vector<std::vector<uint8_t>> records;
  std::size_t blocks = 2;  // the info block and the index block
  for (const GeosSize& size : sizes) {
    records.push_back(FontRecordBytes(size));
    blocks += BlocksOf(records.back().size());
  }

  DirEntry entry{};
  entry[dir::kCbmType] = kClosedUsr;
  std::fill_n(entry.begin() + dir::kName, dir::kNameLength, dir::kNameFill);
  PutText(std::span(entry).subspan(dir::kName, dir::kNameLength), geosName);
  entry[dir::kStructure] = kVlir;
  entry[dir::kGeosType] = kGeosTypeFont;
  entry[dir::kDate] = static_cast<uint8_t>(date[0] - 1900);
  for (int i = 1; i < 5; ++i) entry[dir::kDate + i] = static_cast<uint8_t>(date[i]);
  PutWord(entry, dir::kSizeBlocks, static_cast<uint16_t>(std::min<std::size_t>(blocks, 0xFFFF)));

  InfoBlock block{};
  PutIcon(block);
  block[info::kCbmType] = kClosedUsr;
  block[info::kGeosType] = kGeosTypeFont;
  block[info::kStructure] = kVlir;
  PutText(std::span(block).subspan(info::kClass, info::kTextFieldLength), FontClassName(geosName));
  PutWord(block, info::kFontId, id);
  for (std::size_t i = 0; i < sizes.size() && i < fontinfo::kMaxSizes; ++i) {
    PutWord(block, info::kFontSizes + 2 * i,
            static_cast<uint16_t>((id << fontinfo::kIdShift) | sizes[i].size));
    PutWord(block, fontinfo::kRecordLengths + 2 * i, static_cast<uint16_t>(records[i].size()));
  }

  ConvertedWriter writer(entry);
  writer.AddInfoBlock(block);
  VlirIndex index{};
  // Records below the largest size that hold none are empty, (0, 0xFF) as
  // on the disk; the pairs after the last record stay (0, 0).
  const int lastRecord = sizes.empty() ? 0 : sizes.back().size;
  for (int k = 0; k < lastRecord; ++k) index[2 * k + 1] = 0xFF;
  writer.AddVlirIndex(index);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::vector<uint8_t>& data = records[i];
    std::array<uint8_t, kCvtBlock> chunk{};
    std::size_t count = BlocksOf(data.size());
    for (std::size_t b = 0; b < count; ++b) {
      chunk.fill(0);
      std::size_t from = b * kCvtBlock;
      std::size_t n = std::min<std::size_t>(kCvtBlock, data.size() - std::min(from, data.size()));
      std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(from), n, chunk.begin());
      writer.AddChainBlock(chunk);
    }
    std::size_t inLast = data.size() - (count - 1) * kCvtBlock;
    writer.EndChain(sizes[i].size, count, static_cast<uint8_t>(inLast + 1));
  }
  writer.Finish(CvtSignature::kPrg);
  return {writer.Bytes().begin(), writer.Bytes().end()};
}

}  // namespace geos
