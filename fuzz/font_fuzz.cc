// Arbitrary point-size chains in a GEOS font held in memory, run through the
// whole of FONTOUT: every size is checked and the sound ones drawn, as the
// text picture going to the discarded standard output and as BDF files held
// in memory; one input in 64 (size 64n + 1) also as the specimen PNG, whose
// encoding would otherwise take the time (at one in 16 it took a fifth).
#include <cstdint>
#include <vector>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/font_input.h"
#include "fuzz/fuzz.h"
#include "host/files.h"
#include "tools/fontout/font_picture.h"
#include "cvt/font_size.h"
#include "tools/fontout/fontout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::OutputFile::KeepOutputsInMemory(true);
  const std::vector<uint8_t> font = geos::fuzz::FontFileFromChains({data, size});
  std::vector<const char*> outputs = {"", "FONT.bdf"};
  if (size % 64 == 1) outputs.push_back("FONT.png");
  for (const char* output : outputs) {
    geos::fuzz::RunQuietly([&] {
      geos::StartLanguage();
      geos::ConvertedFile file("FONT.CVT", font);
      geos::ConvertFont(file, output);
    });
  }
  return 0;
}
