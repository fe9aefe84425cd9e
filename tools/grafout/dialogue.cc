#include "tools/grafout/dialogue.h"

#include <cctype>
#include <optional>
#include <string>

#include "frame/text.h"
#include "picture/codes.h"
#include "picture/decoder.h"
#include "picture/plane_image.h"
#include "tools/grafout/dialogue_keys.h"
#include "tools/grafout/error_level.h"
#include "tools/grafout/picture_screen.h"

namespace geos::grafout {
namespace {

// "menue" in the two CORRECT lines is spelt as the scripts of users match it: keep the spelling;
// the ERROR line has "menu".
const std::string kNoErrorLine = "CORRECT: no reason  [Press '?' for menue]";
const std::string kNoPositionLine = "ERROR: no error file position found  [Press '?' for menu]";
const std::string kLevelPrompt = "Level: <0> back  <1> stop  <2> continue  <3> continue b/w";

struct Dialogue {
  PictureDecoder& picture;
  PictureScreen& screen;
};

char UpperKey(PictureScreen& screen) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(screen.ReadCommandKey())));
}

// Reads keys (upper-cased) until one is accepted.
template <class Accept>
char KeyWhere(PictureScreen& screen, Accept accept) {
  for (;;) {
    char key = UpperKey(screen);
    if (accept(key)) return key;
  }
}

std::string ErrorLine(const std::string& message) {
  return "CORRECT: " + message + "  [Press '?' for menue]";
}

std::string CorrectionMenu(int value, int count) {
  return "CORRECT: <c>orrect  <+>1  <->1  <*>+16  </>-16  <d>one  <u>ndo  [" + FormatHex(value, 2) +
         "]  size=" + FormatDecimal(count, 4);
}

std::string SearchLine(int value) { return "CORRECT: $" + FormatHex(value, 2); }

// ---- changing the byte at the fault ------------------------------------------------

// The keys that change the value by a step, modulo 256.
struct StepKey {
  char key;
  int step;
};
constexpr StepKey kStepKeys[] = {
    {kKeyPlusOne, 1}, {kKeyMinusOne, -1}, {kKeyPlusSixteen, 16}, {kKeyMinusSixteen, -16}};

const StepKey* StepOf(char key) {
  for (const StepKey& s : kStepKeys)
    if (s.key == key) return &s;
  return nullptr;
}

// The byte set, the picture decoded with it and shown.
void SetByte(Dialogue& d, int offset, int value) {
  d.picture.PatchByte(offset, static_cast<uint8_t>(value));
  d.picture.Decode();
  d.screen.ShowPicture(d.picture);
}

// A search that finds nothing leaves the byte as it was before it, and the
// value and the picture the dialogue shows are that byte's.
void Search(Dialogue& d, int offset, int& value) {
  const uint8_t before = d.picture.Byte(offset);
  if (!d.picture.Search(offset, value, [&](int v) { d.screen.ShowStatus(SearchLine(v)); })) {
    value = before;
    d.picture.PatchByte(offset, before);
    d.picture.Decode();
  }
  d.screen.ShowPicture(d.picture);
}

void ByteCorrection(Dialogue& d, int offset) {
  const uint8_t old = d.picture.Byte(offset);
  int value = d.picture.FirstSearchValue(old);
  Search(d, offset, value);
  for (;;) {
    d.screen.ShowStatus(CorrectionMenu(value, d.picture.Count()));
    char key = KeyWhere(d.screen, [](char k) {
      return StepOf(k) != nullptr || k == kKeyCorrect || k == kKeyDone || k == kKeyUndo;
    });
    if (key == kKeyDone) return;
    if (key == kKeyCorrect) {
      Search(d, offset, value);
      continue;
    }
    if (key == kKeyUndo) {
      SetByte(d, offset, old);
      return;
    }
    value = (value + StepOf(key)->step) & 0xFF;
    SetByte(d, offset, value);
  }
}

// ---- the dialogue's keys --------------------------------------------------------------

std::string Menu(const PictureDecoder& picture);

// Each key's action: the level that ends the dialogue, or nothing to stay.
using Action = std::optional<int> (*)(Dialogue&);

std::optional<int> CorrectByte(Dialogue& d) {
  const int offset = d.picture.Fault().faultOffset;
  if (offset < 0) {
    d.screen.ShowStatus(kNoPositionLine);
  } else {
    ByteCorrection(d, offset);
    d.screen.ShowStatus(Menu(d.picture));
  }
  return std::nullopt;
}

// Accepts a complete strip as decoded, its gap cleared.
std::optional<int> AcceptGap(Dialogue& d) {
  if (d.picture.AcceptGap()) return kLevelNone;
  return std::nullopt;
}

// The level prompt: a digit from kKeyLevelBack (back to the dialogue) to kKeyLastLevel.
std::optional<int> ChooseLevel(Dialogue& d) {
  d.screen.ShowStatus(kLevelPrompt);
  char key = KeyWhere(d.screen, [](char k) { return k >= kKeyLevelBack && k <= kKeyLastLevel; });
  int level = key - kKeyLevelBack;
  if (level != kLevelNone) return level;
  d.screen.ShowStatus(Menu(d.picture));
  return std::nullopt;
}

std::optional<int> ShowError(Dialogue& d) {
  const std::string& message = d.picture.Fault().message;
  d.screen.ShowStatus(message.empty() ? kNoErrorLine : ErrorLine(message));
  return std::nullopt;
}

std::optional<int> Done(Dialogue&) { return kLevelCorrect; }

std::optional<int> ShowMenu(Dialogue& d) {
  d.screen.ShowStatus(Menu(d.picture));
  return std::nullopt;
}

struct DialogueKey {
  char key;
  const char* label;  // as the menu lists it, in this order; null: not listed
  bool gapOnly;       // only for pictures with a gap (geoPaint strips)
  Action action;
};

constexpr DialogueKey kDialogueKeys[] = {
    {kKeyCorrect, "<c>orrect", false, CorrectByte},
    {kKeyGap, "<g>ap", true, AcceptGap},
    {kKeyLevel, "<l>evel", false, ChooseLevel},
    {kKeyError, "<e>rror", false, ShowError},
    {kKeyDone, "<d>one", false, Done},
    {kKeyMenu, nullptr, false, ShowMenu},
};

bool Offered(const DialogueKey& entry, const PictureDecoder& picture) {
  return !entry.gapOnly || picture.HasGap();
}

std::string Menu(const PictureDecoder& picture) {
  std::string menu;
  for (const DialogueKey& entry : kDialogueKeys) {
    if (entry.label == nullptr || !Offered(entry, picture)) continue;
    if (!menu.empty()) menu += "  ";
    menu += entry.label;
  }
  return menu;
}

}  // namespace

int CorrectionDialogue(PictureDecoder& picture, PictureScreen& screen) {
  Dialogue d{picture, screen};
  // The dialogue opens as if the error key had been pressed; other keys are
  // ignored.
  char key = kKeyError;
  for (;;) {
    for (const DialogueKey& entry : kDialogueKeys) {
      if (entry.key != key || !Offered(entry, picture)) continue;
      if (std::optional<int> level = entry.action(d)) return *level;
    }
    key = UpperKey(screen);
  }
}

}  // namespace geos::grafout
