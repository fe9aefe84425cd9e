#include "picture/rgb_picture.h"

#include "picture/pcx_reader.h"
#include "picture/png_reader.h"
#include "picture/pnm_reader.h"

namespace geos {

std::string PictureSizeFault(int64_t width, int64_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) return "empty picture [" + size + "]";
  if (width > kMostPicturePixels || height > kMostPicturePixels ||
      width * height > kMostPicturePixels)
    return "picture too large [" + size + ", at most " + std::to_string(kMostPicturePixels) +
           " pixels]";
  return "";
}

PcPictureKind SniffPicture(std::span<const uint8_t> bytes) {
  if (LooksLikePng(bytes)) return PcPictureKind::kPng;
  if (LooksLikePcx(bytes)) return PcPictureKind::kPcx;
  if (LooksLikePnm(bytes)) return PcPictureKind::kPnm;
  return PcPictureKind::kUnknown;
}

PictureRead ReadPcPicture(std::span<const uint8_t> bytes) {
  switch (SniffPicture(bytes)) {
    case PcPictureKind::kPng:
      return ReadPng(bytes);
    case PcPictureKind::kPcx:
      return ReadPcx(bytes);
    case PcPictureKind::kPnm:
      return ReadPnm(bytes);
    case PcPictureKind::kUnknown:
      break;
  }
  return {{}, "not a picture [PNG, PCX, PBM/PGM/PPM]"};
}

}  // namespace geos
