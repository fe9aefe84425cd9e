// A compacted bitmap as a PNG in memory: the bytes of one chain (a picture
// of a geoWrite document, of an album) decoded and encoded in the C64
// colours, for outputs that carry their pictures (an HTML page's files, a
// \pngblip in RTF). Where the PNG goes is the caller's business.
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
