// The PNG encoder's libpng linked into the program (with zlib), for a
// static tool: nothing is opened, so no library name applies.
#include "host/png_api.h"

namespace geos {

std::optional<std::string> BindPng(PngApi& api, const std::string&) {
#define GEOS_PNG_TAKE(name) api.name = &::name;
  GEOS_PNG_FUNCTIONS(GEOS_PNG_TAKE)
#undef GEOS_PNG_TAKE
  return std::nullopt;
}

}  // namespace geos
