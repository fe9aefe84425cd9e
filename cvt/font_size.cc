#include "cvt/font_size.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "cvt/layout.h"
#include "cvt/reader.h"
#include "frame/run.h"

namespace geos {
namespace {

// The eight pixels of a byte of the bit stream, bit 7 first, 1 for a set one.
constexpr std::array<std::array<uint8_t, 8>, 256> MakeBitsOfByte() {
  std::array<std::array<uint8_t, 8>, 256> table{};
  for (int b = 0; b < 256; ++b) {
    for (int i = 0; i < 8; ++i) table[b][i] = static_cast<uint8_t>((b >> (7 - i)) & 1);
  }
  return table;
}
constexpr std::array<std::array<uint8_t, 8>, 256> kBitsOfByte = MakeBitsOfByte();

// The eight pixels of byte b. Through the table's pointer: a byte is always
// inside it, and an index of the array itself is checked on every use in
// builds with bounds checks (the fuzz targets').
const uint8_t* BitsOfByte(unsigned b) { return kBitsOfByte.data()[b & 0xFF].data(); }

// The pixels of the bytes byteAt(at), byteAt(at + 1) and on, to out[0] up
// to out[whole] (a multiple of 8), at advanced past them; returns whole.
// Eight bytes a step, each step unrolled, then one at a time.
template <typename ByteAt>
int CopyWholeGroups(uint8_t* out, int whole, int64_t& at, ByteAt byteAt) {
  int x = 0;
  for (; x + 64 <= whole; x += 64, at += 8) {
    for (int k = 0; k < 8; ++k) std::memcpy(out + x + 8 * k, BitsOfByte(byteAt(at + k)), 8);
  }
  for (; x < whole; x += 8, ++at) std::memcpy(out + x, BitsOfByte(byteAt(at)), 8);
  return x;
}

FontHeader ParseHeader(std::span<const uint8_t, font::kHeaderSize> raw) {
  FontHeader h;
  h.baseline = raw[font::kBaseline];
  h.bytesPerLine = ReadWord(raw, font::kBytesPerLine);
  h.height = raw[font::kHeight];
  h.indexOffset = ReadWord(raw, font::kIndexOffset);
  h.dataOffset = ReadWord(raw, font::kDataOffset);
  return h;
}

std::string SizePrefix(int n) { return "font " + std::to_string(n); }

// The first header fault, or nothing when the header fits its chain. Sums are
// worked out wide, so no field can wrap another past a check.
std::optional<std::string> HeaderFault(const FontHeader& h, int height, int32_t chainSize) {
  if (h.height != height) return " is in wrong chain";
  if (h.baseline > h.height) return " underline error";
  if (h.indexOffset < font::kHeaderSize) return " header & index crash";
  if (int64_t{h.indexOffset} + font::kIndexSize > h.dataOffset) return " index & stream crash";
  if (int64_t{chainSize} < int64_t{h.height} * h.bytesPerLine + h.dataOffset) {
    return " stream incomplete";
  }
  return std::nullopt;
}

// The first index fault: a picture that begins past the end of a row, or a
// character whose next word lies before its own (or on it, where a width of
// 0 counts as a fault).
std::optional<std::string> IndexFault(const LoadedSize& s, WidthZero widthZero) {
  for (int c = font::kFirstChar; c <= font::kLastChar; ++c) {
    int word = s.index[c - font::kFirstChar];
    int next = s.index[c + 1 - font::kFirstChar];
    const char* reason = nullptr;
    if (word / 8 > s.header.bytesPerLine) {
      reason = " index out of range";
    } else if (next < word || (next == word && widthZero == WidthZero::kFault)) {
      reason = " negativ width";  // spelt as the scripts of users match it: keep the spelling
    }
    if (reason != nullptr) {
      return std::string(" at \"") + static_cast<char>(c) + "\"" + reason;
    }
  }
  return std::nullopt;
}

}  // namespace

bool FontSizes::Refuse(std::string message) {
  fault_ = std::move(message);
  return false;
}

// Loads chain n and checks it as a size of `height` rows.
bool FontSizes::LoadSizeChain(int n, int height, WidthZero widthZero) {
  loaded_.size = -1;
  fault_.clear();
  file_.LoadChain(n);
  std::array<uint8_t, font::kHeaderSize> raw{};
  if (file_.ReadChainBytes(raw) < raw.size()) {
    return Refuse(SizePrefix(n) + " too short");
  }
  FontHeader header = ParseHeader(raw);
  if (auto fault = HeaderFault(header, height, file_.ChainSize(n))) {
    return Refuse(SizePrefix(n) + *fault);
  }
  std::array<uint8_t, font::kIndexSize> rawIndex{};
  file_.SetChainCursor(header.indexOffset);
  if (file_.ReadChainBytes(rawIndex) < rawIndex.size()) {
    return Refuse("read error");
  }
  LoadedSize next;
  next.header = header;
  for (int i = 0; i < font::kIndexWords; ++i) next.index[i] = ReadWord(rawIndex, 2 * i);
  if (auto fault = IndexFault(next, widthZero)) {
    return Refuse(SizePrefix(n) + *fault);
  }
  next.size = n;
  loaded_ = next;
  return true;
}

// The height byte of chain n's header, nothing when the chain is too short.
std::optional<uint8_t> FontSizes::HeightOfChain(int n) {
  file_.LoadChain(n);
  file_.SetChainCursor(font::kHeight);
  return file_.ReadChainByte();
}

bool FontSizes::FindNextChain(uint8_t& n) {
  loaded_.size = -1;
  fault_.clear();
  while (file_.ChainSize(n) < 0) {
    if (n >= font::kLastSizeChain) return false;  // no more sizes, and no error
    ++n;
  }
  return true;
}

bool FontSizes::LoadNextSize(uint8_t& n, WidthZero widthZero) {
  return FindNextChain(n) && LoadSizeChain(n, n, widthZero);
}

std::optional<int> FontSizes::MegaFontHeight() {
  for (int chain = font::kMegaFirst; chain <= font::kMegaLast; ++chain) {
    // A chain the reader cannot hold is left to the size loop, which ends
    // the run there after the sizes before it.
    if (file_.ChainSize(chain) < 0 || file_.ChainSize(chain) > kChainBufferSize)
      return std::nullopt;
  }
  std::optional<uint8_t> first = HeightOfChain(font::kMegaFirst);
  std::optional<uint8_t> second = HeightOfChain(font::kMegaFirst + 1);
  if (!first || !second || *first != *second || *first > font::kMaxRows) return std::nullopt;
  return *first;
}

bool FontSizes::LoadMegaRecord(int chain, int height, WidthZero widthZero) {
  return LoadSizeChain(chain, height, widthZero);
}

std::optional<Glyph> FontSizes::GlyphMetrics(int c) const {
  // Character 127 has no word after its own, so no width: it is never drawn.
  if (c < font::kFirstChar || c > font::kLastChar || loaded_.size < 0) return std::nullopt;
  int start = loaded_.index[c - font::kFirstChar];
  int width = loaded_.index[c + 1 - font::kFirstChar] - start;
  if (width <= 0) return std::nullopt;
  return Glyph{start, width, loaded_.header.baseline};
}

bool FontSizes::EmptyGlyph(int c) const {
  if (c < font::kFirstChar || c > font::kLastChar || loaded_.size < 0) return false;
  return loaded_.index[c - font::kFirstChar] == loaded_.index[c + 1 - font::kFirstChar];
}

void FontSizes::GlyphRow(const Glyph& glyph, int y, int first, int count, uint8_t* out) const {
  if (count <= 0) return;
  const int64_t row = int64_t{loaded_.header.dataOffset} + int64_t{y} * loaded_.header.bytesPerLine;
  const int64_t stored =
      std::min<int64_t>(file_.LoadedChainSize(), static_cast<int64_t>(file_.ChainBuffer().size()));
  const uint8_t* chain = file_.ChainBuffer().data();
  const int64_t bit = int64_t{glyph.start} + first;
  if (y < 0 || y >= loaded_.header.height || loaded_.size < 0 || bit < 0 || row >= stored) {
    std::fill(out, out + count, uint8_t{0});
    return;
  }
  // The pixels whose bits lie in the stored bytes; the rest are unset.
  const int n = static_cast<int>(std::clamp<int64_t>((stored - row) * 8 - bit, 0, count));
  std::fill(out + n, out + count, uint8_t{0});
  // Eight pixels at a time from the two bytes they straddle. A whole group
  // ends within the stored bytes; the short one at the end may not, and a
  // byte past them reads as 0 (its bits lie beyond n).
  const uint8_t* bytes = chain + row;
  const int64_t storedBytes = stored - row;
  const int shift = static_cast<int>(bit % 8);
  const int whole = n / 8 * 8;
  int64_t at = bit / 8;
  int x = 0;
  if (shift == 0) {
    x = CopyWholeGroups(out, whole, at, [bytes](int64_t i) { return bytes[i]; });
  } else {
    x = CopyWholeGroups(out, whole, at, [bytes, shift](int64_t i) {
      return static_cast<uint8_t>((static_cast<unsigned>(bytes[i]) << 8 | bytes[i + 1]) >>
                                  (8 - shift));
    });
  }
  if (x < n) {
    unsigned v = static_cast<unsigned>(bytes[at]) << shift;
    if (shift != 0 && at + 1 < storedBytes) v |= bytes[at + 1] >> (8 - shift);
    std::memcpy(out + x, BitsOfByte(v), static_cast<std::size_t>(n - x));
  }
}

}  // namespace geos
