// The SDL functions the screen binds when it opens the library, as one list:
// the screen's table of pointers is made from it, and so is the package's
// probe that asks Debian which version of the library has them all. Names
// only; whoever expands the list includes SDL's headers.
#pragma once

#define GEOS_SDL_FUNCTIONS(X) \
  X(SDL_CreateRGBSurfaceWithFormat) \
  X(SDL_CreateWindow) \
  X(SDL_DestroyWindow) \
  X(SDL_FreeSurface) \
  X(SDL_GetCurrentVideoDriver) \
  X(SDL_GetDisplayUsableBounds) \
  X(SDL_GetError) \
  X(SDL_GetWindowSurface) \
  X(SDL_GetWindowWMInfo) \
  X(SDL_InitSubSystem) \
  X(SDL_LockSurface) \
  X(SDL_LogSetOutputFunction) \
  X(SDL_MapRGB) \
  X(SDL_PollEvent) \
  X(SDL_PumpEvents) \
  X(SDL_Quit) \
  X(SDL_SetHint) \
  X(SDL_SetWindowTitle) \
  X(SDL_StartTextInput) \
  X(SDL_UnlockSurface) \
  X(SDL_UpdateWindowSurface) \
  X(SDL_UpperBlit) \
  X(SDL_UpperBlitScaled) \
  X(SDL_WaitEventTimeout)
