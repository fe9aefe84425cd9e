/*
 * Unpacks the codes of one loaded chain into a strip buffer, judges the result and renders it as a
 * four-plane image. DecodePaintChain resets strip and fault, feeds the codes to DecodeCode and,
 * once they run out, lets FinishStrip check the size and the gap. RenderPaintStrip then picks real
 * colours or position colours by the count that decoding left. The steps share one file-level
 * state, so the chain must be loaded before decoding, and a strip must be rendered before the next
 * one is decoded.
 */
#include "tools/grafout/paint.h"

#include <algorithm>
#include <string>

#include "cvt/reader.h"
#include "frame/run.h"
#include "frame/text.h"

namespace geos::grafout {
namespace {

// Codes of a geoPaint strip.
constexpr uint8_t kLastLiteral = 64;  // 0..64: the next c bytes
constexpr uint8_t kLastPattern = 127;  // 65..127: the next 8 bytes, c - 64 times
constexpr uint8_t kRepeatBase = 128;   // 128..255: the next byte, c - 128 times
constexpr int kPatternBytes = 8;

struct PaintState {
  PaintStrip strip;
  DecodeFault fault;
  PlaneImage image;
  uint8_t chain = 0;
} state;

std::string ChainTag() { return "#" + FormatDecimal(state.chain, 0); }

void SetMessage(const std::string& text) {
  if (state.fault.message.empty()) state.fault.message = text;
}

void RecordPositioned(const char* text) {
  // The code byte has already been read, so its own offset is one behind the cursor: a code at
  // offset 2 leaves the cursor at 3.
  state.fault.faultOffset = int32_t{ChainCursor()} - 1;
  state.fault.faultCount = state.strip.count;
  state.fault.message = text + FormatDecimal(state.fault.faultOffset, 0) + " in " + ChainTag();
}

// One code; false when decoding ends.
bool DecodeCode(uint8_t c) {
  PaintStrip& s = state.strip;
  if (c <= kLastLiteral) {
    // A zero byte at the very end is padding, not a fault.
    if (c == 0 && !AtChainEnd() && state.fault.message.empty()) RecordPositioned("ind[0] at ");
    std::size_t got = ReadChainBytes(std::span(s.data.data() + s.count, c));
    // Bytes of a cut-off literal run still count, so rendering can show them.
    s.count = static_cast<uint16_t>(s.count + got);
    if (got < c) {
      SetMessage(ChainTag() + " too short");
      return false;
    }
    return true;
  }
  if (c <= kLastPattern) {
    uint8_t pattern[kPatternBytes];
    if (ReadChainBytes(pattern) < kPatternBytes) {
      SetMessage(ChainTag() + " too short");
      return false;
    }
    // Code 65 writes the pattern once, code 127 writes it 63 times, which is 504 bytes.
    for (int n = c - kLastLiteral; n > 0; --n) {
      std::copy_n(pattern, kPatternBytes, s.data.begin() + s.count);
      s.count = static_cast<uint16_t>(s.count + kPatternBytes);
    }
    return true;
  }
  int n = c - kRepeatBase;
  if (n == 0 && state.fault.message.empty()) RecordPositioned("rep[0] at ");
  // The value byte is consumed even for a count of 0, which keeps the following codes in step. The
  // fault is recorded before this read because its offset is taken from the cursor.
  std::optional<uint8_t> v = ReadChainByte();
  if (!v) {
    SetMessage(ChainTag() + " too short");
    return false;
  }
  std::fill_n(s.data.begin() + s.count, n, *v);
  s.count = static_cast<uint16_t>(s.count + n);
  return true;
}

void FinishStrip() {
  PaintStrip& s = state.strip;
  // With a message already set the count stays as decoded, so a faulty strip of 1280 bytes is not
  // raised to full size.
  if (!state.fault.message.empty()) return;
  if (s.count == kPaintBitmapSize) {
    s.count = kPaintStripSize;  // bitmap only: the gap stays zero, colours grey
    return;
  }
  if (s.count != kPaintStripSize) {
    state.fault.message = ChainTag() + " has wrong size";
    return;
  }
  bool gapClear = std::all_of(s.data.begin() + kPaintBitmapSize,
                              s.data.begin() + kPaintColourOffset, [](uint8_t b) { return b == 0; });
  if (!gapClear) state.fault.message = "gap not null in " + ChainTag();
}

// The bitmap byte at position i goes to line 8r + l, byte c of the strip.
void RenderCards(int cardRows, bool complete) {
  const PaintStrip& s = state.strip;
  PlaneImage& image = state.image;
  const int32_t faultCount = state.fault.faultCount;
  for (int r = 0; r < cardRows; ++r) {
    for (int c = 0; c < kPaintCards; ++c) {
      // For r = 1, c = 2 this is 640 + 16 = 656, the top line of card 2 in the second card row.
      const int first = r * kPaintBitmapSize / 2 + c * 8;
      PlaneMask masks[4];
      uint8_t lastColour = 0;
      for (int l = 0; l < 8; ++l) {
        int i = first + l;
        uint8_t colour;
        if (complete) {
          colour = s.data[kPaintColourOffset + r * kPaintCards + c];
        } else {
          // Bytes from 1448 on are not cleared between strips. Black on black makes both masks 0,
          // so leftovers at or beyond count do not show.
          colour = i < faultCount ? kBlackWhiteColour
                   : i < s.count  ? kAfterFaultColour
                                  : kUnreachedColour;
        }
        // In an incomplete strip the colour goes by byte position and can change inside a card, so
        // the masks follow each change; l == 0 fills them the first time.
        if (l == 0 || colour != lastColour)
          for (int bit = 0; bit < 4; ++bit) masks[bit] = PlaneMaskOf(colour, bit);
        lastColour = colour;
        for (int bit = 0; bit < 4; ++bit)
          image.PlaneRow(8 * r + l, bit)[c] = (s.data[i] & masks[bit].keep) ^ masks[bit].flip;
      }
    }
  }
}

}  // namespace

PaintStrip& Strip() { return state.strip; }
DecodeFault& StripFault() { return state.fault; }
PlaneImage& StripImage() { return state.image; }
void SetStripChain(uint8_t chain) { state.chain = chain; }
uint8_t StripChain() { return state.chain; }

void DecodePaintChain() {
  PaintStrip& s = state.strip;
  state.fault.Clear();
  s.count = 0;
  std::fill_n(s.data.begin(), kPaintColourOffset, uint8_t{0});
  std::fill_n(s.data.begin() + kPaintColourOffset, 2 * kPaintCards, kBlackWhiteColour);
  SetChainCursor(0);
  if (AtChainEnd()) {
    s.count = kPaintStripSize;  // an empty or missing chain is a blank strip
    return;
  }
  for (;;) {
    std::optional<uint8_t> c = ReadChainByte();
    if (!c) break;
    if (!DecodeCode(*c)) return;
    // Checked after each code, so a code starts with at most 2560 bytes in the strip. The longest
    // adds 504, giving 3064, which fits the 3585 bytes of data.
    if (s.count > kPaintLimit) {
      SetMessage(ChainTag() + " too long");
      return;
    }
  }
  FinishStrip();
}

void RenderPaintStrip() {
  PlaneImage& image = state.image;
  if (state.strip.Complete()) {
    image.Resize(kPaintWidth, kStripLines);
    RenderCards(2, true);
    return;
  }
  // A derived count is stored in the fault itself, so callers see it there after rendering.
  DecodeFault& f = state.fault;
  // Without a known fault, grey reaches at most to the end of the bitmap.
  if (f.faultCount < 0) f.faultCount = std::min<int32_t>(state.strip.count, kPaintBitmapSize);
  image.Resize(kPaintWidth, 2 * kStripLines);
  RenderCards(4, false);
}

uint8_t LastPaintChain() {
  // A chain of size 0 counts as existing; only a negative size is passed over.
  for (int k = 126; k >= 0; --k)
    if (ChainSize(k) >= 0) return static_cast<uint8_t>(k);
  Fatal("empty painting");
}

}  // namespace geos::grafout
