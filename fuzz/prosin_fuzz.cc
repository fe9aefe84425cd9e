// Arbitrary bytes as a PC text through PROSIN's character reader and page
// layout, as UTF-8 or Latin-1, with either character table; every document
// it makes must be read by PROSOUT's decoder without an error. Mode bit 3
// sets the text in a font of one width (the mode's high nibble, 0 to 15)
// and puts the text's first line into header and footer.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz/decode_check.h"
#include "tools/prosin/characters.h"
#include "tools/prosin/prosin.h"
#include "tools/prosin/text_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const bool latin1 = (mode & 1) != 0;
  const bool german = (mode & 2) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const geos::prosin::GeosText geosText = geos::prosin::GeosTextOf(text, latin1, german);
  if (geosText.badLine != 0) return 0;
  // Only the characters the pages may hold come out of the reader.
  for (char c : geosText.text) {
    const auto b = static_cast<uint8_t>(c);
    if (!((b >= 0x20 && b <= 0x7E) || c == '\t' || c == '\n' || c == '\r' || c == '\f'))
      __builtin_trap();
  }
  geos::prosin::FontMetrics font = geos::prosin::BswNine();
  geos::prosin::DocumentEdges edges;
  if ((mode & 8) != 0) {
    font.widths.fill(static_cast<uint8_t>(mode >> 4));
    const std::string_view first =
        std::string_view(geosText.text)
            .substr(0, std::min(geosText.text.find_first_of("\n\f"), std::size_t{200}));
    geos::prosin::EdgeRecord edge = geos::prosin::EdgeRecordOf(first, geos::prosin::Ruler{}, font);
    edges.header = edge.bytes;
    edges.footer = edge.bytes;
    edges.headerHeight = edges.footerHeight = edge.height;
  }
  const geos::prosin::PagedText paged =
      geos::prosin::PagesOfText(geosText.text, geos::prosin::Ruler{}, font);
  if (paged.pages.empty()) __builtin_trap();
  if (paged.tooManyAt != 0) return 0;
  const std::vector<uint8_t> file =
      geos::prosin::GeoWriteFile(paged.pages, "FUZZ", 0, "from FUZZ.TXT", edges);
  geos::fuzz::ExpectReadBack(file, german, (mode & 4) != 0);
  return 0;
}
