#include "tools/grafin/document.h"

#include <algorithm>
#include <string_view>

#include "cvt/album_names.h"
#include "cvt/layout.h"
#include "cvt/writer.h"
#include "picture/paint.h"
#include "picture/paint_encoder.h"
#include "picture/scrap_encoder.h"

namespace geos::grafin {
namespace {

constexpr uint8_t kUsrClosed = 0x83;
constexpr uint8_t kGeosData = 3;      // photo scraps
constexpr uint8_t kGeosDocument = 7;  // application data: paintings, albums
constexpr uint8_t kIconFormat[3] = {3, 21,
                                    0xBF};  // 3 bytes by 21 lines, 63 bytes stored as they are

struct FileKind {
  std::string_view geosClass;
  std::string_view application;  // empty: none
  uint8_t geosType;
  bool vlir;
};
constexpr FileKind kPaintKind{"Paint Image V1.1", "geoPaint    V2.0", kGeosDocument, true};
constexpr FileKind kScrapKind{"Photo Scrap V1.1", "", kGeosData, false};
constexpr FileKind kAlbumKind{"photo album V2.1", "", kGeosDocument, true};

void PutText(InfoBlock& info, int at, int length, std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(length));
  std::copy_n(text.begin(), n, info.begin() + at);
}

InfoBlock InfoBlockOf(const FileKind& kind, const DocumentLabel& label) {
  InfoBlock info{};
  std::copy(std::begin(kIconFormat), std::end(kIconFormat), info.begin() + info::kIconFormat);
  std::copy(label.icon.begin(), label.icon.end(), info.begin() + info::kIcon);
  info[info::kCbmType] = kUsrClosed;
  info[info::kGeosType] = kind.geosType;
  info[info::kStructure] = kind.vlir ? 1 : 0;
  PutText(info, info::kClass, info::kTextFieldLength, kind.geosClass);
  PutText(info, info::kGenerator, info::kTextFieldLength, kind.application);
  // The text ends with its first zero byte: one is left at the end.
  PutText(info, info::kInfoText, info::kInfoTextLength - 1, label.description);
  return info;
}

DirEntry EntryOf(const FileKind& kind, const DocumentLabel& label, int blocks) {
  DirEntry entry{};
  entry[dir::kCbmType] = kUsrClosed;
  std::fill_n(entry.begin() + dir::kName, dir::kNameLength, dir::kNameFill);
  const std::size_t n = std::min<std::size_t>(label.geosName.size(), dir::kNameLength);
  std::copy_n(label.geosName.begin(), n, entry.begin() + dir::kName);
  entry[dir::kStructure] = kind.vlir ? 1 : 0;
  entry[dir::kGeosType] = kind.geosType;
  PutGeosDate(entry, label.date);
  PutWord(entry, dir::kSizeBlocks, static_cast<uint16_t>(blocks));
  return entry;
}

int BlocksOf(std::size_t bytes) { return static_cast<int>((bytes + kCvtBlock - 1) / kCvtBlock); }

// The file of the records (chain k the k-th record; a VLIR file, or the
// one chain of a sequential file).
std::vector<uint8_t> FileOf(const FileKind& kind, const DocumentLabel& label,
                            const std::vector<std::vector<uint8_t>>& records) {
  int blocks = 1 + (kind.vlir ? 1 : 0);  // the info block, the index
  for (const std::vector<uint8_t>& r : records) blocks += BlocksOf(r.size());
  ConvertedWriter writer(EntryOf(kind, label, blocks));
  writer.AddInfoBlock(InfoBlockOf(kind, label));
  if (kind.vlir) writer.AddVlirIndex(VlirIndex{});
  for (std::size_t k = 0; k < records.size(); ++k) {
    const std::vector<uint8_t>& r = records[k];
    std::array<uint8_t, kCvtBlock> block;
    for (std::size_t at = 0; at < r.size(); at += kCvtBlock) {
      block.fill(0);
      std::copy_n(r.begin() + at, std::min<std::size_t>(kCvtBlock, r.size() - at), block.begin());
      writer.AddChainBlock(block);
    }
    const std::size_t inLast = r.size() - (BlocksOf(r.size()) - 1) * std::size_t{kCvtBlock};
    writer.EndChain(static_cast<int>(k), static_cast<std::size_t>(BlocksOf(r.size())),
                    static_cast<uint8_t>(inLast + 1));
  }
  writer.Finish(CvtSignature::kPrg);
  return {writer.Bytes().begin(), writer.Bytes().end()};
}

}  // namespace

std::vector<uint8_t> PaintDocument(const CardPicture& page, const DocumentLabel& label) {
  std::vector<std::vector<uint8_t>> records;
  const int strips = (page.lines + kStripLines - 1) / kStripLines;
  for (int k = 0; k < strips; ++k) records.push_back(CompactPaint(PaintStripOf(page, k)));
  return FileOf(kPaintKind, label, records);
}

std::vector<uint8_t> PhotoScrapFile(const CardPicture& picture, const DocumentLabel& label) {
  return FileOf(kScrapKind, label, {ScrapChainOf(picture)});
}

std::vector<uint8_t> PhotoAlbumFile(const std::vector<CardPicture>& pages,
                                    const std::vector<std::string>& names,
                                    const DocumentLabel& label) {
  std::vector<std::vector<uint8_t>> records;
  for (const CardPicture& page : pages) records.push_back(ScrapChainOf(page));
  if (pages.size() < static_cast<std::size_t>(kMostAlbumPages))
    records.push_back(AlbumNamesChainOf(names));
  return FileOf(kAlbumKind, label, records);
}

}  // namespace geos::grafin
