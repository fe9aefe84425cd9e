#include "tools/grafout/scrap.h"

#include <algorithm>
#include <string>

#include "cvt/reader.h"
#include "frame/text.h"

namespace geos::grafout {
namespace {

// Codes of a compacted bitmap.
constexpr uint8_t kLastRepeat = 127;   // 0..127: n times the next byte
constexpr uint8_t kLiteralBase = 128;  // 128..220: the next c - 128 bytes
constexpr uint8_t kLastLiteral = 220;
constexpr uint8_t kPatternBase = 220;  // 221..255: count R, then c - 220 code bytes, R passes

struct Replay {
  int due = 0;     // passes of the pattern still to come after the current one
  int start = 0;   // chain offset of the pattern's first code byte
  int end = 0;     // offset just behind it
};

struct ScrapState {
  ScrapPicture picture;
  DecodeFault fault;
  PlaneImage row;
  uint8_t chain = 0;
  Replay replay;
} state;

std::string ChainTag() { return "$" + FormatHex(state.chain, 2); }

void SetMessage(const std::string& text) {
  if (state.fault.message.empty()) state.fault.message = text;
}

// A fault that names the byte a correction would change (the one just read)
// and lets decoding go on.
void RecordPositioned(const char* text) {
  state.fault.faultOffset = int32_t{ChainCursor()} - 1;
  state.fault.faultCount = state.picture.count;
  state.fault.message = text + FormatDecimal(state.fault.faultOffset, 0) + " in " + ChainTag();
}

// One code; false when decoding ends.
bool DecodeCode(uint8_t c) {
  ScrapPicture& p = state.picture;
  if (c <= kLastRepeat) {
    if (c == 0) RecordPositioned("rep[0] at ");  // replaces an earlier one
    uint8_t v;
    if (!NextCodeByte(v)) {
      SetMessage(ChainTag() + " too short");
      return false;
    }
    std::fill_n(p.data.begin() + p.count, c, v);
    p.count = static_cast<uint16_t>(p.count + c);
    return true;
  }
  if (c <= kLastLiteral) {
    int n = c - kLiteralBase;
    if (n == 0 && state.fault.message.empty()) RecordPositioned("ind[0] at ");
    for (int i = 0; i < n; ++i) {
      uint8_t b;
      if (!NextCodeByte(b)) {
        SetMessage(ChainTag() + " too short");
        return false;
      }
      p.data[p.count++] = b;
    }
    return true;
  }
  if (state.replay.due > 0) {
    SetMessage("com[] within compression in " + ChainTag());
    return false;
  }
  // As GEOS's own BitmapUp reads it: the count R comes first (read directly,
  // never replayed), then L = c - 220 code bytes that are decoded R times.
  int length = c - kPatternBase;
  std::optional<uint8_t> passes = ReadChainByte();
  if (!passes) {
    state.fault.message = ChainTag() + " too short";
    return false;
  }
  if (*passes == 0 && state.fault.message.empty()) RecordPositioned("com[0] at ");
  state.replay.start = ChainCursor();
  state.replay.end = state.replay.start + length;
  state.replay.due = *passes > 0 ? *passes - 1 : 0;  // R = 0 is decoded once
  return true;
}

}  // namespace

ScrapPicture& Scrap() { return state.picture; }
DecodeFault& ScrapFault() { return state.fault; }
PlaneImage& ScrapRowImage() { return state.row; }
void SetScrapChain(uint8_t chain) { state.chain = chain; }
uint8_t ScrapChain() { return state.chain; }

bool NextCodeByte(uint8_t& b) {
  std::optional<uint8_t> got = ReadChainByte();
  if (!got) return false;
  b = *got;
  if (state.replay.due > 0 && ChainCursor() == state.replay.end) {
    --state.replay.due;
    SetChainCursor(static_cast<uint16_t>(state.replay.start));
  }
  return true;
}

void DecodeScrap() {
  ScrapPicture& p = state.picture;
  p = ScrapPicture{};
  state.fault.Clear();
  state.replay = Replay{};
  SetChainCursor(0);

  uint8_t header[2];
  if (ReadChainBytes(std::span(header, 1)) != 1) {
    state.fault.message = ChainTag() + " too short";
    return;
  }
  p.width = header[0];
  if (p.width == 0) {
    state.fault.message = ChainTag() + " has no width";
    return;
  }
  p.pixelWidth = static_cast<uint16_t>(p.width * 8);
  if (p.pixelWidth > kScrapMaxWidth * 8) {
    state.fault.message = ChainTag() + " too wide";
    return;
  }
  if (ReadChainBytes(std::span(header, 2)) != 2) {
    state.fault.message = ChainTag() + " too short";
    return;
  }
  p.height = static_cast<uint16_t>(header[0] | header[1] << 8);
  if (p.height > kScrapMaxHeight) {
    state.fault.message = ChainTag() + " too high";
    return;
  }
  p.bitmapSize = static_cast<uint16_t>(p.width * p.height);
  p.expectedSize = static_cast<uint16_t>(p.bitmapSize + p.bitmapSize / 8);

  for (;;) {
    uint8_t c;
    if (!NextCodeByte(c)) {
      if (p.count != p.expectedSize) SetMessage(ChainTag() + " has wrong size");
      return;
    }
    if (!DecodeCode(c)) return;
    if (p.count > kScrapLimit) {
      SetMessage(ChainTag() + " too long");
      return;
    }
  }
}

void NormaliseFault() {
  DecodeFault& f = state.fault;
  int32_t count = state.picture.count;
  if (f.faultCount < 0 || f.faultCount > count) f.faultCount = count;
}

void RenderScrapRow(int r) {
  const ScrapPicture& p = state.picture;
  PlaneImage& image = state.row;
  if (p.width == 0) {
    image.widthMinusOne = image.heightMinusOne = 0xFFFF;  // nothing to show
    image.pixels.clear();
    return;
  }
  int lines = 8;
  if (p.height % 8 != 0 && r == p.height / 8) lines = p.height % 8;
  image.Resize(p.pixelWidth, lines);
  bool complete = p.Complete();
  if (!complete) NormaliseFault();
  const int64_t faultCount = state.fault.faultCount;
  for (int m = 0; m < lines; ++m) {
    for (int k = 0; k < p.width; ++k) {
      int64_t i = (int64_t{8} * r + m) * p.width + k;
      uint8_t colour;
      if (complete) {
        colour = p.At(int64_t{p.bitmapSize} + int64_t{r} * p.width + k);
      } else {
        colour = i < faultCount ? kBlackWhiteColour
                 : i < p.count  ? kAfterFaultColour
                                : kUnreachedColour;
      }
      uint8_t b = p.At(i);
      for (int bit = 0; bit < 4; ++bit) image.PlaneRow(m, bit)[k] = PlaneByte(b, colour, bit);
    }
  }
}

void MakeBlackWhite() {
  ScrapPicture& p = state.picture;
  uint16_t count = static_cast<uint16_t>((p.height + p.height / 8) * p.width);
  // A picture refused as too high still carries its stored height; the fill
  // stays inside the buffer.
  p.count = std::min<uint16_t>(count, kScrapDataSize);
  if (p.count > p.bitmapSize)
    std::fill(p.data.begin() + p.bitmapSize, p.data.begin() + p.count, kBlackWhiteColour);
}

int OutputRows() {
  const ScrapPicture& p = state.picture;
  if (p.width == 0 || p.height == 0) return 0;
  int byCount = p.count / p.width / 8;
  int byHeight = (p.height + 7) / 8 - 1;
  return std::min(byCount, byHeight) + 1;
}

}  // namespace geos::grafout
