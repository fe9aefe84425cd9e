// Arbitrary point-size chains in a GEOS font held in memory, run through the
// whole of FONTOUT: every size is checked and the sound ones drawn, as the
// text picture going to the discarded standard output and as BDF files held
// in memory; one input in 256 (by a hash of its bytes) also as the specimen
// PNG, whose drawing and encoding would otherwise take the time (at one
// input in 64, by its size, they took over a third of it on a grown corpus:
// the inputs made from one that drew it mostly kept its size).
// Every size is also measured as PROSIN measures the font it is given.
#include <cstdint>
#include <vector>

#include "cvt/font_size.h"
#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/font_input.h"
#include "fuzz/fuzz.h"
#include "host/files.h"
#include "tools/fontout/font_picture.h"
#include "tools/fontout/fontout.h"
#include "tools/prosin/font_metrics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::OutputFile::KeepOutputsInMemory(true);
  const std::vector<uint8_t> font = geos::fuzz::FontFileFromChains({data, size});
  std::vector<const char*> outputs = {"", "FONT.bdf"};
  if (geos::fuzz::DrawsSpecimen({data, size})) outputs.push_back("FONT.png");
  for (const char* output : outputs) {
    geos::fuzz::RunQuietly([&] {
      geos::StartLanguage();
      geos::ConvertedFile file("FONT.CVT", font);
      geos::ConvertFont(file, output);
    });
  }
  geos::fuzz::RunQuietly([&] {
    geos::StartLanguage();
    geos::ConvertedFile file("FONT.CVT", font);
    for (int pointSize : geos::prosin::FontSizesOf(file)) {
      const geos::prosin::FontMetricsOrError m = geos::prosin::ReadFontMetrics(file, pointSize);
      if (const auto* metrics = std::get_if<geos::prosin::FontMetrics>(&m))
        (void)metrics->Width('W', geos::prosin::kStyleBold);
    }
  });
  return 0;
}
