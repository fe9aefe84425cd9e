// The conversion of compacted bitmaps: photo scraps, photo albums and the
// pictures of geoWrite documents, one picture per chain into one PCX file
// each. Decoding and rendering are scrap.h; the screen is reached through
// display.h only.
#pragma once

#include <cstdint>
#include <string>

namespace geos::grafout {

void BeginScraps(bool screen, bool waitKey, int level);
// One picture from one chain into the file `name` (empty: no file).
void ConvertBitmapChain(uint8_t chain, const std::string& name);
void EndScraps();

// The file of one picture of an album or document: the output's directory
// and name, and as extension the first letter of its extension ("P" when it
// has none) followed by the chain number in two hex digits (ALBUM.P05).
std::string PictureFileName(const std::string& output, uint8_t chain);

}  // namespace geos::grafout
