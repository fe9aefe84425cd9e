#include "tests/support/font_builder.h"

#include <algorithm>
#include <stdexcept>

namespace geos::test {
namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr int kIndexWords = 96;  // characters 32..127
constexpr int kFontIdOffset = 126;
constexpr int kSizeListOffset = 128;
constexpr int kSizeListWords = 16;

// Grows the chain with zeros when needed, so a write past its end makes it longer.
void Put(Bytes& bytes, std::size_t at, uint8_t value) {
  if (bytes.size() <= at) bytes.resize(at + 1, 0);
  bytes[at] = value;
}

void PutWord(Bytes& bytes, std::size_t at, uint16_t value) {
  Put(bytes, at, static_cast<uint8_t>(value & 0xFF));
  Put(bytes, at + 1, static_cast<uint8_t>(value >> 8));
}

}  // namespace

FontBuilder::FontBuilder() = default;

FontBuilder& FontBuilder::Name(std::string_view geosName) {
  name_ = std::string(geosName);
  return *this;
}

FontBuilder& FontBuilder::Id(uint16_t id) {
  id_ = id;
  return *this;
}

FontBuilder::PointSize& FontBuilder::At(int n) {
  auto it = sizes_.find(n);
  if (it == sizes_.end()) throw std::invalid_argument("no size " + std::to_string(n));
  return it->second;
}

// Replaces whatever was set for n before, damage included, so it has to come before the other
// calls for that size.
FontBuilder& FontBuilder::Size(int n, int baseline, int width) {
  PointSize size;
  size.baseline = baseline;
  for (int c = kFirstChar; c <= kLastChar; ++c) size.glyphs[c] = {width, {}};
  sizes_[n] = size;
  return *this;
}

// The character must lie in 32 to 126, because SizeChain uses c - 32 as its place in the index.
FontBuilder& FontBuilder::Glyph(int n, int c, const std::vector<std::string>& rows) {
  std::size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.size());
  At(n).glyphs[c] = {static_cast<int>(width), rows};
  return *this;
}

FontBuilder& FontBuilder::Width(int n, int c, int width) {
  At(n).glyphs[c] = {width, {}};
  return *this;
}

FontBuilder& FontBuilder::Mega(int height, int baseline, int width) {
  for (int record = 48; record <= 54; ++record) {
    // Starts with one pixel for each character, then widens the sixteen that belong to this
    // record: 'A' (65) goes to 48 + 33 / 16 = 50. Character 126 still falls into 53, so record 54
    // keeps single pixels throughout.
    Size(record, baseline, 1);
    for (int c = kFirstChar; c <= kLastChar; ++c) {
      if (MegaRecord(c) == record) Width(record, c, width);
    }
    // SizeChain would write the record number as the height, so a patch puts the real one in. The
    // bit stream still has as many rows as the record number.
    HeaderByte(record, 3, static_cast<uint8_t>(height));
  }
  return *this;
}

FontBuilder& FontBuilder::MegaGlyph(int c, const std::vector<std::string>& rows) {
  return Glyph(MegaRecord(c), c, rows);
}

FontBuilder& FontBuilder::Layout(int n, uint16_t indexOffset, uint16_t dataOffset) {
  At(n).indexOffset = indexOffset;
  At(n).dataOffset = dataOffset;
  return *this;
}

FontBuilder& FontBuilder::BytesPerLine(int n, uint16_t bytesPerLine) {
  At(n).bytesPerLine = bytesPerLine;
  return *this;
}

FontBuilder& FontBuilder::HeaderByte(int n, int offset, uint8_t value) {
  At(n).patches.emplace_back(offset, value);
  return *this;
}

FontBuilder& FontBuilder::HeaderWord(int n, int offset, uint16_t value) {
  At(n).patches.emplace_back(offset, static_cast<uint8_t>(value & 0xFF));
  At(n).patches.emplace_back(offset + 1, static_cast<uint8_t>(value >> 8));
  return *this;
}

FontBuilder& FontBuilder::IndexWord(int n, int c, uint16_t value) {
  // Changes just the stored word; the pixels stay where the true widths put them.
  At(n).indexWords[c] = value;
  return *this;
}

FontBuilder& FontBuilder::CutChain(int n, std::size_t size) {
  At(n).cut = size;
  return *this;
}

// Drops the rest of the size. SizeChain returns these bytes before it looks at patches or cuts, so
// later damage calls on this chain have no effect.
FontBuilder& FontBuilder::RawChain(int n, const Bytes& data) {
  PointSize size;
  size.raw = data;
  sizes_[n] = size;
  return *this;
}

// Does not look at the built chain, so patches, index words and cuts leave the result as it was.
// Rows that were not drawn come back as '.'.
std::vector<std::string> FontBuilder::Pixels(int n, int c) const {
  const PointSize& size = sizes_.at(n);
  auto g = size.glyphs.find(c);
  if (g == size.glyphs.end() || g->second.width == 0) return {};
  std::vector<std::string> rows;
  for (int y = 0; y < n; ++y) {
    std::string row(static_cast<std::size_t>(g->second.width), '.');
    if (y < static_cast<int>(g->second.rows.size())) {
      const std::string& drawn = g->second.rows[y];
      for (std::size_t x = 0; x < drawn.size() && x < row.size(); ++x) {
        if (drawn[x] == '#') row[x] = '#';
      }
    }
    rows.push_back(row);
  }
  return rows;
}

