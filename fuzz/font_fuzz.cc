// Arbitrary point-size chains in a GEOS font, run through the whole of
// FONTOUT: every size is checked and the sound ones drawn.
#include <cstdint>

#include "fuzz/font_input.h"
#include "fuzz/fuzz.h"
#include "tools/fontout/fontout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> file = geos::fuzz::FontFileFromChains({data, size});
  std::string path = geos::fuzz::WriteInputFile(file.data(), file.size(), "font.cvt");
  geos::fuzz::RunQuietly([&] { geos::RunFontout({path}); });
  return 0;
}
