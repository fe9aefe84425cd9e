#include "picture/paint.h"

#include <algorithm>
#include <string>

#include "frame/text.h"
#include "picture/codes.h"

namespace geos {

std::string PaintDecoder::Tag() const { return "#" + FormatDecimal(Chain(), 0); }

// One code; false when decoding ends.
bool PaintDecoder::DecodeCode(CodeStream& in, uint8_t c) {
  PaintStrip& s = strip_;
  if (c <= kPaintLastLiteral) {
    // A zero byte at the very end is padding, not a fault.
    if (c == 0 && !in.AtEnd() && !HasMessage()) RecordPositioned("ind[0] at ", in, s.count);
    std::size_t got = in.Take(std::span(s.data.data() + s.count, c));
    s.count = static_cast<uint16_t>(s.count + got);
    if (got < c) {
      FirstMessage(Tag() + " too short");
      return false;
    }
    return true;
  }
  if (c <= kPaintLastPattern) {
    uint8_t pattern[kPaintPatternBytes];
    if (in.Take(pattern) < kPaintPatternBytes) {
      FirstMessage(Tag() + " too short");
      return false;
    }
    for (int n = c - kPaintLastLiteral; n > 0; --n) {
      std::copy_n(pattern, kPaintPatternBytes, s.data.begin() + s.count);
      s.count = static_cast<uint16_t>(s.count + kPaintPatternBytes);
    }
    return true;
  }
  int n = c - kPaintRepeatBase;
  if (n == 0 && !HasMessage()) RecordPositioned("rep[0] at ", in, s.count);
  uint8_t v;
  if (!in.Next(v)) {
    FirstMessage(Tag() + " too short");
    return false;
  }
  std::fill_n(s.data.begin() + s.count, n, v);
  s.count = static_cast<uint16_t>(s.count + n);
  return true;
}

void PaintDecoder::FinishStrip() {
  PaintStrip& s = strip_;
  if (HasMessage()) return;
  if (s.count == kPaintBitmapSize) {
    s.count = kPaintStripSize;  // bitmap only: the gap stays zero, colours grey
    return;
  }
  if (s.count != kPaintStripSize) {
    SetMessage(Tag() + " has wrong size");
    return;
  }
  bool gapClear =
      std::all_of(s.data.begin() + kPaintBitmapSize, s.data.begin() + kPaintColourOffset,
                  [](uint8_t b) { return b == 0; });
  if (!gapClear) SetMessage("gap not null in " + Tag());
}

void PaintDecoder::DecodeChain(CodeStream& in) {
  PaintStrip& s = strip_;
  s.count = 0;
  std::fill_n(s.data.begin(), kPaintColourOffset, uint8_t{0});
  std::fill_n(s.data.begin() + kPaintColourOffset, 2 * kPaintCards, kBlackWhiteColour);
  if (in.AtEnd()) {
    s.count = kPaintStripSize;  // an empty or missing chain is a blank strip
    return;
  }
  for (uint8_t c; in.Next(c);) {
    if (!DecodeCode(in, c)) return;
    if (s.count > kPaintLimit) {
      FirstMessage(Tag() + " too long");
      return;
    }
  }
  FinishStrip();
}

// The bitmap byte at position i = r*640 + c*8 + l goes to line l of card
// row r, byte c of the plane rows. The loops work on raw pointers: they are
// the inner loops of every conversion, and of the fuzz targets.
void PaintDecoder::RenderRow(int row, PlaneImage& image) {
  const PaintStrip& s = strip_;
  const bool complete = s.Complete();
  // Without a known fault, grey reaches at most to the end of the bitmap.
  if (!complete && Fault().faultCount < 0)
    SetFaultCount(std::min<int32_t>(s.count, kPaintBitmapSize));
  const int32_t faultCount = Fault().faultCount;
  const int32_t count = s.count;
  auto positionColour = [&](int i) {
    return i < faultCount ? kBlackWhiteColour : i < count ? kAfterFaultColour : kUnreachedColour;
  };
  image.Resize(kPaintWidth, 8);
  const std::size_t bytesPerRow = static_cast<std::size_t>(image.BytesPerPlaneRow());
  const uint8_t* bitmap = s.data.data() + row * kPaintBitmapSize / 2;
  const uint8_t* colours = s.data.data() + kPaintColourOffset + row * kPaintCards;
  uint8_t* planes = image.pixels.data();
  for (int c = 0; c < kPaintCards; ++c) {
    const int first = row * kPaintBitmapSize / 2 + c * 8;
    // A card has one colour, except where a fault position or the decoded
    // count falls inside it.
    uint8_t colour = complete ? colours[c] : positionColour(first);
    const bool oneColour = complete || positionColour(first + 7) == colour;
    PlaneMask masks[4];
    for (int bit = 0; bit < 4; ++bit) masks[bit] = PlaneMaskOf(colour, bit);
    const uint8_t* card = bitmap + 8 * c;
    for (int l = 0; l < 8; ++l) {
      if (!oneColour && positionColour(first + l) != colour) {
        colour = positionColour(first + l);
        for (int bit = 0; bit < 4; ++bit) masks[bit] = PlaneMaskOf(colour, bit);
      }
      const uint8_t b = card[l];
      // Plane rows go colour bit 3 first.
      uint8_t* line = planes + 4 * l * bytesPerRow + c;
      line[0] = (b & masks[3].keep) ^ masks[3].flip;
      line[bytesPerRow] = (b & masks[2].keep) ^ masks[2].flip;
      line[2 * bytesPerRow] = (b & masks[1].keep) ^ masks[1].flip;
      line[3 * bytesPerRow] = (b & masks[0].keep) ^ masks[0].flip;
    }
  }
}

// The gap that a pattern or repeat code would have to fill: to the end of
// the bitmap, or to the end of the strip once the bitmap is full.
int PaintDecoder::Need() const {
  int need = kPaintBitmapSize - strip_.count;
  if (need < 0) need = kPaintStripSize - strip_.count;
  return need;
}

void PaintDecoder::Set(int offset, int value) {
  PatchByte(offset, static_cast<uint8_t>(value));
  Decode();
}

bool PaintDecoder::Search(int offset, int& value, const std::function<void(int)>& tried) {
  // Literal runs are tried one by one; for a pattern or repeat code the count
  // that closes the gap is worked out from one decoding and set at once. Each
  // pass over the end of a range counts as one try.
  int tries = 0;
  for (;;) {
    value = (value + 1) & 0xFF;
    tried(value);
    Set(offset, value);
    if (value <= kPaintLastLiteral) {
      if (strip_.count == kPaintStripSize) return true;
    } else if (value <= kPaintLastPattern) {
      int need = Need();
      if (need < 0 || need % kPaintPatternBytes != 0 ||
          need / kPaintPatternBytes + value > kPaintLastPattern) {
        value = kPaintLastPattern;
      } else {
        value = need / kPaintPatternBytes + value;
        Set(offset, value);
        return true;
      }
    } else {
      int need = Need();
      if (need < 0 || need + value > kPaintLastRepeat) {
        value = kPaintLastRepeat;
      } else {
        value = need + value;
        Set(offset, value);
        return true;
      }
    }
    if (value == kPaintLastLiteral || value == kPaintLastPattern || value == kPaintLastRepeat) {
      if (++tries > 3) return false;
    }
  }
}

// Decoding starts from grey colours, so the cards it never reached are grey
// already.
void PaintDecoder::TakeAsComplete() { strip_.count = kPaintStripSize; }

bool PaintDecoder::AcceptGap() {
  if (!Complete()) return false;
  std::fill(strip_.data.begin() + kPaintBitmapSize, strip_.data.begin() + kPaintColourOffset, 0);
  return true;
}

}  // namespace geos
