// Large buffers straight from the system: their pages are zero and cost
// nothing until first touched, so that a buffer sized for the largest input
// costs a run only the pages its input fills (the reader's chain buffer).
// What the buffer holds is its owner's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace geos {

struct SystemPagesRelease {
  std::size_t size = 0;
  void operator()(uint8_t* bytes) const;
};
using SystemPages = std::unique_ptr<uint8_t[], SystemPagesRelease>;

// size zero bytes; std::bad_alloc when the system has no memory to give.
SystemPages AllocateZeroedPages(std::size_t size);

}  // namespace geos
