// The PNG encoder's libpng from the system's shared library, opened with
// dlopen when the first PNG is encoded.
#include <dlfcn.h>

#include "host/png_api.h"

namespace geos {

std::optional<std::string> BindPng(PngApi& api, const std::string& libraryName) {
  void* library = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    return "unable to load the PNG library " + (why != nullptr ? std::string(why) : libraryName) +
           " (Debian's package libpng16-16)";
  }
#define GEOS_PNG_LOAD(name) \
  api.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (api.name == nullptr) { \
    dlclose(library); \
    return "PNG library " + libraryName + " without " #name; \
  }
  GEOS_PNG_FUNCTIONS(GEOS_PNG_LOAD)
#undef GEOS_PNG_LOAD
  return std::nullopt;
}

}  // namespace geos
