// GRAFIN's converted files: a geoPaint document, a photo scrap or a photo
// album made of pictures of cards, with the info block a GEOS disk shows
// (class, application, icon, date, description). The encodings of strips
// and compacted bitmaps are picture/'s; the layout is cvt/'s.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cvt/geos_date.h"
#include "picture/card_fit.h"

namespace geos::grafin {

inline constexpr int kIconBytes = 63;  // 24 x 21 pixels, 3 bytes a row
using Icon = std::array<uint8_t, kIconBytes>;

// What the info block and the directory entry say of the file.
struct DocumentLabel {
  std::string geosName;     // PETSCII, at most 16 characters
  GeosDate date;            // the picture file's modification time
  std::string description;  // the info text ("from LOGO.PNG")
  Icon icon{};
};

// A geoPaint document: one record per strip of the page (80 cards wide).
std::vector<uint8_t> PaintDocument(const CardPicture& page, const DocumentLabel& label);
// A photo scrap: the one compacted bitmap in a sequential file.
std::vector<uint8_t> PhotoScrapFile(const CardPicture& picture, const DocumentLabel& label);
// A photo album of version 2.1: a record per page and, when there is room
// for it (126 pages or fewer), the names record last.
std::vector<uint8_t> PhotoAlbumFile(const std::vector<CardPicture>& pages,
                                    const std::vector<std::string>& names,
                                    const DocumentLabel& label);

inline constexpr int kMostAlbumPages = 127;

}  // namespace geos::grafin
