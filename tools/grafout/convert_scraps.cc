#include "tools/grafout/convert_scraps.h"

#include "cvt/reader.h"
#include "frame/text.h"
#include "tools/grafout/display.h"
#include "tools/grafout/palette.h"
#include "tools/grafout/pcx.h"
#include "tools/grafout/scrap.h"

namespace geos::grafout {
namespace {

struct ScrapRun {
  PictureScreen* screen = nullptr;  // none in a quiet run
  bool waitKey = true;
  int level = kLevelCorrect;
} run;

std::string PictureStatus(uint8_t chain) { return ReadGeosFileName() + " $" + FormatHex(chain, 2); }

// Decodes until the picture is accepted or a level other than 4 is chosen;
// a byte corrected in the dialogue stays in the loaded chain.
int DecodeWithCorrection(uint8_t chain) {
  int level;
  do {
    DecodeScrap();
    level = ScrapFault().message.empty() ? kLevelNone : run.level;
    if (run.screen) {
      run.screen->ShowScrap();
      if (level > kLevelNone) {
        if (level == kLevelCorrect) level = run.screen->ScrapDialogue();
        run.screen->ShowStatus(PictureStatus(chain));
      }
    }
  } while (level == kLevelCorrect);
  return level;
}

void WritePicture(const std::string& name) {
  PcxCreate(name, kC64Palette, Scrap().pixelWidth);
  NormaliseFault();
  int rows = OutputRows();
  for (int r = 0; r < rows; ++r) {
    RenderScrapRow(r);
    PcxWriteImage(ScrapRowImage());
  }
  PcxClose();
}

}  // namespace

void BeginScraps(bool screen, bool waitKey, int level) {
  run = ScrapRun{};
  run.waitKey = waitKey;
  run.level = EffectiveLevel(level, screen);
  if (screen) {
    run.screen = &GraphicsScreen();
    run.screen->Begin(ReadGeosFileName());
    SetScreenOpen(run.screen);
  }
  Scrap() = ScrapPicture{};
  ScrapRowImage() = PlaneImage{};
}

void ConvertBitmapChain(uint8_t chain, const std::string& name) {
  if (run.screen) run.screen->ShowStatus(PictureStatus(chain));
  SetScrapChain(chain);
  LoadChain(chain);
  int level = DecodeWithCorrection(chain);
  DecodeFault& fault = ScrapFault();
  // Seen only when a level was chosen after a correction cleared the fault.
  if (fault.message.empty()) fault.message = "<UNKNOWN>";
  if (level == kLevelStop) GraphicsFatal(fault.message);
  if (level == kLevelContinue && run.screen) run.screen->ShowStatus("*** " + fault.message);
  if (level == kLevelBlackWhite) {
    MakeBlackWhite();
    if (run.screen) {
      run.screen->ShowScrap();
      run.screen->ShowStatus("*** " + fault.message);
    }
  }
  if (!name.empty()) WritePicture(name);
  if (run.screen && run.waitKey) {
    if (level == kLevelNone) run.screen->ShowStatus(PictureStatus(chain) + " DONE");
    run.screen->WaitKey();
  }
}

void EndScraps() {
  ScrapRowImage() = PlaneImage{};
  if (run.screen) {
    SetScreenOpen(nullptr);
    run.screen->Close(false);
    run.screen = nullptr;
  }
}

std::string PictureFileName(const std::string& output, uint8_t chain) {
  if (output.empty()) return {};
  // The new extension keeps the first letter of the old one, then the chain in hex.
  FileNameParts parts = SplitFileName(output);
  char letter = parts.extension.size() > 1 ? parts.extension[1] : 'P';
  return std::string(parts.directory) + std::string(parts.name) + "." + letter +
         FormatHex(chain, 2);
}

}  // namespace geos::grafout
