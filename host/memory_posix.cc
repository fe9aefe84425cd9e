/*
 * Maps private anonymous memory for a buffer and unmaps it when its owner lets go; the deleter
 * carries the length munmap needs.
 */
#include <sys/mman.h>

#include <new>

#include "host/memory.h"

namespace geos {

void SystemPagesRelease::operator()(uint8_t* bytes) const {
  if (bytes != nullptr) ::munmap(bytes, size);
}

SystemPages AllocateZeroedPages(std::size_t size) {
  void* bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (bytes == MAP_FAILED) throw std::bad_alloc();
  return SystemPages(static_cast<uint8_t*>(bytes), SystemPagesRelease{size});
}

}  // namespace geos
