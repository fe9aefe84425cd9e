// IMGVIEW's dialogue: asks for a track and a sector, shows that block as a
// hex dump, and follows the link of the block shown last when the track is
// 0. Opening the image is disk/image.h; the command line is main.cc.
#pragma once

#include <string>

namespace geos {

// "WORK.D64 [1541 mode]" (1571 and 1581 likewise), with " RO" for an image
// opened read-only.
std::string ViewerHeaderLine(const std::string& imageName);

// Runs until a negative track is typed or the input ends.
void RunViewerDialogue();

}  // namespace geos
