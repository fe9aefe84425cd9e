#include "tools/fontout/font_size.h"

#include <algorithm>
#include <span>
#include <string>

#include "cvt/layout.h"
#include "cvt/reader.h"
#include "frame/run.h"

namespace geos {
namespace {

LoadedSize loaded;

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

// Loads chain n and checks it as a size of `height` rows.
bool LoadSizeChain(int n, int height, WidthZero widthZero) {
  loaded.size = -1;
  LoadChain(n);
  std::array<uint8_t, font::kHeaderSize> raw{};
  if (ReadChainBytes(raw) < raw.size()) {
    ReportError(SizePrefix(n) + " too short");
    return false;
  }
  FontHeader header = ParseHeader(raw);
  if (auto fault = HeaderFault(header, height, ChainSize(n))) {
    ReportError(SizePrefix(n) + *fault);
    return false;
  }
  std::array<uint8_t, font::kIndexSize> rawIndex{};
  SetChainCursor(header.indexOffset);
  if (ReadChainBytes(rawIndex) < rawIndex.size()) {
    ReportError("read error");
    return false;
  }
  LoadedSize next;
  next.header = header;
  for (int i = 0; i < font::kIndexWords; ++i) next.index[i] = ReadWord(rawIndex, 2 * i);
  if (auto fault = IndexFault(next, widthZero)) {
    ReportError(SizePrefix(n) + *fault);
    return false;
  }
  next.size = n;
  loaded = next;
  return true;
}

// The height byte of chain n's header, nothing when the chain is too short.
std::optional<uint8_t> HeightOfChain(int n) {
  LoadChain(n);
  SetChainCursor(font::kHeight);
  return ReadChainByte();
}

}  // namespace

void StartFontSize() { loaded = LoadedSize{}; }

const LoadedSize& CurrentSize() { return loaded; }
void ForgetSize() { loaded.size = -1; }

bool LoadNextSize(uint8_t& n, WidthZero widthZero) {
  loaded.size = -1;
  while (ChainSize(n) < 0) {
    if (n >= font::kLastSizeChain) return false;  // no more sizes, and no error
    ++n;
  }
  return LoadSizeChain(n, n, widthZero);
}

std::optional<int> MegaFontHeight() {
  for (int chain = font::kMegaFirst; chain <= font::kMegaLast; ++chain) {
    // A chain the reader cannot hold is left to the size loop, which ends
    // the run there after the sizes before it.
    if (ChainSize(chain) < 0 || ChainSize(chain) > kChainBufferSize) return std::nullopt;
  }
  std::optional<uint8_t> first = HeightOfChain(font::kMegaFirst);
  std::optional<uint8_t> second = HeightOfChain(font::kMegaFirst + 1);
  if (!first || !second || *first != *second || *first > font::kMaxRows) return std::nullopt;
  return *first;
}

bool LoadMegaRecord(int chain, int height, WidthZero widthZero) {
  return LoadSizeChain(chain, height, widthZero);
}

std::optional<Glyph> GlyphMetrics(int c) {
  // Character 127 has no word after its own, so no width: it is never drawn.
  if (c < font::kFirstChar || c > font::kLastChar || loaded.size < 0) return std::nullopt;
  int start = loaded.index[c - font::kFirstChar];
  int width = loaded.index[c + 1 - font::kFirstChar] - start;
  if (width <= 0) return std::nullopt;
  return Glyph{start, width, loaded.header.baseline};
}

bool EmptyGlyph(int c) {
  if (c < font::kFirstChar || c > font::kLastChar || loaded.size < 0) return false;
  return loaded.index[c - font::kFirstChar] == loaded.index[c + 1 - font::kFirstChar];
}

void GlyphRow(const Glyph& glyph, int y, int first, int count, uint8_t* out) {
  std::fill(out, out + count, uint8_t{0});
  if (y < 0 || y >= loaded.header.height || loaded.size < 0) return;
  const int64_t row = int64_t{loaded.header.dataOffset} + int64_t{y} * loaded.header.bytesPerLine;
  const int64_t stored = LoadedChainSize();
  std::span<const uint8_t> chain = ChainBuffer();
  for (int x = 0; x < count; ++x) {
    int64_t bit = int64_t{glyph.start} + first + x;
    int64_t at = row + bit / 8;
    if (at >= stored) break;  // the rest of the row lies past the stored bytes
    out[x] = (chain[static_cast<std::size_t>(at)] >> (7 - bit % 8)) & 1;
  }
}

}  // namespace geos
