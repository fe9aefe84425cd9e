// GRAFOUT's one picture pipeline: each picture, a geoPaint strip or a
// compacted bitmap, is copied from its chain into its decoder, decoded and
// corrected on the screen until it is accepted, treated by its error level,
// shown and written. Owns the order of these steps; the bytes are the
// decoder's, the drawing and the keys the screen's, the file the writer's.
#pragma once

#include <cstdint>
#include <string>

#include "cvt/layout.h"

namespace geos {
class ConvertedFile;
class PictureDecoder;
class PictureWriter;
}  // namespace geos

namespace geos::grafout {

inline constexpr int kLastChain = cvt::kChains - 1;

class PictureScreen;

struct PictureRun {
  ConvertedFile& file;    // the picture file being converted
  PictureScreen& screen;  // the graphics screen, or the quiet one
  PictureWriter& writer;
  int level;         // as the run uses it: 1 to 4 (EffectiveLevel)
  bool waitKey;      // on the screen: a key after each compacted bitmap,
                     // the key prompt at the end of a painting
  std::string name;  // the GEOS file name, for the status lines
};

// Loads chain `chain` of the file and hands the decoder its bytes in
// place (none for a missing chain), read while the chain stays loaded; what
// a correction changes goes into the decoder's own copy.
void LoadPicture(ConvertedFile& file, PictureDecoder& picture, int chain);

// Decodes the loaded picture until it is accepted or a level other than 4
// is chosen, showing it whenever a message came and once more at the end;
// at level 4 the correction dialogue runs on it, after which the status
// line shows `status` again. Returns the picture's level (0: no message).
int DecodeWithCorrection(PictureDecoder& picture, PictureScreen& screen, int runLevel,
                         const std::string& status);

// The geoPaint document of the run, decoded strip by strip in
// `strip`: every chain from 0 to the last one that exists becomes 16 lines of
// the one file `output` (empty: no file), 640 pixels wide; missing chains
// give blank strips. The file is created before any chain is examined.
void ConvertPainting(const PictureRun& run, PictureDecoder& strip, const std::string& output);

// One compacted bitmap from chain `chain` of the run's file, decoded in
// `picture`, into the file `name` (empty: no file); `title`, the picture's
// own name in an album that names its pictures, goes into the status line.
// `last`: the run's last picture, whose key is the run's last.
void ConvertPicture(const PictureRun& run, PictureDecoder& picture, uint8_t chain,
                    const std::string& name, const std::string& title = {}, bool last = true);

// The highest existing chain of the document; "empty painting" when there
// is none.
uint8_t LastPaintChain(const ConvertedFile& file);

}  // namespace geos::grafout
