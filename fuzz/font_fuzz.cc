// Arbitrary point-size chains in a GEOS font held in memory, run through the
// whole of FONTOUT: every size is checked and the sound ones drawn, the
// pictures going to the discarded standard output.
#include <cstdint>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/font_input.h"
#include "fuzz/fuzz.h"
#include "fuzz/reader_once.h"
#include "tools/fontout/font_picture.h"
#include "tools/fontout/font_size.h"
#include "tools/fontout/fontout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::fuzz::StartReaderOnce();
  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    geos::StartFontSize();
    geos::StartDrawing();
    geos::OpenConvertedBytes("FONT.CVT", geos::fuzz::FontFileFromChains({data, size}));
    geos::ConvertFont("");
  });
  if (geos::ConvertedOpen()) geos::fuzz::RunQuietly([] { geos::CloseConverted(); });
  return 0;
}
