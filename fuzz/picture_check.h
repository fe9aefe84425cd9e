// Shared by the fuzz targets of the PC picture readers: what any reading
// must hold (a picture or a reason, never both; every pixel there), and
// for a small picture the road on to GEOS: fitted to cards, compacted,
// and decoded again by GRAFOUT's decoder to the same stream.
#pragma once

#include <cstdlib>

#include "picture/card_fit.h"
#include "picture/rgb_picture.h"
#include "picture/scrap.h"
#include "picture/scrap_encoder.h"

namespace geos::fuzz {

inline void CheckPictureRead(const PictureRead& read) {
  const RgbPicture& p = read.picture;
  if (!read.error.empty()) {
    if (!p.pixels.empty()) std::abort();
    return;
  }
  if (p.width <= 0 || p.height <= 0) std::abort();
  if (p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
    std::abort();
  if (p.width > kScrapMaxWidth * 8 || p.height > kScrapMaxHeight) return;
  CardPicture cards = FitCards(p, (p.width + 7) / 8, p.height, {.dither = p.width % 2 == 0});
  std::vector<uint8_t> stream = ScrapStreamOf(cards);
  std::vector<uint8_t> chain = ScrapChainOf(cards);
  ScrapDecoder decoder;
  decoder.Load(0, chain);
  decoder.Decode();
  if (!decoder.Fault().message.empty() || !decoder.Complete()) std::abort();
  for (std::size_t i = 0; i < stream.size(); ++i)
    if (decoder.Picture().data[i] != stream[i]) std::abort();
}

}  // namespace geos::fuzz
