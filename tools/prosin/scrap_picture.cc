#include "tools/prosin/scrap_picture.h"

#include <utility>

#include "picture/card_fit.h"
#include "picture/scale.h"
#include "picture/scrap_encoder.h"

namespace geos::prosin {

ScrapPicture ScrapOfPicture(RgbPicture picture, int mostWidth, int mostHeight) {
  if (picture.width > mostWidth || picture.height > mostHeight) {
    const PictureSize fitted = FittedSize(picture.width, picture.height, mostWidth, mostHeight);
    picture = ScalePictureDown(picture, fitted.width, fitted.height);
  }
  const CardPicture cards = FitCards(picture, (picture.width + 7) / 8, picture.height, {});
  return {.widthCards = cards.cards, .height = cards.lines, .chain = ScrapChainOf(cards)};
}

ScrapSize ScrapSizeOf(int width, int height, int mostWidth, int mostHeight) {
  const PictureSize fitted = FittedSize(width, height, mostWidth, mostHeight);
  return {.widthCards = (fitted.width + 7) / 8, .height = fitted.height};
}

}  // namespace geos::prosin
