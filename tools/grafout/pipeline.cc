#include "tools/grafout/pipeline.h"

#include <algorithm>

#include "cvt/reader.h"
#include "frame/run.h"
#include "picture/paint.h"
#include "picture/palette.h"
#include "picture/picture_writer.h"
#include "tools/grafout/dialogue.h"
#include "tools/grafout/error_level.h"
#include "tools/grafout/picture_screen.h"

namespace geos::grafout {
namespace {

// A failure of the writer ends the run through the screen.
void Check(const PictureRun& run, const WriteFailure& failure) {
  if (failure) run.screen.Fail(*failure);
}

void WriteRows(const PictureRun& run, PictureDecoder& picture, int rows) {
  PlaneImage image;
  for (int r = 0; r < rows; ++r) {
    picture.RenderRow(r, image);
    Check(run, run.writer.WriteImage(image));
  }
}

// Seen only when a level was chosen after a correction cleared the fault.
std::string MessageOf(const PictureDecoder& picture) {
  return picture.Fault().message.empty() ? "<UNKNOWN>" : picture.Fault().message;
}

}  // namespace

void LoadPicture(ConvertedFile& file, PictureDecoder& picture, int chain) {
  file.LoadChain(chain);
  const auto size = static_cast<std::size_t>(std::max<int32_t>(file.ChainEnd(), 0));
  picture.LoadInPlace(static_cast<uint8_t>(chain), file.ChainBuffer().first(size));
}

int DecodeWithCorrection(PictureDecoder& picture, PictureScreen& screen, int runLevel,
                         const std::string& status) {
  int level;
  do {
    picture.Decode();
    level = picture.Fault().message.empty() ? kLevelNone : runLevel;
    if (level > kLevelNone) {
      screen.ShowPicture(picture);
      if (level == kLevelCorrect) {
        level = CorrectionDialogue(picture, screen);
        screen.ShowStatus(status);
      }
    }
  } while (level == kLevelCorrect);
  screen.ShowPicture(picture);
  return level;
}

uint8_t LastPaintChain(const ConvertedFile& file) {
  for (int k = kLastChain; k >= 0; --k)
    if (file.ChainSize(k) >= 0) return static_cast<uint8_t>(k);
  Fatal("empty painting");
}

void ConvertPainting(const PictureRun& run, PictureDecoder& strip, const std::string& output) {
  const bool writing = !output.empty();
  if (writing) Check(run, run.writer.Create(output, kC64Palette, kPaintWidth));
  const uint8_t last = LastPaintChain(run.file);
  for (int k = 0; k <= last; ++k) {
    LoadPicture(run.file, strip, k);
    run.screen.Progress();
    const int level = DecodeWithCorrection(strip, run.screen, run.level, run.name);
    const std::string message = MessageOf(strip);
    int rows = strip.Rows();
    if (level == kLevelContinue) {
      run.screen.ShowStatus("*** " + message);
      rows = std::min(rows, kStripRows);  // only the strip's own 16 lines go on
    }
    if (level == kLevelBlackWhite) {
      run.screen.ShowStatus("*** " + message);
      strip.TakeAsComplete();
      rows = strip.Rows();
    }
    // The screen shows what the file gets.
    if (level == kLevelContinue || level == kLevelBlackWhite) run.screen.ShowStripRows(strip, rows);
    if (writing) WriteRows(run, strip, rows);
    if (level == kLevelStop) {
      // The faulty strip is the last one of a valid file.
      if (writing) Check(run, run.writer.Close());
      run.screen.Fail(message);
    }
  }
  if (writing) Check(run, run.writer.Close());
}

void ConvertPicture(const PictureRun& run, PictureDecoder& picture, uint8_t chain,
                    const std::string& name, const std::string& title, bool last) {
  const std::string status = PictureStatus(run.name, chain, title);
  run.screen.StartPicture(status);
  LoadPicture(run.file, picture, chain);
  const int level = DecodeWithCorrection(picture, run.screen, run.level, status);
  const std::string message = MessageOf(picture);
  // The faulty picture is not written.
  if (level == kLevelStop) run.screen.Fail(message);
  if (level == kLevelContinue) run.screen.ShowStatus("*** " + message);
  if (level == kLevelBlackWhite) {
    picture.TakeAsComplete();
    run.screen.ShowPicture(picture);
    run.screen.ShowStatus("*** " + message);
  }
  if (!name.empty()) {
    // A picture refused before its height was read (too wide, or its header
    // cut short) has no line for any level to write: its own fault ends the
    // run, as at level 1, rather than the writer's "no height". A sound
    // header of height 0 has no fault and gets the writer's message; a
    // width of 0 the writer's "no width".
    if (picture.Width() > 0 && picture.Rows() == 0 && !picture.Fault().message.empty())
      run.screen.Fail(message);
    Check(run, run.writer.Create(name, kC64Palette, picture.Width()));
    WriteRows(run, picture, picture.Rows());
    Check(run, run.writer.Close());
  }
  if (run.waitKey) {
    if (level == kLevelNone) run.screen.ShowStatus(status + " DONE");
    run.screen.WaitAnyKey(last);
  }
}

}  // namespace geos::grafout