int FontBuilder::Baseline(int n) const { return sizes_.at(n).baseline; }

Bytes FontBuilder::SizeChain(int n) const {
  auto it = sizes_.find(n);
  if (it == sizes_.end()) throw std::invalid_argument("no size " + std::to_string(n));
  const PointSize& size = it->second;
  if (size.raw) return *size.raw;

  // Bit positions: the characters one after the other, in code order.
  std::vector<uint16_t> index(kIndexWords, 0);
  int bit = 0;
  for (int c = kFirstChar; c <= kLastChar; ++c) {
    index[c - kFirstChar] = static_cast<uint16_t>(bit);
    auto g = size.glyphs.find(c);
    bit += g == size.glyphs.end() ? 0 : g->second.width;
  }
  if (bit > 0xFFFF) throw std::invalid_argument("font wider than 65535 pixels");
  index[kIndexWords - 1] = static_cast<uint16_t>(bit);
  int bytesPerLine = size.bytesPerLine >= 0 ? size.bytesPerLine : (bit + 7) / 8;
  int dataOffset = size.dataOffset >= 0 ? size.dataOffset : size.indexOffset + 2 * kIndexWords;

  Bytes chain(static_cast<std::size_t>(dataOffset + n * bytesPerLine), 0);
  Put(chain, 0, static_cast<uint8_t>(size.baseline));
  PutWord(chain, 1, static_cast<uint16_t>(bytesPerLine));
  Put(chain, 3, static_cast<uint8_t>(n));
  PutWord(chain, 4, size.indexOffset);
  PutWord(chain, 6, static_cast<uint16_t>(dataOffset));
  for (int i = 0; i < kIndexWords; ++i) {
    PutWord(chain, size.indexOffset + 2 * static_cast<std::size_t>(i), index[i]);
  }
  for (const auto& [c, glyph] : size.glyphs) {
    for (int y = 0; y < static_cast<int>(glyph.rows.size()) && y < n; ++y) {
      const std::string& row = glyph.rows[y];
      for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        if (row[x] != '#') continue;
        int b = index[c - kFirstChar] + x;
        std::size_t at = static_cast<std::size_t>(dataOffset + y * bytesPerLine + b / 8);
        if (at < chain.size()) chain[at] |= static_cast<uint8_t>(0x80 >> (b % 8));
      }
    }
  }
  for (const auto& [c, word] : size.indexWords) {
    PutWord(chain, size.indexOffset + 2 * static_cast<std::size_t>(c - kFirstChar), word);
  }
  for (const auto& [offset, value] : size.patches)
    Put(chain, static_cast<std::size_t>(offset), value);
  if (size.cut && *size.cut < chain.size()) chain.resize(*size.cut);
  return chain;
}

std::vector<int> FontBuilder::Chains() const {
  std::vector<int> chains;
  for (const auto& [n, size] : sizes_) chains.push_back(n);
  return chains;
}

CvtBuilder FontBuilder::Cvt() const {
  CvtBuilder cvt;
  cvt.Vlir().GeosType(kGeosTypeFont).Name(name_).Class(name_ + " V1.0");
  cvt.Info(kFontIdOffset, {static_cast<uint8_t>(id_ & 0xFF), static_cast<uint8_t>(id_ >> 8)});
  int listed = 0;
  for (const auto& [n, size] : sizes_) {
    if (listed < kSizeListWords && n > 0 && n < 64) {
      // The low six bits hold the size and the bits above them the id: id 17 and size 10 give 17 *
      // 64 + 10 = 1098, stored as 4A 04. Chains outside 1 to 63, or beyond the sixteenth entry,
      // are left out of the list but still written.
      uint16_t word = static_cast<uint16_t>((id_ << 6) | n);
      cvt.Info(kSizeListOffset + 2 * static_cast<std::size_t>(listed++),
               {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)});
    }
    cvt.Chain(n, SizeChain(n));
  }
  return cvt;
}

Bytes FontBuilder::Build() const { return Cvt().Build(); }
std::string FontBuilder::Write(const std::string& path) const { return Cvt().Write(path); }

FontBuilder PatternFont(const std::string& name, uint16_t id) {
  FontBuilder font = FontBuilder().Name(name).Id(id);
  const int sizes[][2] = {{7, 5}, {9, 6}, {12, 8}};
  for (const auto& [size, baseline] : sizes) {
    font.Size(size, baseline);
    for (int c = 32; c <= 126; ++c) {
      int width = 1 + (c * 7 + size) % 11;
      std::vector<std::string> rows;
      for (int y = 0; y < size; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) row += (x * 5 + y * 3 + c + size) % 4 == 0 ? '#' : '.';
        rows.push_back(row);
      }
      font.Glyph(size, c, rows);
    }
  }
  return font;
}

}  // namespace geos::test
