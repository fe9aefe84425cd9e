#include "tools/grafout/scrap.h"

#include <algorithm>
#include <string>

#include "frame/bytes.h"
#include "frame/text.h"
#include "tools/grafout/codes.h"

namespace geos::grafout {

std::string ScrapDecoder::Tag() const { return "$" + FormatHex(Chain(), 2); }

// Plain chain bytes, except that the bytes of a pattern are handed out again
// while replays are due. False at the chain end.
bool ScrapDecoder::NextCodeByte(uint8_t& b) {
  std::optional<uint8_t> got = ReadByte();
  if (!got) return false;
  b = *got;
  if (replay_.due > 0 && Cursor() == replay_.end) {
    --replay_.due;
    SetCursor(replay_.start);
  }
  return true;
}

// One code; false when decoding ends.
bool ScrapDecoder::DecodeCode(uint8_t c) {
  ScrapPicture& p = picture_;
  if (c <= kScrapLastRepeat) {
    if (c == 0) RecordPositioned("rep[0] at ", p.count);  // replaces an earlier one
    uint8_t v;
    if (!NextCodeByte(v)) {
      FirstMessage(Tag() + " too short");
      return false;
    }
    std::fill_n(p.data.begin() + p.count, c, v);
    p.count = static_cast<uint16_t>(p.count + c);
    return true;
  }
  if (c <= kScrapLastLiteral) {
    int n = c - kScrapLiteralBase;
    if (n == 0 && !HasMessage()) RecordPositioned("ind[0] at ", p.count);
    for (int i = 0; i < n; ++i) {
      uint8_t b;
      if (!NextCodeByte(b)) {
        FirstMessage(Tag() + " too short");
        return false;
      }
      p.data[p.count++] = b;
    }
    return true;
  }
  if (replay_.due > 0) {
    FirstMessage("com[] within compression in " + Tag());
    return false;
  }
  // As GEOS's own BitmapUp reads it: the count R comes first (read directly,
  // never replayed), then L = c - 220 code bytes that are decoded R times.
  int length = c - kScrapPatternBase;
  std::optional<uint8_t> passes = ReadByte();
  if (!passes) {
    SetMessage(Tag() + " too short");
    return false;
  }
  if (*passes == 0 && !HasMessage()) RecordPositioned("com[0] at ", p.count);
  replay_.start = Cursor();
  replay_.end = replay_.start + length;
  replay_.due = *passes > 0 ? *passes - 1 : 0;  // R = 0 is decoded once
  return true;
}

void ScrapDecoder::DecodeChain() {
  ScrapPicture& p = picture_;
  p = ScrapPicture{};
  replay_ = Replay{};

  // The header: the width in cards, then the height in lines as a word.
  uint8_t header[2];
  if (ReadBytes(std::span(header, 1)) != 1) {
    SetMessage(Tag() + " too short");
    return;
  }
  p.width = header[0];
  if (p.width == 0) {
    SetMessage(Tag() + " has no width");
    return;
  }
  p.pixelWidth = static_cast<uint16_t>(p.width * 8);
  if (p.pixelWidth > kScrapMaxWidth * 8) {
    SetMessage(Tag() + " too wide");
    return;
  }
  if (ReadBytes(std::span(header, 2)) != 2) {
    SetMessage(Tag() + " too short");
    return;
  }
  p.height = ReadWord(header, 0);
  if (p.height > kScrapMaxHeight) {
    SetMessage(Tag() + " too high");
    return;
  }
  p.bitmapSize = static_cast<uint16_t>(p.width * p.height);
  p.expectedSize = static_cast<uint16_t>(p.bitmapSize + p.bitmapSize / 8);

  for (;;) {
    uint8_t c;
    if (!NextCodeByte(c)) {
      if (p.count != p.expectedSize) FirstMessage(Tag() + " has wrong size");
      return;
    }
    if (!DecodeCode(c)) return;
    if (p.count > kScrapLimit) {
      FirstMessage(Tag() + " too long");
      return;
    }
  }
}

void ScrapDecoder::NormaliseFault() {
  const int32_t count = picture_.count;
  if (Fault().faultCount < 0 || Fault().faultCount > count) SetFaultCount(count);
}

int ScrapDecoder::Rows() const {
  const ScrapPicture& p = picture_;
  if (p.width == 0 || p.height == 0) return 0;
  int byCount = p.count / p.width / 8;
  int byHeight = (p.height + 7) / 8 - 1;
  return std::min(byCount, byHeight) + 1;
}

int ScrapDecoder::ShownRows(int lines) const {
  const ScrapPicture& p = picture_;
  if (p.width == 0) return 0;
  return std::min(p.count / p.width, lines) / 8 + 1;
}

void ScrapDecoder::RenderRow(int r, PlaneImage& image) {
  const ScrapPicture& p = picture_;
  if (p.width == 0) {
    image.widthMinusOne = image.heightMinusOne = 0xFFFF;  // nothing to show
    image.pixels.clear();
    return;
  }
  int lines = 8;
  if (p.height % 8 != 0 && r == p.height / 8) lines = p.height % 8;
  image.Resize(p.pixelWidth, lines);
  const bool complete = p.Complete();
  if (!complete) NormaliseFault();
  const int64_t faultCount = Fault().faultCount;
  const int width = p.width;
  const std::size_t bytesPerRow = static_cast<std::size_t>(image.BytesPerPlaneRow());
  // The card colours of this row, or the three colours of the positions. A
  // picture refused as too wide still renders in its stored width.
  constexpr int kStoredWidths = 256;
  PlaneMask masks[kStoredWidths][4];
  for (int k = 0; k < width; ++k) {
    const uint8_t colour = complete ? p.At(int64_t{p.bitmapSize} + int64_t{r} * width + k) : 0;
    for (int bit = 0; bit < 4; ++bit) masks[k][bit] = PlaneMaskOf(colour, bit);
  }
  PlaneMask positionMasks[3][4];
  const uint8_t positionColours[3] = {kBlackWhiteColour, kAfterFaultColour, kUnreachedColour};
  for (int n = 0; n < 3; ++n)
    for (int bit = 0; bit < 4; ++bit) positionMasks[n][bit] = PlaneMaskOf(positionColours[n], bit);
  uint8_t* planes = image.pixels.data();
  for (int m = 0; m < lines; ++m) {
    const int64_t first = (int64_t{8} * r + m) * width;
    uint8_t* line = planes + static_cast<std::size_t>(4 * m) * bytesPerRow;
    // The line's bytes; past the buffer they read as 0.
    uint8_t bytes[kStoredWidths];
    if (first + width <= kScrapDataSize) {
      std::copy_n(p.data.data() + first, width, bytes);
    } else {
      for (int k = 0; k < width; ++k) bytes[k] = p.At(first + k);
    }
    for (int k = 0; k < width; ++k) {
      const int64_t i = first + k;
      const PlaneMask* mask = complete               ? masks[k]
                              : i < faultCount       ? positionMasks[0]
                              : i < p.count          ? positionMasks[1]
                                                     : positionMasks[2];
      const uint8_t b = bytes[k];
      // Plane rows go colour bit 3 first.
      line[k] = (b & mask[3].keep) ^ mask[3].flip;
      line[bytesPerRow + k] = (b & mask[2].keep) ^ mask[2].flip;
      line[2 * bytesPerRow + k] = (b & mask[1].keep) ^ mask[1].flip;
      line[3 * bytesPerRow + k] = (b & mask[0].keep) ^ mask[0].flip;
    }
  }
}

bool ScrapDecoder::Search(int offset, int& value, const std::function<void(int)>& tried) {
  const int start = value;
  do {
    value = (value + 1) & 0xFF;
    tried(value);
    PatchByte(offset, static_cast<uint8_t>(value));
    Decode();
    if (Complete()) return true;
  } while (value != start);
  return false;
}

void ScrapDecoder::MakeBlackWhite() {
  ScrapPicture& p = picture_;
  uint16_t count = static_cast<uint16_t>((p.height + p.height / 8) * p.width);
  // A picture refused as too high still carries its stored height; the fill
  // stays inside the buffer.
  p.count = std::min<uint16_t>(count, kScrapDataSize);
  if (p.count > p.bitmapSize)
    std::fill(p.data.begin() + p.bitmapSize, p.data.begin() + p.count, kBlackWhiteColour);
}

}  // namespace geos::grafout
