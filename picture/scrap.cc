#include "picture/scrap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frame/bytes.h"
#include "frame/text.h"
#include "picture/codes.h"

namespace geos {

std::string ScrapDecoder::Tag() const { return "$" + FormatHex(Chain(), 2); }

// Plain chain bytes, except that the bytes of a pattern are handed out again
// while replays are due. False at the chain end.
bool ScrapDecoder::NextCodeByte(CodeStream& in, uint8_t& b) {
  if (!in.Next(b)) return false;
  if (replay_.due > 0 && in.Position() == replay_.end) {
    --replay_.due;
    in.Seek(replay_.start);
  }
  return true;
}

// One code; false when decoding ends.
bool ScrapDecoder::DecodeCode(CodeStream& in, uint8_t c) {
  ScrapPicture& p = picture_;
  if (c <= kScrapLastRepeat) {
    if (c == 0) RecordPositioned("rep[0] at ", in, p.count);  // replaces an earlier one
    uint8_t v;
    if (!NextCodeByte(in, v)) {
      FirstMessage(Tag() + " too short");
      return false;
    }
    std::fill_n(p.data.begin() + p.count, c, v);
    p.count = static_cast<uint16_t>(p.count + c);
    return true;
  }
  if (c <= kScrapLastLiteral) {
    int n = c - kScrapLiteralBase;
    if (n == 0 && !HasMessage()) RecordPositioned("ind[0] at ", in, p.count);
    if (replay_.due == 0) {
      // No pattern to hand out again: the bytes come straight from the chain.
      std::size_t got = in.Take(std::span(p.data.data() + p.count, static_cast<std::size_t>(n)));
      p.count = static_cast<uint16_t>(p.count + got);
      if (got < static_cast<std::size_t>(n)) {
        FirstMessage(Tag() + " too short");
        return false;
      }
      return true;
    }
    for (int i = 0; i < n; ++i) {
      uint8_t b;
      if (!NextCodeByte(in, b)) {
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
  uint8_t passes;
  if (!in.Next(passes)) {
    SetMessage(Tag() + " too short");
    return false;
  }
  if (passes == 0 && !HasMessage()) RecordPositioned("com[0] at ", in, p.count);
  replay_.start = in.Position();
  replay_.end = replay_.start + length;
  replay_.due = passes > 0 ? passes - 1 : 0;  // R = 0 is decoded once
  return true;
}

void ScrapDecoder::DecodeChain(CodeStream& in) {
  ScrapPicture& p = picture_;
  p = ScrapPicture{};
  replay_ = Replay{};

  // The header: the width in cards, then the height in lines as a word.
  uint8_t header[2];
  if (in.Take(std::span(header, 1)) != 1) {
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
  if (in.Take(std::span(header, 2)) != 2) {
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
    if (!NextCodeByte(in, c)) {
      if (p.count != p.expectedSize) FirstMessage(Tag() + " has wrong size");
      return;
    }
    if (!DecodeCode(in, c)) return;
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

namespace {

// The widest picture a stored width gives: 255 cards. A picture refused as
// too wide still shows in that width.
constexpr int kStoredWidths = 256;

// The masks of a line's cards: each card's own (a complete picture's colour
// bytes), or those of one colour for all of them.
struct LineMasks {
  const uint8_t (*keep)[kStoredWidths] = nullptr;
  const uint8_t (*flip)[kStoredWidths] = nullptr;
  uint8_t colour = 0;  // when keep is null
};

// The four plane rows of a line of bitmap bytes, colour bit 3 first, for
// the cards from `from` to `to`: plane = (bitmap & keep) ^ flip, eight cards
// at a time while it can.
void MaskLine(uint8_t* line, std::size_t bytesPerRow, const uint8_t* bitmap, int from, int to,
              const LineMasks& masks) {
  for (int bit = 0; bit < 4 && from < to; ++bit) {
    uint8_t* plane = line + static_cast<std::size_t>(3 - bit) * bytesPerRow;
    const PlaneMask one = PlaneMaskOf(masks.colour, bit);
    const uint64_t keepAll = 0x0101010101010101u * one.keep;
    const uint64_t flipAll = 0x0101010101010101u * one.flip;
    const uint8_t* keep = masks.keep ? masks.keep[bit] : nullptr;
    const uint8_t* flip = masks.flip ? masks.flip[bit] : nullptr;
    int at = from;
    for (uint64_t b, k = keepAll, f = flipAll; at + 8 <= to; at += 8) {
      std::memcpy(&b, bitmap + at, 8);
      if (keep) {
        std::memcpy(&k, keep + at, 8);
        std::memcpy(&f, flip + at, 8);
      }
      b = (b & k) ^ f;
      std::memcpy(plane + at, &b, 8);
    }
    for (; at < to; ++at) {
      const uint8_t k = keep ? keep[at] : one.keep;
      const uint8_t f = flip ? flip[at] : one.flip;
      plane[at] = static_cast<uint8_t>((bitmap[at] & k) ^ f);
    }
  }
}

// The card of a line (its first byte at stream position `first`) that
// stream position `at` falls on: 0 before the line, `width` behind it.
int CardOf(int64_t at, int64_t first, int width) {
  if (at <= first) return 0;
  return at - first >= width ? width : static_cast<int>(at - first);
}

}  // namespace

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
  // From a picture's first rendering on, complete or not, its fault count
  // is at most the count decoded at that time: a picture refused before its
  // first code has no size to be complete against and shows its black and
  // white bytes after that fault.
  NormaliseFault();
  const bool complete = p.Complete();
  const int width = p.width;
  const std::size_t bytesPerRow = static_cast<std::size_t>(image.BytesPerPlaneRow());
  // A complete picture: the masks of each card's colour byte.
  uint8_t keep[4][kStoredWidths], flip[4][kStoredWidths];
  if (complete) {
    for (int k = 0; k < width; ++k) {
      const uint8_t colour = p.At(int64_t{p.bitmapSize} + int64_t{r} * width + k);
      for (int bit = 0; bit < 4; ++bit) {
        const PlaneMask mask = PlaneMaskOf(colour, bit);
        keep[bit][k] = mask.keep;
        flip[bit][k] = mask.flip;
      }
    }
  }
  const int64_t faultCount = Fault().faultCount;
  const int64_t count = p.count;
  for (int m = 0; m < lines; ++m) {
    const int64_t first = (int64_t{8} * r + m) * width;
    // The line's bytes; past the buffer they read as 0.
    uint8_t beyond[kStoredWidths];
    const uint8_t* bitmap = beyond;
    if (first + width <= kScrapDataSize) {
      bitmap = p.data.data() + first;
    } else {
      for (int k = 0; k < width; ++k) beyond[k] = p.At(first + k);
    }
    uint8_t* line = image.pixels.data() + static_cast<std::size_t>(4 * m) * bytesPerRow;
    if (complete) {
      MaskLine(line, bytesPerRow, bitmap, 0, width, {keep, flip});
      continue;
    }
    // The colours of the positions: grey up to the fault, light red on blue
    // up to the count, black beyond.
    const int atFault = CardOf(faultCount, first, width);
    const int atCount = CardOf(count, first, width);
    MaskLine(line, bytesPerRow, bitmap, 0, atFault, {.colour = kBlackWhiteColour});
    MaskLine(line, bytesPerRow, bitmap, atFault, atCount, {.colour = kAfterFaultColour});
    MaskLine(line, bytesPerRow, bitmap, atCount, width, {.colour = kUnreachedColour});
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
  if (p.expectedSize > 0) {
    // A picture whose header was sound: complete, every colour a card row
    // reads grey, also that of a partial last card row, which lies behind
    // the expected size when the height is no multiple of 8.
    const int rows = (p.height + 7) / 8;
    std::fill_n(p.data.begin() + p.bitmapSize, rows * p.width, kBlackWhiteColour);
    p.count = p.expectedSize;
    return;
  }
  uint16_t count = static_cast<uint16_t>((p.height + p.height / 8) * p.width);
  // A picture refused as too high still carries its stored height; the fill
  // stays inside the buffer.
  p.count = std::min<uint16_t>(count, kScrapDataSize);
  if (p.count > p.bitmapSize)
    std::fill(p.data.begin() + p.bitmapSize, p.data.begin() + p.count, kBlackWhiteColour);
}

}  // namespace geos
