// The conversion of a geoPaint document: every chain from 0 to the last one
// that exists becomes 16 lines of one PCX file 640 pixels wide; missing
// chains give blank strips. Decoding and rendering are paint.h; the screen is
// reached through display.h only.
#pragma once

#include <string>

namespace geos::grafout {

void ConvertPainting(const std::string& output, bool screen, bool waitKey, int level);

}  // namespace geos::grafout
