// The fuzz targets that read converted files allocate the reader's chain
// buffer once per process, as a tool does at start-up.
#pragma once

#include "cvt/reader.h"

namespace geos::fuzz {

inline void StartReaderOnce() {
  static const bool started = (StartReader(), true);
  (void)started;
}

}  // namespace geos::fuzz
