// IMGVIEW's dialogue: asks for a track and a sector, shows that block as a
// hex dump, and follows the link of the block shown last when the track is
// 0. Opening the image is disk/image.h; the command line is main.cc.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "disk/image.h"

namespace geos {

// "WORK.D64 [1541 mode]" (1571 and 1581 likewise; "[CMD native mode]"),
// a CMD image's partition after it ("WORK.D4M [1581 mode] [D4M partition
// 2]"), with " RO" for an image opened read-only.
std::string ViewerHeaderLine(const DiskImage& image, const std::string& imageName);

// One answer is one line: a track and a sector, or 0 (the link of the
// block shown last), or a negative track (the end). Numbers are decimal,
// with an optional sign, separated by blanks; what follows them is ignored.
// An empty line, or a track without its sector, asks again; a track or
// sector above 255 or a negative sector is "number out of range".
struct TrackSectorAnswer {
  enum class Kind { kAskAgain, kBlock, kFollowLink, kEnd, kFault };
  Kind kind = Kind::kAskAgain;
  uint8_t track = 0;
  uint8_t sector = 0;
  const char* fault = nullptr;  // kFault: the message
};
TrackSectorAnswer ReadTrackSectorAnswer(std::string_view line);

// Runs until a negative track is typed or the input ends.
void RunViewerDialogue(const DiskImage& image);

}  // namespace geos
