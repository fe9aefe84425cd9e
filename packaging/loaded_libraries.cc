// A program that is never installed nor run: it refers to every function the
// tools take from SDL2 and libpng when they open those libraries, so that
// dpkg-shlibdeps, reading its undefined symbols, names the packages and the
// lowest versions that hold them all (the tools themselves name neither
// library, and dpkg-shlibdeps cannot see what dlopen opens).
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

#include "host/png_api.h"
#include "host/screen_sdl_functions.h"

namespace {

using AnyFunction = void (*)();
#define GEOS_PROBE_ADDRESS(name) reinterpret_cast<AnyFunction>(&::name),
const AnyFunction kBound[] = {GEOS_SDL_FUNCTIONS(GEOS_PROBE_ADDRESS)
                                  GEOS_PNG_FUNCTIONS(GEOS_PROBE_ADDRESS)};
#undef GEOS_PROBE_ADDRESS

}  // namespace

// Prints the addresses, so that no reference is optimised away.
int main() {
  for (AnyFunction function : kBound) std::printf("%p\n", reinterpret_cast<void*>(function));
  return 0;
}
