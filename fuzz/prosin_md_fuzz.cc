// Arbitrary bytes as a Markdown text through libcmark, PROSIN's document of
// it and the page layout, with the German table or not, on the default
// ruler or a narrow one; every image names a picture made from its path
// (or none, for a path beginning with "x"), scaled and encoded as PROSIN
// encodes pictures. Every document it makes must keep geoWrite's limits and
// be read by PROSOUT's decoder without an error.
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/decode_check.h"
#include "tools/prosin/characters.h"
#include "tools/prosin/markdown.h"
#include "tools/prosin/page_layout.h"
#include "tools/prosin/prosin.h"
#include "tools/prosin/scrap_picture.h"

namespace {

// A picture of a size the path gives (up to 400 x 260), in two colours.
geos::prosin::PictureAnswer PictureOf(const std::string& path, int mostWidth, int mostHeight) {
  if (path.empty() || path[0] == 'x') return {std::nullopt, "unable to open picture"};
  unsigned hash = 0;
  for (char c : path) hash = hash * 31 + static_cast<uint8_t>(c);
  geos::RgbPicture p;
  p.width = 1 + static_cast<int>(hash % 400);
  p.height = 1 + static_cast<int>(hash / 400 % 260);
  p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  for (std::size_t i = 0; i < p.pixels.size(); ++i)
    if ((i + hash) % 7 < 3) p.pixels[i] = {255, 255, 255};
  return {geos::prosin::ScrapOfPicture(std::move(p), mostWidth, mostHeight), ""};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const bool german = (mode & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (geos::prosin::FirstNonUtf8Line(text) != 0) return 0;
  geos::prosin::MarkdownSettings settings;
  settings.german = german;
  if ((mode & 2) != 0) {
    settings.ruler.left = 100;
    settings.ruler.right = 160;
    settings.ruler.paragraphMargin = 100;
    settings.ruler.tabs = {120};
  }
  if ((mode & 8) != 0) settings.code = geos::prosin::TextStyle{.fontId = 7, .pointSize = 9};
  settings.loadPicture = PictureOf;
  const geos::prosin::MarkdownDocument md = geos::prosin::DocumentOfMarkdown(text, settings);
  const geos::prosin::PagedDocument paged = geos::prosin::LayOutPages(md.document);
  if (paged.pages.empty()) __builtin_trap();
  if (paged.pictures.size() > static_cast<std::size_t>(geos::prosin::kMostPictures))
    __builtin_trap();
  // geoWrite's own pages stay under 7,000 bytes.
  for (const std::vector<uint8_t>& page : paged.pages)
    if (page.size() >= 7000) __builtin_trap();
  if (paged.tooManyAt != 0) return 0;
  const std::vector<uint8_t> file =
      geos::prosin::GeoWriteFile(paged.pages, "FUZZ", 0, "from FUZZ.MD", {}, paged.pictures);
  geos::fuzz::ExpectReadBack(file, german, (mode & 4) != 0);
  return 0;
}
