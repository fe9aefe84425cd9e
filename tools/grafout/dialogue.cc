#include "tools/grafout/dialogue.h"

#include <cctype>

#include "cvt/reader.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/screen.h"
#include "tools/grafout/paint.h"
#include "tools/grafout/scrap.h"
#include "tools/grafout/screen.h"

namespace geos::grafout {
namespace {

char UpperKey() { return static_cast<char>(std::toupper(static_cast<unsigned char>(ReadCommandKey()))); }

// Reads keys until one of `allowed` comes (upper-cased).
char KeyOf(std::string_view allowed) {
  for (;;) {
    char key = UpperKey();
    if (allowed.find(key) != std::string_view::npos) return key;
  }
}

// The byte of the loaded chain that a correction changes. The fault offset
// is always that of a byte the decoder read; anything else is a broken
// invariant, not a user's doing.
uint8_t& ChainByte(int offset) {
  if (offset < 0 || offset >= LoadedChainSize()) RaiseInternal(kRangeFault, kUnitTool, 4);
  return ChainBuffer()[offset];
}

// The value after a correction key: + and - by one, * and / by 16, modulo 256.
int Stepped(int value, char key) {
  switch (key) {
    case '+': return (value + 1) & 0xFF;
    case '-': return (value - 1) & 0xFF;
    case '*': return (value + 16) & 0xFF;
    case '/': return (value - 16) & 0xFF;
    default: return value;
  }
}

// The gap that a pattern or repeat code would have to fill: to the end of
// the bitmap, or to the end of the strip once the bitmap is full.
int PaintNeed() {
  int need = kPaintBitmapSize - Strip().count;
  if (need < 0) need = kPaintStripSize - Strip().count;
  return need;
}

}  // namespace

std::string ErrorLine(const std::string& message) {
  return "CORRECT: " + message + "  [Press '?' for menue]";
}

std::string CorrectionMenu(int value, int count) {
  return "CORRECT: <c>orrect  <+>1  <->1  <*>+16  </>-16  <d>one  <u>ndo  [" + FormatHex(value, 2) +
         "]  size=" + FormatDecimal(count, 4);
}

std::string SearchLine(int value) { return "CORRECT: $" + FormatHex(value, 2); }

int ChooseLevel() {
  ShowStatus(kLevelPrompt);
  return KeyOf("0123") - '0';
}

// ---- compacted bitmaps --------------------------------------------------------

int ScrapDialogue(int level) {
  char key = 'E';
  while (key != 'D') {
    switch (key) {
      case '?':
        ShowStatus(kScrapMenu);
        break;
      case 'E':
        ShowStatus(ScrapFault().message.empty() ? kNoErrorLine : ErrorLine(ScrapFault().message));
        break;
      case 'L':
        level = ChooseLevel();
        if (level != kLevelNone) return level;
        level = kLevelCorrect;
        ShowStatus(kScrapMenu);
        break;
      case 'C':
        if (ScrapFault().faultOffset < 0) {
          ShowStatus(kNoPositionLine);
        } else {
          ScrapByteCorrection(ScrapFault().faultOffset);
          ShowStatus(kScrapMenu);
        }
        break;
      default:
        break;
    }
    key = UpperKey();
  }
  return kLevelCorrect;
}

void ScrapAutoSearch(int& value, int offset) {
  const int start = value;
  do {
    value = (value + 1) & 0xFF;
    ShowStatus(SearchLine(value));
    ChainByte(offset) = static_cast<uint8_t>(value);
    DecodeScrap();
    if (Scrap().count == Scrap().expectedSize) {
      ShowScrap();
      return;
    }
  } while (value != start);
}

void ScrapByteCorrection(int offset) {
  const uint8_t old = ChainByte(offset);
  int value = old;
  ScrapAutoSearch(value, offset);
  for (;;) {
    ShowStatus(CorrectionMenu(value, Scrap().count));
    char key = KeyOf("*+-/CDU");
    if (key == 'D') return;
    if (key == 'C') {
      ScrapAutoSearch(value, offset);
      continue;
    }
    if (key == 'U') {
      ChainByte(offset) = old;
      DecodeScrap();
      ShowScrap();
      return;
    }
    value = Stepped(value, key);
    ChainByte(offset) = static_cast<uint8_t>(value);
    DecodeScrap();
    ShowScrap();
  }
}

// ---- geoPaint strips ----------------------------------------------------------

void SetPaintByte(int offset, int value, int y) {
  ChainByte(offset) = static_cast<uint8_t>(value);
  DecodePaintChain();
  RenderPaintStrip();
  DrawImage(0, y, StripImage());
  // The lower half of an earlier 32-line drawing of this strip may still show.
  if (StripImage().Lines() == kStripLines) {
    FillRectangle(0, y + kStripLines, kScreenWidth - 1, y + 2 * kStripLines - 1, 0);
  }
}

void PaintAutoSearch(int& value, int offset, int y) {
  // Literal runs are tried one by one; for a pattern or repeat code the count
  // that closes the gap is worked out from one decoding and set at once. Each
  // pass over the end of a range counts as one try.
  int tries = 0;
  for (;;) {
    value = (value + 1) & 0xFF;
    ChainByte(offset) = static_cast<uint8_t>(value);
    DecodePaintChain();
    ShowStatus(SearchLine(value));
    if (value <= 64) {
      if (Strip().count == kPaintStripSize) {
        SetPaintByte(offset, value, y);
        return;
      }
    } else if (value <= 127) {
      int need = PaintNeed();
      if (need < 0 || need % 8 != 0) {
        value = 127;
      } else if (need / 8 + value > 127) {
        value = 127;
      } else {
        value = need / 8 + value;
        SetPaintByte(offset, value, y);
        return;
      }
    } else {
      int need = PaintNeed();
      if (need < 0 || need + value > 255) {
        value = 255;
      } else {
        value = need + value;
        SetPaintByte(offset, value, y);
        return;
      }
    }
    if (value == 64 || value == 127 || value == 255) {
      if (++tries > 3) return;
    }
  }
}

void PaintByteCorrection(int offset, int y) {
  const uint8_t old = ChainByte(offset);
  int value = old == 0 ? 65 : old;
  PaintAutoSearch(value, offset, y);
  for (;;) {
    ShowStatus(CorrectionMenu(value, Strip().count));
    char key = KeyOf("*+-/CDU");
    if (key == 'D') return;
    if (key == 'C') {
      PaintAutoSearch(value, offset, y);
      continue;
    }
    if (key == 'U') {
      SetPaintByte(offset, old, y);
      return;
    }
    value = Stepped(value, key);
    SetPaintByte(offset, value, y);
  }
}

int PaintDialogue(int level, int y) {
  char key = 'E';
  while (key != 'D') {
    switch (key) {
      case '?':
        ShowStatus(kPaintMenu);
        break;
      case 'E':
        ShowStatus(StripFault().message.empty() ? kNoErrorLine : ErrorLine(StripFault().message));
        break;
      case 'L':
        level = ChooseLevel();
        if (level != kLevelNone) return level;
        level = kLevelCorrect;
        ShowStatus(kPaintMenu);
        break;
      case 'C':
        if (StripFault().faultOffset < 0) {
          ShowStatus(kNoPositionLine);
        } else {
          PaintByteCorrection(StripFault().faultOffset, y);
          ShowStatus(kPaintMenu);
        }
        break;
      case 'G':
        // Accepts a complete strip as decoded, its gap cleared.
        if (Strip().count == kPaintStripSize) {
          for (int i = kPaintBitmapSize; i < kPaintColourOffset; ++i) Strip().data[i] = 0;
          return kLevelNone;
        }
        break;
      default:
        break;
    }
    key = UpperKey();
  }
  return kLevelCorrect;
}

}  // namespace geos::grafout
