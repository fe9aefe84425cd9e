// The pictures of geoWrite documents for the rich outputs: the compacted
// bitmap of a chain decoded by GRAFOUT's decoder and encoded as a PNG in
// the C64 colours, in memory. Where the PNG goes (a file beside the HTML
// page, a \pngblip in RTF) is the writer's business.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace geos {

struct PicturePng {
  std::string fault;         // why there is no PNG; empty when there is one
  std::vector<uint8_t> png;  // the PNG file's bytes
  uint16_t width = 0;        // pixels
  uint16_t height = 0;
};

// chain: the chain the bytes come from, named in the decoder's messages.
PicturePng EncodePicturePng(uint8_t chain, std::span<const uint8_t> bytes);

}  // namespace geos
